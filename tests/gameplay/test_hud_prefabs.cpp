// The presentation prefabs load without a complaint, and the short-lived
// screens go away when the drive needs them gone.
#include "tests/gameplay/HudTestKit.hpp"

#include "gameplay/StartShow.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

using hudtest::Stage;

namespace {

// Loads each presentation prefab and the start show set, then searches the captured log for lines
// that mention their paths. A missing prefab fails on its own null check, while one that loads
// with a complaint fails in the log search.
TEST(HudPrefabs, LoadWithoutComplaints) {
    Stage s;
    // Cleared only once the stage is set up, so the search below reads just what the placing, the
    // loading and the one frame logged.
    sr::Log::ClearCapture();
    for (const char* p : {"Prefabs/Gameplay/HUD", "Prefabs/Gameplay/Cameras", "Prefabs/Gameplay/CountdownRig",
                          "UI/YouWon", "UI/Blink"}) {
        EXPECT_NE(s.Place(p), nullptr) << p;
    }
    auto shows = sr::Resources::Load<StartAnimationSet>(StartAnimationSet::kDefaultPath);
    ASSERT_NE(shows, nullptr);
    EXPECT_GE(shows->variants.size(), 3u);
    EXPECT_GE(shows->cameraRigs.size(), 1u);
    for (const auto& v : shows->variants) {
        EXPECT_FALSE(v.keys.empty()) << v.name;
        // Strictly before the end: a show lets the car roll at gasAt and calls the countdown at
        // duration.
        EXPECT_LT(v.gasAt, v.duration) << v.name;
    }
    s.Frame();
    for (std::string_view line : sr::Log::Captured()) {
        EXPECT_EQ(line.find("Prefabs/Gameplay"), std::string::npos) << line;
        EXPECT_EQ(line.find("UI/YouWon"), std::string::npos) << line;
        EXPECT_EQ(line.find("UI/Blink"), std::string::npos) << line;
        EXPECT_EQ(line.find("StartAnimations"), std::string::npos) << line;
    }
}

TEST(HudPrefabs, TheWinBannerLastsUntilTheResultScreen) {
    Stage s;
    Toolbox::GameManager()->Instantiate_YouWon();
    // The two waits add up to 5.9 s, so the banner has to go between 5.5 s and 5.9 s.
    s.Seconds(5.5);
    EXPECT_TRUE(s.game().Find("YouWon"));
    s.Seconds(0.4);
    EXPECT_FALSE(s.game().Find("YouWon")) << "gone before the level complete screen opens at 6 s";
}

} // namespace
