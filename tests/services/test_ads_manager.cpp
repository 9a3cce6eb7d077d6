// The ad manager through the real game and the local ad network: who gets ads,
// what start-up requests, how failed loads back off, how rewarded videos pay,
// when app-open ads go up, the banner rules, the revenue event, and that no
// callback reaches anything destroyed meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/sdk/SdkCallback.hpp"
#include "tests/services/ServicesTestSupport.hpp"

namespace sr::test {
namespace {

using Status = AdsManagerWrapper::AdLoadingStatus;

// Where in the captured log a line first appears (-1: nowhere).
int FirstLine(const std::string& fragment) {
    const auto& lines = Log::Captured();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(fragment) != std::string::npos) return int(i);
    }
    return -1;
}

int CountPrefix(const std::string& prefix) {
    int n = 0;
    for (const auto& line : Log::Captured()) n += line.rfind(prefix, 0) == 0;
    return n;
}

class AdsManager : public ServicesTest {};

TEST_F(AdsManager, MemoryDecidesWhoGetsAdsAndTheQualityLevel) {
    struct Case {
        int memoryMb;
        bool ads;
        int quality;
        const char* line;
    };
    const Case cases[] = {
        {1024, false, 0, "QX >> System Memory is less than or equal to 1024, Not Showing Ads"},
        {1025, true, 1, "QX >> System Memory is greater than 2048, Showing Ads"},
        {4096, true, 1, "QX >> System Memory is greater than 2048, Showing Ads"},
        {4097, true, 2, "QX >> System Memory is greater than 2048, Showing Ads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMb);
        Boot({{"ads-fill", "1"}}, c.memoryMb);
        EXPECT_EQ(Log(c.line), 1);
        EXPECT_EQ(AdsManagerWrapper::adsStatus == AdsManagerWrapper::AdType::Ads, c.ads);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality);
        EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);

        StartAds();
        ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 1, 5.0)) << "rewarded videos work on every device";
        ASSERT_TRUE(RunUntilAdClosed());
        EXPECT_EQ(Net().loadRequests(AdFormat::Banner), c.ads ? 1 : 0);
        EXPECT_EQ(Net().loadRequests(AdFormat::MRec), c.ads ? 1 : 0);
        EXPECT_EQ(Log("QX >> AppLovin:AppOpen:LoadRequest") > 0, c.ads);
        Ads().ShowInterstitial();
        Ads().ShowSmallBanner();
        EXPECT_EQ(Log("QX >> AppLovin:iad:Showcall"), c.ads ? 1 : 0);
        EXPECT_EQ(Net().loadRequests(AdFormat::Interstitial), c.ads ? 1 : 0);

        int paid = 0;
        Ads().ShowRewardedVideo([&paid] { ++paid; });
        ASSERT_TRUE(game->RunUntil([&] { return paid > 0; }, 5.0));
        ASSERT_TRUE(RunUntilAdClosed());
        EXPECT_EQ(paid, 1);
        game.reset();
    }
}

