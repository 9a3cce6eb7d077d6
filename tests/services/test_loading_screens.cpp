// The loading screens: the timed ad sequence and its flags, the silence while
// they show, the medium banner of the fake loading screen, and the counter.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/LoadingScreens.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Scene.hpp"
#include "tests/services/ServicesTestSupport.hpp"

namespace sr::test {
namespace {

class LoadingScreens : public ServicesTest {
protected:
    // Ads running with a medium rectangle ready, no interstitial to be had and
    // no app-open ad to hold the game up.
    void BootWithAds() {
        Boot({{"ads-fill", "1"}});
        SetFill(AdFormat::Interstitial, 0.0);
        SetFill(AdFormat::AppOpen, 0.0);
        StartAds();
        ASSERT_TRUE(RunUntilLog("QX >> AppLovin:mediumBanner:Loaded", 1, 3.0));
    }
    bool MrecDrawn() const { return Net().IsAdViewDrawn(Unit(AdFormat::MRec)); }
    static int SceneIndex() { return SceneManager::GetActiveScene().buildIndex; }
};

TEST_F(LoadingScreens, TheLoadingScreenAsksForAdsAt3And5SecondsAndClosesAt8) {
    BootWithAds();
    GameObject* screen = Toolbox::GameManager()->InstantiateUI_Loading();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f) << "silent while it shows";

    game->RunSeconds(2.9);
    EXPECT_EQ(Log("QX >> AppLovin:iad:Showcall"), 0);
    game->RunSeconds(0.2);
    EXPECT_EQ(Log("QX >> AppLovin:iad:Showcall"), 1);
    EXPECT_EQ(Log("QX >> AppLovin:iad:NotLoaded"), 1);

    game->RunSeconds(1.8);
    EXPECT_EQ(Log("QX >> AppLovin:mediumBanner:Showcall"), 0);
    game->RunSeconds(0.2);
    EXPECT_EQ(Log("QX >> AppLovin:mediumBanner:Showcall"), 1);
    EXPECT_TRUE(MrecDrawn());

    game->RunSeconds(2.8);
    const int requests = Log("QX >> AppLovin:iad:LoadRequest");
    EXPECT_NE(game->Find("Loading"), nullptr);
    EXPECT_TRUE(MrecDrawn());
    game->RunSeconds(0.2);
    EXPECT_EQ(Log("QX >> AppLovin:mediumBanner:Hide"), 1);
    EXPECT_FALSE(MrecDrawn());
    EXPECT_EQ(Log("QX >> AppLovin:iad:LoadRequest"), requests + 1) << "the next interstitial is asked for";
    EXPECT_EQ(game->Find("Loading"), nullptr);
    EXPECT_NE(game->FindAny("Loading"), nullptr) << "hidden, not destroyed";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
    EXPECT_EQ(SceneIndex(), 0);
}

TEST_F(LoadingScreens, TheFlagsKeepTheBannerSkipTheNextInterstitialOrStartGameplay) {
    struct Case {
        const char* name;
        bool noQuitShow, isGamePlay, dontHidBanner;
    };
    const Case cases[] = {
        {"NoQuitShow", true, false, false},
        {"DontHidBanner", false, false, true},
        {"IsGamePlay", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootWithAds();
        Loading* loading = GameObject::Create("Overlay")->AddComponent<Loading>();
        loading->NoQuitShow = c.noQuitShow;
        loading->IsGamePlay = c.isGamePlay;
        loading->DontHidBanner = c.dontHidBanner;
        game->RunSeconds(7.9);
        const int requests = Log("QX >> AppLovin:iad:LoadRequest");
        game->RunSeconds(0.2);
        EXPECT_EQ(Log("QX >> AppLovin:iad:LoadRequest"), requests + (c.noQuitShow ? 0 : 1));
        EXPECT_EQ(MrecDrawn(), c.dontHidBanner);
        EXPECT_EQ(SceneIndex(), c.isGamePlay ? Toolbox::DB()->Prefs().Get_LastSelectedGameModeSceneIndex() : 0);
        game.reset();
    }
}

TEST_F(LoadingScreens, TheSequenceWaitsOnGameTimeAndStopsWithItsObject) {
    BootWithAds();
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Loading>();
    game->RunSeconds(1.0);
    Time::SetTimeScale(0.f);
    game->RunSeconds(5.0);
    EXPECT_EQ(Log("QX >> AppLovin:iad:Showcall"), 0) << "a time scale of 0 holds it";
    Time::SetTimeScale(1.f);
    game->RunSeconds(2.1);
    EXPECT_EQ(Log("QX >> AppLovin:iad:Showcall"), 1);

    // Removed before its banner step: nothing more happens.
    Destroy(overlay);
    game->RunSeconds(8.0);
    EXPECT_EQ(Log("QX >> AppLovin:mediumBanner:Showcall"), 0);
    EXPECT_FALSE(MrecDrawn());
}

TEST_F(LoadingScreens, TheFakeLoadingScreenShowsTheMediumBannerAndCounts) {
    BootWithAds();
    GameObject* screen = Toolbox::GameManager()->InstantiateUI_FakeLoading();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Log("QX >> Player_InFake_Loading"), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
    EXPECT_TRUE(MrecDrawn());

    // 15 per second at 60 frames a second; halves round to the even neighbour.
    struct Step {
        int frames;
        const char* text;
    };
    const Step steps[] = {{1, "0 %"}, {1, "0 %"}, {4, "2 %"}, {4, "2 %"}, {370, "95 %"}, {20, "100 %"}, {1, "100 %"}};
    for (const Step& s : steps) {
        game->RunFrames(s.frames);
        EXPECT_EQ(game->Text("FakeLoading/Counter"), s.text) << "after " << s.frames << " more frames";
    }
    game->RunFrames(600);
    EXPECT_EQ(game->Text("FakeLoading/Counter"), "100 %");
    EXPECT_FLOAT_EQ(screen->GetComponent<loadingTimeCount>()->temp, 100.25f) << "stopped on the first frame above 100";

    Destroy(screen);
    game->RunFrames(1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
    EXPECT_FALSE(MrecDrawn());
}

TEST_F(LoadingScreens, TheDummyListenerLeavesTheGameSilentAndOpensTwoPromotions) {
    Boot();
    GameObject* dummy = GameObject::Create("Dummy");
    DummyLoadingListener* d = dummy->AddComponent<DummyLoadingListener>();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
    d->QuitLoading();
    EXPECT_FALSE(dummy->activeSelf());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f) << "until another loading screen turns it on";

    GameObject* other = GameObject::Create("Other");
    other->AddComponent<LoadingListner>();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
    other->SetActive(false);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);

    d->OnPress_CP1();
    d->OnPress_CP2();
    const auto& promotions = GameConfig::Get().promotions;
    ASSERT_GE(promotions.size(), 2u);
    const auto& opened = Application::openedUrls();
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[opened.size() - 2], promotions[0].link);
    EXPECT_EQ(opened[opened.size() - 1], promotions[1].link);
}

} // namespace
} // namespace sr::test
