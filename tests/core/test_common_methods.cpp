// The timed call list of the small UI event components: it runs once, after
// its wait in game time, and not at all when its object is hidden first; the
// fail banner ends by opening the level fail screen.
#include <gtest/gtest.h>

#include "core/CommonMethods.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Prefabs.hpp"
#include "tests/harness/TestGame.hpp"

namespace {

sr::GameObject* Banner(const std::string& name) {
    auto prefab = std::make_shared<sr::Prefab>();
    prefab->path = "Tests/" + name;
    prefab->root = nlohmann::json::parse(R"({"name": ")" + name + R"(", "components": [
        {"type": "CommonMethods", "runAfterTime": 1.0,
         "OnStart": [{"target": ".", "op": "InstantiateFromResources", "string": "UI/Blink"},
                     {"target": ".", "op": "DestroyCurrentObject"}]}]})");
    return sr::Instantiate(prefab);
}

} // namespace

TEST(CommonMethods, RunsItsCallsOnceAfterTheWaitAndNotWhenHiddenFirst) {
    sr::test::TestGame g;
    g.RunFrames(1);
    Toolbox::GameManager()->CancelInvoke(); // no consent screen, no menu
    Banner("Shown");
    sr::GameObject* hidden = Banner("Hidden");
    g.RunSeconds(0.5);
    hidden->SetActive(false);
    EXPECT_EQ(g.FindAny("Blink"), nullptr);
    g.RunSeconds(0.55);
    EXPECT_EQ(g.FindAny("Shown"), nullptr) << "its own object goes after its calls";
    EXPECT_NE(g.FindAny("Blink"), nullptr);
    EXPECT_NE(g.FindAny("Hidden"), nullptr) << "a hidden banner runs nothing";
}

TEST(CommonMethods, TheFailBannerEndsOnTheLevelFailScreen) {
    sr::test::TestGame g;
    g.RunFrames(1);
    Toolbox::GameManager()->CancelInvoke();
    Toolbox::GameManager()->InstantiateUI_YouFail();
    g.RunSeconds(3.9);
    EXPECT_NE(g.FindAny("YouFail"), nullptr);
    EXPECT_EQ(g.FindAny("LevelFail"), nullptr);
    g.RunSeconds(0.2);
    EXPECT_EQ(g.FindAny("YouFail"), nullptr);
    EXPECT_NE(g.FindAny("LevelFail"), nullptr);
}