TEST_F(AdsManager, StartUpRequestsBannersRewardedAndAppOpenInOrderAndShowsTheFirstAppOpen) {
    Boot({{"ads-fill", "1"}});
    WaitForAnalytics();
    StartAds();
    EXPECT_EQ(Log("QX >> AppLovin:AttemptingInit"), 1);
    EXPECT_EQ(Log("QX >> AppLovin:Initialized"), 1);
    const int order[] = {
        FirstLine("QX >> AppLovin:Initialized"),
        FirstLine("QX >> AppLovin:smallbanner:LoadRequest"),
        FirstLine("QX >> AppLovin:mediumbanner:LoadRequest"),
        FirstLine("QX >> AppLovin:rad:LoadRequest"),
        FirstLine("QX >> AppLovin:AppOpen:LoadRequest"),
    };
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_GE(order[0], 0);

    // The first app-open ad of the run goes up as soon as it has loaded, once.
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:Displayed", 1, 5.0));
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:Closed", 1, 5.0));
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:Loaded", 2, 5.0)) << "the next one is asked for at once";
    game->RunSeconds(3.0);
    EXPECT_EQ(Log("QX >> AppLovin:AppOpen:WillDisplay"), 1);
    EXPECT_TRUE(Constant::firstAppOpenShown);
    EXPECT_EQ(Log("QX >> AppLovin:iad:LoadRequest"), 0) << "interstitials are asked for by the screens";

    // The flow manager put the small banner up once it had loaded.
    EXPECT_TRUE(Ads().smallBannerLoaded);
    EXPECT_TRUE(Ads().SmallBannerDisplayed);
    EXPECT_TRUE(Net().IsAdViewDrawn(Unit(AdFormat::Banner)));
    EXPECT_FALSE(Net().IsAdViewDrawn(Unit(AdFormat::MRec)));

    // The analytics file has the diagnostics, under their dashboard names.
    for (const char* name : {"AppLovin_SB_Request", "AppLovin_MB_Request", "AppLovin_rAd_Request",
                             "AppLovin_AppOpen_LoadRequest", "AppLovin_SB_Loaded", "AppLovin_MB_Loaded",
                             "AppLovin_rAd_Loaded", "AppLovin_AppOpen_Loaded", "AppLovin_AppOpen_WillDisplay",
                             "AppLovin_AppOpen_Displayed", "AppLovin_AppOpen_Closed", "AppLovin_SB_ShowCall"}) {
        EXPECT_GE(AnalyticsFile::Count(name, "sdk"), 1) << name;
    }
    EXPECT_TRUE(game->LogContains("event Is:: AppLovin_SB_Loaded"));
    // Keys and unit ids stay out of the log.
    for (const std::string& secret : {Net().settings().sdkKey, Unit(AdFormat::Banner), Unit(AdFormat::Rewarded)}) {
        EXPECT_FALSE(game->LogContains(secret));
    }
}

TEST_F(AdsManager, FailedLoadsBackOffUpTo64SecondsAndStartOverAfterASuccess) {
    Boot({{"ads-fill", "0"}});
    StartAds();
    Ads().LoadInterstitial();
    // Every request of both kinds, on the loop's clock.
    std::vector<double> iad, rad;
    int seenI = 0, seenR = 0;
    auto watch = [&] {
        for (; seenI < Net().loadRequests(AdFormat::Interstitial); ++seenI) iad.push_back(Time::realtimeSinceStartup());
        for (; seenR < Net().loadRequests(AdFormat::Rewarded); ++seenR) rad.push_back(Time::realtimeSinceStartup());
    };
    watch();
    const double delays[] = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_TRUE(game->RunUntil(
        [&] {
            watch();
            return iad.size() >= 8 && rad.size() >= 8;
        },
        260.0));
    for (size_t i = 0; i < std::size(delays); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(iad[i + 1] - iad[i], kLoadSeconds + delays[i], 0.05);
        EXPECT_NEAR(rad[i + 1] - rad[i], kLoadSeconds + delays[i], 0.05);
    }
    EXPECT_EQ(Ads().retryAttemptIAD, 7);
    EXPECT_EQ(AdsManagerWrapper::iAdStatus, Status::Loading);
    EXPECT_EQ(Log("QX >> AppLovin:smallbanner:LoadRequest"), 1) << "banners never retry by themselves";
    EXPECT_EQ(Log("QX >> AppLovin:AppOpen:LoadRequest"), 1) << "app-open ads never retry by themselves";

    // The ninth request finds an ad: the count starts over.
    SetFill(AdFormat::Interstitial, 1.0);
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:iad:Loaded", 1, 64.0 + 2.0));
    EXPECT_EQ(Ads().retryAttemptIAD, 0);
    Ads().ShowInterstitial();
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:iad:Closed", 1, 5.0));
    EXPECT_EQ(AdsManagerWrapper::iAdStatus, Status::NotLoaded);
    SetFill(AdFormat::Interstitial, 0.0);
    iad.clear();
    seenI = Net().loadRequests(AdFormat::Interstitial);
    Ads().LoadInterstitial();
    ASSERT_TRUE(game->RunUntil(
        [&] {
            watch();
            return iad.size() >= 2;
        },
        10.0));
    EXPECT_NEAR(iad[1] - iad[0], kLoadSeconds + 2.0, 0.05);
}

