// The popups in a real window (Xvfb, 1280x720, a quarter under the 1920x1080
// layout): the daily reward and settings popups drawn over the menu scene,
// saved as screenshots and checked where their buttons must be.
// SKYRAMPS_SHOT_DIR=folder keeps the pictures for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>

#include "app/Game.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayLaunch.hpp"
#include "menus/SettingsListner.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/render/Texture.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"
#include "tests/harness/TestGame.hpp"
#include "tests/render/XvfbServer.hpp"

using namespace sr;
namespace fs = std::filesystem;

namespace {

class PopupShots : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb_.Start(why)) {
            if (test::XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
            FAIL() << why;
        }
        setenv("DISPLAY", xvfb_.display().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        dir_ = test::MakeTempDir("skyramps-shots");
        GameOptions o;
        o.headless = false;
        o.dataDir = dir_;
        o.scene = "0";
        o.clock = "2026-03-10 09:00:00";
        o.echoLog = false;
        game_ = std::make_unique<Game>(o);
        ASSERT_TRUE(game_->Boot());
        ASSERT_FALSE(game_->backend().headless()) << "no window on " << xvfb_.display();
        Frames(1); // the start-up objects start
        AutoplayLaunch::StopStartupFlow();
        Toolbox::DB()->Prefs().firstRun = false;
        SceneManager::LoadScene(1);
        Frames(3);
    }
    void TearDown() override {
        game_.reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // The ads up, as a player sees them: the top banner (and, where a popup
    // asks, the medium rectangle) beside the popups. No app-open ad.
    void StartAds() {
        AdSettings s = LocalAdNetwork::Get().settings();
        s.Format(AdFormat::AppOpen).fill = 0.0;
        s.loadFailureRate = s.displayFailureRate = 0.0;
        s.latencyMin = s.latencyMax = 0.05;
        LocalAdNetwork::Get().Configure(s);
        AdsManagerWrapper& ads = AdsManagerWrapper::Instance();
        ads.Initialize();
        for (int i = 0; i < 300 && !(ads.isMediumBannerLoaded && ads.isSBannerDisplayed); ++i) Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_->Step();
    }
    // The screenshot of the frame just drawn; kept in SKYRAMPS_SHOT_DIR when set.
    std::shared_ptr<Texture> Shot(const std::string& name) {
        const std::string file = dir_ + "/" + name + ".png";
        if (!game_->backend().SaveScreenshot(file)) return nullptr;
        if (const char* keep = std::getenv("SKYRAMPS_SHOT_DIR")) {
            std::error_code ec;
            fs::copy_file(file, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing, ec);
        }
        return Texture::LoadFile(file);
    }
    // The picture's colour at the centre of a UI object (window pixels).
    static uint32_t ColourAt(const Texture& shot, const std::string& path) {
        GameObject* o = GameObject::Find(path);
        if (!o) return 0;
        Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
        const Vec2 c = o->GetComponent<RectTransform>()->WindowCenter();
        const float sx = float(shot.width) / float(Screen::width());
        const float sy = float(shot.height) / float(Screen::height());
        return shot.PixelAt(int(c.x * sx), int(c.y * sy));
    }
    static bool Greenish(uint32_t rgba) {
        const int r = int(rgba >> 24) & 255, g = int(rgba >> 16) & 255, b = int(rgba >> 8) & 255;
        return g > r + 40 && g > b + 20;
    }
    static size_t Colours(const Texture& shot) {
        std::set<uint32_t> colours;
        for (int y = 0; y < shot.height; y += 5) {
            for (int x = 0; x < shot.width; x += 5) colours.insert(shot.PixelAt(x, y) & 0xf0f0f000u);
        }
        return colours.size();
    }

    test::XvfbServer xvfb_;
    std::string dir_;
    std::unique_ptr<Game> game_;
};

} // namespace

