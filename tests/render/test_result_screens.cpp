// The result screens in a real window (Xvfb, the software rasteriser): the
// level complete, level fail and pause screens are drawn over a running level,
// and their pictures show the gold stars and coins, the headings and the
// buttons in the places the layout puts them. SKYRAMPS_SHOTS=DIR keeps the
// pictures to look at. Skips only when there is no Xvfb at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Game.hpp"
#include "core/Constants.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"
#include "tests/harness/TestGame.hpp"
#include "tests/render/XvfbServer.hpp"

namespace fs = std::filesystem;
using namespace sr;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb At(const Texture& t, int x, int y) {
    const uint32_t p = t.PixelAt(x, y);
    return {int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)};
}

bool Gold(const Rgb& c) { return c.r > 200 && c.g > 140 && c.b < 110; }

// How many pixels of the object's window rect pass `test`, as a share.
template <class Test>
float ShareIn(const Texture& shot, const std::string& path, Test test) {
    GameObject* o = GameObject::Find(path);
    auto* rect = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rect) return -1.f;
    Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
    const Vec4 b = rect->WindowBounds(); // x, y, w, h
    int hits = 0, all = 0;
    for (int y = int(b.y); y < int(b.y + b.w); y += 2) {
        for (int x = int(b.x); x < int(b.x + b.z); x += 2) {
            ++all;
            if (test(At(shot, x, y))) ++hits;
        }
    }
    return all ? float(hits) / float(all) : -1.f;
}

// A button is drawn: its rect is mostly its own colour, with a lighter label
// or icon inside.
void ExpectButtonDrawn(const Texture& shot, const std::string& path) {
    SCOPED_TRACE(path);
    GameObject* o = GameObject::Find(path);
    ASSERT_NE(o, nullptr);
    const float white = ShareIn(shot, path, [](const Rgb& c) { return c.r > 215 && c.g > 215 && c.b > 215; });
    // Unlike the panel behind it (#13294b).
    const float coloured = ShareIn(shot, path, [](const Rgb& c) { return std::abs(c.r - 0x13) + std::abs(c.g - 0x29) + std::abs(c.b - 0x4b) > 90; });
    EXPECT_GT(white, 0.02f) << "no label or icon";
    EXPECT_GT(coloured, 0.3f) << "no button body";
}

class ResultScreensWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb_.Start(why)) {
            if (test::XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
            FAIL() << why;
        }
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        dir_ = test::MakeTempDir();
        out_ = std::getenv("SKYRAMPS_SHOTS") ? std::getenv("SKYRAMPS_SHOTS") : dir_;
    }
    void TearDown() override {
        game_.reset();
        LaunchOptions::Clear();
        Constants::isCarPanelActive = true;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Boot() {
        GameOptions o;
        o.dataDir = dir_;
        o.resourceDir = SKYRAMPS_RESOURCE_DIR;
        o.scene = "2";
        o.echoLog = false;
        LaunchOptions::Set("ads-fill", "0"); // no banners over the screens
        Constants::isCarPanelActive = false; // straight into the level
        game_ = std::make_unique<Game>(o);
        ASSERT_TRUE(game_->Boot());
    }
    void Run(double seconds) {
        const double end = Time::realtimeSinceStartup() + seconds;
        while (Time::realtimeSinceStartup() < end) game_->Step();
    }
    std::shared_ptr<Texture> Shot(const std::string& name) {
        const std::string file = out_ + "/" + name + ".png";
        if (!game_->backend().SaveScreenshot(file)) return nullptr;
        return Texture::LoadFile(file);
    }

    test::XvfbServer xvfb_;
    std::string dir_, out_;
    std::unique_ptr<Game> game_;
};

TEST_F(ResultScreensWindow, TheCompleteAndFailScreensShowTheirStarsCoinsAndButtons) {
    Boot();
    Run(1.0);
    ASSERT_NE(Toolbox::GameManager(), nullptr);
    ASSERT_NE(Toolbox::GameplayController(), nullptr);
    Toolbox::GameplayController()->HUD_Status(false); // as the finish leaves it
    Toolbox::GameManager()->InstantiateUI_LevelComplete();
    Run(5.5); // stars after 1 s, the count-up after 2.5 s
    auto complete = Shot("level_complete");
    ASSERT_NE(complete, nullptr);
    EXPECT_GT(ShareIn(*complete, "LevelComplete/Panel/Stars/Star0", Gold), 0.1f) << "the first star is not gold";
    EXPECT_GT(ShareIn(*complete, "LevelComplete/Panel/Total/Figure/Coin", Gold), 0.3f) << "no coin by the total";
    for (const char* b : {"Next", "Home", "Restart", "Garage", "Shop"}) ExpectButtonDrawn(*complete, std::string("LevelComplete/Panel/Buttons/") + b);
    ExpectButtonDrawn(*complete, "LevelComplete/Panel/Rewards/Double");

    Destroy(GameObject::Find("LevelComplete"));
    Toolbox::GameManager()->InstantiateUI_LevelFail();
    Run(1.0);
    auto fail = Shot("level_fail");
    ASSERT_NE(fail, nullptr);
    EXPECT_GT(ShareIn(*fail, "LevelFail/Panel/Reward/Figure/Coin", Gold), 0.3f) << "no coin by the reward";
    for (const char* b : {"Restart", "Home", "Garage", "Shop"}) ExpectButtonDrawn(*fail, std::string("LevelFail/Panel/Buttons/") + b);
    ExpectButtonDrawn(*fail, "LevelFail/Panel/Rewards/Skip");

    // The screens that stop the game show their heading without its intro.
    Destroy(GameObject::Find("LevelFail"));
    Toolbox::GameManager()->InstantiateUI_Pause();
    Run(0.5);
    auto paused = Shot("pause");
    ASSERT_NE(paused, nullptr);
    EXPECT_GT(ShareIn(*paused, "Pause/Panel/Title", Gold), 0.05f) << "no heading";
    for (const char* b : {"Resume", "Restart", "Home"}) ExpectButtonDrawn(*paused, std::string("Pause/Panel/") + b);
}

} // namespace