TEST_F(AdsManager, OfflineAtInitialisationLeavesEveryOperationInert) {
    Boot({{"ads-fill", "1"}}, 4096, /*offline=*/true);
    WaitForAnalytics();
    Ads().Initialize();
    EXPECT_EQ(Log("QX >> AppLovin:NoInternet"), 1);
    game->RunSeconds(3.0);
    EXPECT_FALSE(Ads().isAppLovinInitiallized);
    EXPECT_FALSE(Net().IsInitialized()) << "the SDK is not even started";

    int paid = 0;
    Ads().ShowInterstitial();
    Ads().LoadInterstitial();
    Ads().ShowRewardedVideo([&paid] { ++paid; });
    Ads().LoadRewardedAd();
    Ads().ShowAppOpenAdIfReady();
    Ads().ShowSmallBanner();
    Ads().ShowMediumBanner();
    Ads().HideSmallBannerEvent();
    Ads().HideMediumBanner();
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    game->RunSeconds(3.0);
    EXPECT_EQ(paid, 0);
    for (int f = 0; f < kAdFormatCount; ++f) {
        EXPECT_EQ(Net().loadRequests(AdFormat(f)), 0) << f;
        EXPECT_EQ(Net().showRequests(AdFormat(f)), 0) << f;
    }
    EXPECT_EQ(CountPrefix("QX >> AppLovin:"), 2) << "only the attempt and the missing internet";

    // The analytics SDK keeps its events until the network is back.
    EXPECT_EQ(AnalyticsFile::Count("User_Without_Internet", "sdk"), 0);
    Application::SetInternetReachable(true);
    game->RunFrames(1);
    EXPECT_EQ(AnalyticsFile::Count("User_Without_Internet", "sdk"), 1)
        << "logged at start, before analytics was ready, and held until it was";
    EXPECT_EQ(AnalyticsFile::Count("AppLovin_NotReadyNoInternet", "sdk"), 1);
}

TEST_F(AdsManager, RewardedVideosPayOnlyTheLatestCallbackOnlyWhenWatched) {
    Boot({{"ads-fill", "1"}});
    StartAds();
    int dropped = 0, closedEarly = 0, watched = 0, secondPress = 0;

    // Nothing ready yet: the press gives nothing, now or later.
    Ads().ShowRewardedVideo([&dropped] { ++dropped; });
    EXPECT_EQ(Log("QX >> AppLovin:rad:NotLoaded"), 1);
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 1, 5.0));
    ASSERT_TRUE(RunUntilAdClosed()); // the first app-open ad

    // Closed before the end: no reward.
    Ads().ShowRewardedVideo([&closedEarly] { ++closedEarly; });
    ASSERT_TRUE(game->RunUntil([] { return Net().fullscreen() && Net().fullscreen()->open; }, 2.0));
    EXPECT_TRUE(Net().CloseAd());
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Closed", 1, 2.0));
    EXPECT_EQ(Log("QX >> AppLovin:rad:GiveRewardToUser"), 0);

    // Watched to the end: the newest callback runs once; the closed one never.
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 2, 5.0)) << "the next video is asked for on close";
    Ads().ShowRewardedVideo([&watched] { ++watched; });
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Closed", 2, 5.0));
    game->RunSeconds(2.0);
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(closedEarly, 0);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(Log("QX >> AppLovin:rad:GiveRewardToUser"), 1);

    // Two presses before the video is up: one video, and only the second
    // press's callback is paid.
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 3, 5.0));
    int firstPress = 0;
    Ads().ShowRewardedVideo([&firstPress] { ++firstPress; });
    Ads().ShowRewardedVideo([&secondPress] { ++secondPress; });
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Closed", 3, 5.0));
    game->RunFrames(5);
    EXPECT_EQ(firstPress, 0);
    EXPECT_EQ(secondPress, 1);
    EXPECT_EQ(Net().showRequests(AdFormat::Rewarded), 3);
    EXPECT_EQ(Log("QX >> AppLovin:rad:FailedToShow"), 0);
}