TEST_F(PopupShots, TheDailyRewardPopupIsDrawnWithItsTilesAndClaimButton) {
    StartAds();
    Toolbox::GameManager()->Instantiate_DailyReward();
    Frames(5);
    Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
    // Clear of the top banner's place (320x50 dp at the top centre).
    const Vec4 heading = GameObject::Find("DailyReward/Panel/Heading")->GetComponent<RectTransform>()->WindowBounds();
    EXPECT_GT(heading.y, float(Screen::height()) * 50.f / 360.f);
    auto shot = Shot("daily_reward");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, Screen::width());
    EXPECT_GE(Colours(*shot), 40u) << "tiles, coins and pictures give many colours";
    EXPECT_TRUE(Greenish(ColourAt(*shot, "DailyReward/Panel/Claim"))) << "the Claim button is drawn green";
    const uint32_t tick = ColourAt(*shot, "DailyReward/Panel/Viewport/Strip/Day2/Coin");
    EXPECT_GT(int(tick >> 24) & 255, 200) << "the coin picture is drawn (gold)";
}

TEST_F(PopupShots, TheSettingsPopupIsDrawnWithItsSwitches) {
    StartAds();
    Toolbox::GameManager()->InstantiateUI_Settings();
    Frames(5);
    EXPECT_TRUE(AdsManagerWrapper::Instance().isMBannerDisplayed);
    auto shot = Shot("settings");
    ASSERT_NE(shot, nullptr);
    EXPECT_GE(Colours(*shot), 30u);
    EXPECT_TRUE(Greenish(ColourAt(*shot, "Settings/Panel/General/Music/Switch/On"))) << "music is on: its switch is green";

    // The controls page, with the keys' names.
    Engine::Get().ActiveScene().FindRoot("Settings")->GetComponent<SettingsListner>()->OnPress_Page(1);
    Frames(3);
    auto keys = Shot("settings_controls");
    ASSERT_NE(keys, nullptr);
    EXPECT_GE(Colours(*keys), 30u);
}

TEST_F(PopupShots, TheOtherDialogsStandClearOfTheBanners) {
    // The top banner is up everywhere; the quit dialog and settings also show
    // the medium rectangle at the bottom left. A dialog's panel covers neither.
    StartAds();
    GameManager* gm = Toolbox::GameManager();
    struct Case {
        const char* name;
        std::function<void()> open;
        bool besideMediumBanner;
    } cases[] = {
        {"Store", [gm] { gm->InstantiateUI_Shop(); }, false},
        {"Quit", [gm] { gm->InstantiateUI_Quit(); }, true},
        {"Sure", [gm] { gm->Instantiate_Sure(); }, false},
        {"UnlockCarMsg", [gm] { gm->Instantiate_UnlockCarMsg(2); }, false},
        {"LowCoinVehicleBuy", [gm] { gm->Instantiate_LowCoinUnlockCar(1); }, false},
        {"LanguagePanel", [gm] { gm->InstantiateUI_LanguagePanel(); }, false},
        {"Settings", [gm] { gm->InstantiateUI_Settings(); }, true},
    };
    const float dp = float(std::min(Screen::width(), Screen::height())) / 360.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        Frames(4);
        auto shot = Shot(std::string("dialog_") + c.name);
        ASSERT_NE(shot, nullptr);
        EXPECT_GE(Colours(*shot), 20u);
        GameObject* popup = Engine::Get().ActiveScene().FindRoot(c.name); // the menus have buttons of these names
        ASSERT_NE(popup, nullptr);
        GameObject* panel = popup->FindChild("Panel");
        ASSERT_NE(panel, nullptr);
        Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
        const Vec4 b = panel->GetComponent<RectTransform>()->WindowBounds();
        const float bannerLeft = 0.5f * float(Screen::width()) - 160.f * dp;
        const bool underBanner = b.y < 50.f * dp && b.x < bannerLeft + 320.f * dp && b.x + b.z > bannerLeft;
        EXPECT_FALSE(underBanner) << "the panel reaches under the top banner";
        if (c.besideMediumBanner) {
            EXPECT_GE(b.x, 300.f * dp - 1.f) << "the panel reaches over the medium rectangle";
        }
        Destroy(popup);
        Frames(1);
    }
}