TEST_F(AdsManager, AppOpenOnReturnOnlyFromTheBackgroundAndPastTheStartUpScene) {
    Boot({{"ads-fill", "1"}});
    StartAds();
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:Closed", 1, 5.0)); // the first one, at start-up
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:Loaded", 2, 5.0));
    auto backgroundAndBack = [&] {
        Application::NotifyPause(true);
        game->RunFrames(2);
        Application::NotifyPause(false);
        game->RunFrames(2);
    };
    const std::string showCall = "QX >> AppLovin:AppOpen:Showcall";
    const std::string willDisplay = "QX >> AppLovin:AppOpen:WillDisplay";

    backgroundAndBack();
    EXPECT_EQ(Log(showCall), 1) << "not in the start-up scene";

    Toolbox::GameManager()->Load_MenuScene(false);
    game->RunFrames(2);
    ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 1);

    // Back from the home screen: the ready app-open ad goes up...
    backgroundAndBack();
    EXPECT_EQ(Log(showCall), 2);
    EXPECT_EQ(Log(willDisplay), 2);
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:Closed", 2, 5.0));
    // ...and its own close does not count as a return.
    game->RunFrames(5);
    EXPECT_EQ(Log(showCall), 2);
    EXPECT_FALSE(Ads().ForeGroundedAD);

    // Back from our own rewarded video: no app-open ad.
    ASSERT_TRUE(Ads().IsRewardedAdReady());
    Ads().ShowRewardedVideo([] {});
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Closed", 1, 5.0));
    game->RunFrames(5);
    EXPECT_EQ(Log(showCall), 2);

    // Every later return shows one again.
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:Loaded", 3, 5.0));
    backgroundAndBack();
    EXPECT_EQ(Log(willDisplay), 3);

    // With none ready, the return asks for one instead.
    SetFill(AdFormat::AppOpen, 0.0);
    ASSERT_TRUE(RunUntilAdClosed());
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:AppOpen:NoInventory", 1, 5.0));
    backgroundAndBack();
    EXPECT_EQ(Log("QX >> AppLovin:AppOpen:NotLoaded"), 1);
    EXPECT_EQ(AdsManagerWrapper::appOpenAdStatus, Status::Loading);
}

TEST_F(AdsManager, BannersShowOnceUntilHiddenAndAreNeverRequestedAgainByTheGame) {
    Boot({{"ads-fill", "1"}});
    SetFill(AdFormat::MRec, 0.0);
    Ads().ShowSmallBanner(); // before initialisation: nothing
    EXPECT_EQ(Log("QX >> AppLovin:smallbanner:Showcall"), 0);
    StartAds();
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:smallBanner:Loaded", 1, 5.0));
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:mediumBanner:NoInventory", 1, 5.0));
    game->RunFrames(2);
    const std::string banner = Unit(AdFormat::Banner), mrec = Unit(AdFormat::MRec);

    // The flow manager showed it; a second show does nothing.
    EXPECT_EQ(Log("QX >> AppLovin:smallbanner:Showcall"), 1);
    EXPECT_TRUE(Net().IsAdViewDrawn(banner));
    Ads().ShowSmallBanner();
    EXPECT_EQ(Log("QX >> AppLovin:smallbanner:Showcall"), 1);

    // Hidden, then shown again.
    Ads().HideSmallBannerEvent();
    EXPECT_EQ(Log("QX >> AppLovin:smallBanner:Hide"), 1);
    EXPECT_FALSE(Net().IsAdViewDrawn(banner));
    Ads().HideSmallBannerEvent();
    EXPECT_EQ(Log("QX >> AppLovin:smallBanner:Hide"), 1) << "no line when it was not shown";
    Ads().ShowSmallBanner();
    EXPECT_EQ(Log("QX >> AppLovin:smallbanner:WillDisplay"), 2);
    EXPECT_TRUE(Net().IsAdViewDrawn(banner));

    // The medium rectangle has no content: the show call says so and asks for nothing.
    Ads().ShowMediumBanner();
    EXPECT_EQ(Log("QX >> AppLovin:mediumBanner:NotLoaded"), 1);
    EXPECT_FALSE(Ads().isMBannerDisplayed);
    EXPECT_EQ(Log("QX >> AppLovin:mediumbanner:LoadRequest"), 1);

    // The network refreshes it by itself; once it has content it shows and hides.
    SetFill(AdFormat::MRec, 1.0);
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:mediumBanner:Loaded", 1, Net().settings().bannerRefreshSeconds + 5.0));
    EXPECT_EQ(Log("QX >> AppLovin:mediumbanner:LoadRequest"), 1);
    Ads().ShowMediumBanner();
    Ads().ShowMediumBanner();
    EXPECT_EQ(Log("QX >> AppLovin:mediumBanner:WillDisplay"), 1);
    EXPECT_TRUE(Net().IsAdViewDrawn(mrec));
    Ads().HideMediumBanner();
    EXPECT_EQ(Log("QX >> AppLovin:mediumBanner:Hide"), 1);
    EXPECT_FALSE(Net().IsAdViewDrawn(mrec));
    EXPECT_TRUE(Net().IsAdViewDrawn(banner)) << "the two are independent";

    // A tap on the banner is reported.
    EXPECT_TRUE(Net().ClickAdView(banner));
    game->RunFrames(2);
    EXPECT_EQ(Log("QX >> AppLovin:smallBanner:Clicked"), 1);
}

TEST_F(AdsManager, RevenueGoesToAnalyticsAsAdImpressionOnceAnalyticsIsReady) {
    Boot({{"ads-fill", "1"}});
    StartAds();
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 1, 5.0));
    ASSERT_TRUE(RunUntilAdClosed());
    WaitForAnalytics();
    auto impressions = [](const std::string& format) {
        std::vector<AnalyticsFile::Record> out;
        for (const auto& r : AnalyticsFile::Captured()) {
            if (r.name != "ad_impression") continue;
            for (const auto& p : r.params) {
                if (p.name == "ad_format" && std::get<std::string_view>(p.value) == format) out.push_back(r);
            }
        }
        return out;
    };

    Constant::analyticsReady = false;
    Ads().ShowRewardedVideo([] {});
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Closed", 1, 5.0));
    EXPECT_TRUE(impressions("REWARDED").empty()) << "the gate was closed";

    Constant::OpenAnalyticsGate();
    EXPECT_EQ(impressions("REWARDED").size(), 1u) << "the held impression leaves when the gate opens";
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 2, 5.0));
    Ads().ShowRewardedVideo([] {});
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Closed", 2, 5.0));
    const auto got = impressions("REWARDED");
    ASSERT_EQ(got.size(), 2u);
    const auto& p = got[0].params;
    ASSERT_EQ(p.size(), 6u);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p[i].name, names[i]);
    EXPECT_EQ(std::get<std::string_view>(p[0].value), "AppLovin");
    EXPECT_EQ(std::get<std::string_view>(p[1].value), Net().settings().networkName);
    EXPECT_EQ(std::get<std::string_view>(p[2].value), Unit(AdFormat::Rewarded));
    const double value = std::get<double>(p[4].value);
    EXPECT_GE(value, Net().settings().Format(AdFormat::Rewarded).revenueMin - 1e-9);
    EXPECT_LE(value, Net().settings().Format(AdFormat::Rewarded).revenueMax + 1e-9);
    EXPECT_EQ(std::get<std::string_view>(p[5].value), "USD");
    EXPECT_EQ(got[0].sink, "sdk");
}

// A misbehaving SDK: the rewarded video's callbacks doubled, late (after the ad
// is gone) or missing. The video itself closes early and pays nothing, so only
// the replayed callbacks can pay.
TEST_F(AdsManager, ARewardedShowPaysAtMostOnceWhateverItsCallbacksDo) {
    enum Call { Reward, Hidden };
    struct Row {
        const char* name;
        std::vector<Call> calls;
        int paid;
    };
    const Row rows[] = {
        {"reward doubled", {Reward, Reward, Hidden}, 1},
        {"reward after hidden", {Hidden, Reward}, 1},
        {"reward twice after hidden", {Hidden, Reward, Reward}, 1},
        {"reward missing", {Hidden, Hidden}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.reset();
        Boot({{"ads-fill", "1"}, {"ads-skip-rewarded", "1"}});
        StartAds();
        ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 1, 5.0));
        int paid = 0;
        Ads().ShowRewardedVideo([&paid] { ++paid; });
        ASSERT_TRUE(RunUntilAdClosed());
        const AdCallbacks& cb = Net().callbacks(AdFormat::Rewarded);
        const AdInfo info{};
        for (Call c : row.calls) {
            if (c == Reward) cb.onRewardReceived(Unit(AdFormat::Rewarded), AdReward{}, info);
            else cb.onHidden(Unit(AdFormat::Rewarded), info);
            game->RunFrames(1);
        }
        EXPECT_EQ(paid, row.paid);
        if (row.paid == 0) continue; // a reward arriving now would be a late one, and pay
        // A stray reward after the show has paid pays nothing more.
        cb.onRewardReceived(Unit(AdFormat::Rewarded), AdReward{}, info);
        game->RunFrames(2);
        EXPECT_EQ(paid, row.paid);
    }
}

// A screen with a rewarded button.
class RewardProbe : public Component {
    SR_CLASS(RewardProbe, Component)
public:
    static inline int rewards = 0;
    void Reward_Coins() { ++rewards; }
};
SR_DEFINE_CLASS(RewardProbe)

TEST_F(AdsManager, NoCallbackReachesWhatWasDestroyedMeanwhile) {
    Boot({{"ads-fill", "1"}});
    StartAds();
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Loaded", 1, 5.0));
    ASSERT_TRUE(RunUntilAdClosed());

    // The screen closes while its video plays: the reward arrives, the screen is spared.
    RewardProbe::rewards = 0;
    GameObject* screen = GameObject::Create("RewardScreen");
    RewardProbe* probe = screen->AddComponent<RewardProbe>();
    Ads().ShowRewardedVideo(BindToComponent(probe, &RewardProbe::Reward_Coins));
    ASSERT_TRUE(game->RunUntil([] { return Net().fullscreen() && Net().fullscreen()->open; }, 2.0));
    Destroy(screen);
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:Closed", 1, 5.0));
    game->RunFrames(2);
    EXPECT_EQ(Log("QX >> AppLovin:rad:GiveRewardToUser"), 1);
    EXPECT_EQ(RewardProbe::rewards, 0);
    EXPECT_EQ(game->Find("RewardScreen"), nullptr);

    // The manager itself goes while a load is under way: its answer is dropped
    // and the next use starts a fresh manager.
    ASSERT_TRUE(RunUntilLog("QX >> AppLovin:rad:LoadRequest", 2, 2.0));
    Handle<AdsManagerWrapper> old(&Ads());
    Destroy(&old->gameObject());
    game->RunSeconds(2.0 * kLoadSeconds);
    EXPECT_EQ(Log("QX >> AppLovin:rad:Loaded"), 1);
    EXPECT_FALSE(old);
    EXPECT_FALSE(Ads().isAppLovinInitiallized);
    EXPECT_EQ(AdsManagerWrapper::rAdStatus, Status::NotLoaded);
}

TEST_F(AdsManager, ASecondManagerStandsDown) {
    Boot();
    AdsManagerWrapper& first = Ads();
    GameObject* o = GameObject::Create("Another");
    o->AddComponent<AdsManagerWrapper>();
    game->RunFrames(1);
    EXPECT_EQ(o->GetComponent<AdsManagerWrapper>(), nullptr);
    EXPECT_EQ(&Ads(), &first);
    EXPECT_EQ(Log("QX >> System Memory"), 1) << "the second one did nothing";
}

} // namespace
} // namespace sr::test

static const bool kRewardProbeRegistered = [] {
    sr::RegisterClass<sr::test::RewardProbe>();
    return true;
}();
