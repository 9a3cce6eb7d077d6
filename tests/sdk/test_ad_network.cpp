// The local ad network: fill, latency and failure rates, offline, delivery on
// the loop only, full-screen ads suspending the game, rewards, banners.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/sdk/OverlayLayout.hpp"
#include "platform/sdk/SdkCallback.hpp"
#include "tests/sdk/SdkTestSupport.hpp"

namespace sr::test {

// Records the application events and how many game updates ran.
class PauseRecorder : public Component {
    SR_CLASS(PauseRecorder, Component)
public:
    // Borrowed from the test, which must keep the vector alive while the component can receive
    // events; null means only updates are counted.
    std::vector<std::string>* out = nullptr;
    int updates = 0;
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override {
        if (out) out->push_back(paused ? "pause 1" : "pause 0");
    }
};
SR_DEFINE_CLASS(PauseRecorder)

// Owns ad callbacks the way a game component does, through handles.
class AdListener : public Component {
    SR_CLASS(AdListener, Component)
public:
    int loaded = 0;
    // Static, so that the count can still be read once the component has been destroyed.
    static int anyLoaded;
    void OnLoaded(const std::string&, const AdInfo&) {
        ++loaded;
        ++anyLoaded;
    }
};
SR_DEFINE_CLASS(AdListener)
int AdListener::anyLoaded = 0;

namespace {

const std::vector<AdFormat> kFullscreen = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};

// The last branch takes whatever is neither interstitial nor rewarded as an app open ad, so pass
// only formats from kFullscreen. Show and Ready below work the same way; banners and medium
// rectangles are made with their own Create calls.
void Load(AdFormat f, const std::string& unit) {
    if (f == AdFormat::Interstitial) Sdk::Ads()->LoadInterstitial(unit);
    else if (f == AdFormat::Rewarded) Sdk::Ads()->LoadRewardedAd(unit);
    else Sdk::Ads()->LoadAppOpenAd(unit);
}

void Show(AdFormat f, const std::string& unit, const std::string& placement = "") {
    if (f == AdFormat::Interstitial) Sdk::Ads()->ShowInterstitial(unit, placement);
    else if (f == AdFormat::Rewarded) Sdk::Ads()->ShowRewardedAd(unit, placement);
    else Sdk::Ads()->ShowAppOpenAd(unit, placement);
}

bool Ready(AdFormat f, const std::string& unit) {
    if (f == AdFormat::Interstitial) return Sdk::Ads()->IsInterstitialReady(unit);
    if (f == AdFormat::Rewarded) return Sdk::Ads()->IsRewardedAdReady(unit);
    return Sdk::Ads()->IsAppOpenAdReady(unit);
}

} // namespace

// A quick network: no latency to speak of, ads that run 1000 times faster.
class AdNetworkTest : public SdkTest {
protected:
    // Derived fixtures call this first and then set their own option again, so the later value
    // wins: AdFillTest with "0" replaces the fill of 1 set here. Both failure rates are zero so
    // that chance cannot disturb tests that are about something else.
    void SetOptions() override {
        LaunchOptions::Set("ads-latency", "0.05");
        LaunchOptions::Set("ads-speed", "1000");
        LaunchOptions::Set("ads-fail-load", "0");
        LaunchOptions::Set("ads-fail-show", "0");
        LaunchOptions::Set("ads-fill", "1");
        for (auto& [name, value] : extra) LaunchOptions::Set(name, value);
    }
    void SetUp() override {
        // The base set-up must come first because it registers the module behind Sdk::Ads().
        // Recording starts before the SDK does, so nothing reported during start-up is missed.
        SdkTest::SetUp();
        RecordAdCallbacks();
        InitAds();
    }

    // Loads one full-screen ad and waits for the outcome; true when it loaded.
    bool LoadOne(AdFormat f) {
        // Comparing with the earlier count lets this work without clearing events. The next event
        // of any kind ends the wait, so nothing else should be pending when this is called.
        const size_t before = events.size();
        Load(f, Unit(f));
        EXPECT_TRUE(RunUntil([&] { return events.size() > before; }, 10.0));
        return Ready(f, Unit(f));
    }
    // Shows a loaded ad and runs until it is gone (or failed to show).
    void ShowOne(AdFormat f) {
        Show(f, Unit(f));
        EXPECT_TRUE(RunUntil([&] { return !Sdk::Ads()->IsShowingFullscreenAd(); }, 60.0));
        // Callbacks are delivered by the loop, so a failed show, which may leave no ad showing at
        // all, still needs frames before its line reaches events.
        Frames(2);
    }

    std::vector<std::pair<std::string, std::string>> extra;
};

TEST_F(AdNetworkTest, ConfigFileHoldsTheAccountAndEveryFormat) {
    const AdSettings& s = Local().settings();
    EXPECT_FALSE(s.sdkKey.empty());
    EXPECT_FALSE(s.testDevices.empty());
    for (int i = 0; i < kAdFormatCount; ++i) EXPECT_FALSE(s.UnitId(AdFormat(i)).empty()) << AdFormatKey(AdFormat(i));
    // Other tests lean on these two numbers: CloseGateTest tries to close an interstitial on
    // either side of 5 s, and RewardTest closes a 15 s rewarded ad long before its end.
    EXPECT_DOUBLE_EQ(s.Format(AdFormat::Interstitial).closableAfter, 5.0);
    EXPECT_DOUBLE_EQ(s.Format(AdFormat::Rewarded).duration, 15.0);
}

TEST_F(AdNetworkTest, CallbacksArriveOnTheLoopNeverInsideTheCall) {
    Sdk::Ads()->LoadInterstitial(Unit(AdFormat::Interstitial));
    Sdk::Ads()->ShowRewardedAd(Unit(AdFormat::Rewarded)); // nothing loaded: display failed, later
    EXPECT_TRUE(events.empty());
    // 0.2 s is well beyond the 0.05 s latency, so both the load and the refused show have been
    // reported by now.
    RunFor(0.2);
    EXPECT_TRUE(HasEvent("loaded INTER"));
    EXPECT_TRUE(HasEvent("displayfailed REWARDED " + std::to_string(int(AdErrorCode::NotReady))));

    events.clear();
    Sdk::Ads()->ShowInterstitial(Unit(AdFormat::Interstitial));
    EXPECT_FALSE(Sdk::Ads()->IsInterstitialReady(Unit(AdFormat::Interstitial))); // taken at once
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_TRUE(HasEvent("displayed INTER"));
}

class AdFillTest : public AdNetworkTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetOptions() override {
        AdNetworkTest::SetOptions();
        LaunchOptions::Set("ads-fill", GetParam());
    }
};

TEST_P(AdFillTest, EveryFormatFillsOrNot) {
    const bool fill = std::string(GetParam()) == "1";
    Sdk::Ads()->CreateBanner(Unit(AdFormat::Banner), AdViewPosition::TopCenter);
    Sdk::Ads()->CreateMRec(Unit(AdFormat::MRec), AdViewPosition::BottomLeft);
    for (AdFormat f : kFullscreen) Load(f, Unit(f));
    RunFor(0.5);
    const std::string noFill = " " + std::to_string(int(AdErrorCode::NoFill));
    for (int i = 0; i < kAdFormatCount; ++i) {
        const std::string label = AdFormatLabel(AdFormat(i));
        // The exact count also catches an outcome reported twice, or a load repeated within the
        // half second.
        EXPECT_EQ(CountEvents("loaded " + label), fill ? 1 : 0) << label;
        EXPECT_EQ(CountEvents("failed " + label + noFill), fill ? 0 : 1) << label;
    }
    for (AdFormat f : kFullscreen) EXPECT_EQ(Ready(f, Unit(f)), fill);
}
INSTANTIATE_TEST_SUITE_P(Fill, AdFillTest, ::testing::Values("0", "1"));

class AdLatencyTest : public AdNetworkTest {
protected:
    void SetOptions() override {
        AdNetworkTest::SetOptions();
        LaunchOptions::Set("ads-latency", "0.5-1.0");
    }
};

TEST_F(AdLatencyTest, LoadsTakeATimeWithinTheRange) {
    for (int i = 0; i < 12; ++i) {
        events.clear();
        const double start = Time::realtimeSinceStartup();
        Sdk::Ads()->LoadRewardedAd(Unit(AdFormat::Rewarded));
        ASSERT_TRUE(RunUntil([&] { return !events.empty(); }, 3.0));
        const double took = Time::realtimeSinceStartup() - start;
        EXPECT_GE(took, 0.5 - 1e-6);
        // The outcome is noticed only at the end of a frame, so a latency of exactly 1.0 s may be
        // measured as up to about 1.017 s.
        EXPECT_LE(took, 1.0 + kFrame + 1e-6);
        // Showing the ad uses it up, so the next round really requests a new one.
        ShowOne(AdFormat::Rewarded);
    }
}

// Rates over many seeded requests land near the configured chance.
struct RateCase {
    const char* option;
    double rate;
    bool show; // a display-failure rate rather than a load-failure one
};
// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter in its messages.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.option << "=" << c.rate; }

class AdRateTest : public AdNetworkTest, public ::testing::WithParamInterface<RateCase> {
protected:
    void SetOptions() override {
        AdNetworkTest::SetOptions();
        // Options are text, so a rate of 0.3 is passed on as "0.300000".
        LaunchOptions::Set(GetParam().option, std::to_string(GetParam().rate));
    }
};

TEST_P(AdRateTest, FailuresFollowTheRate) {
    const RateCase c = GetParam();
    constexpr int kTrials = 300;
    int failures = 0;
    for (int i = 0; i < kTrials; ++i) {
        events.clear();
        // Each round loads one interstitial. For a load-failure rate a failed load is the thing
        // counted, and there is nothing to show afterwards; for a display-failure rate loading has
        // to succeed, since the fixture keeps load failures at zero. A loaded ad is shown in both
        // cases, so that the next round starts without one.
        const bool loaded = LoadOne(AdFormat::Interstitial);
        if (!c.show) {
            if (!loaded) {
                ++failures;
                EXPECT_TRUE(HasEvent("failed INTER " + std::to_string(int(AdErrorCode::NetworkError))));
                continue;
            }
        } else {
            ASSERT_TRUE(loaded);
        }
        ShowOne(AdFormat::Interstitial);
        if (c.show && HasEvent("displayfailed INTER " + std::to_string(int(AdErrorCode::DisplayFailed)))) {
            ++failures;
            EXPECT_FALSE(HasEvent("displayed INTER")); // a failed show never opens
        }
    }
    const double seen = double(failures) / kTrials;
    // With a rate of 0.3, about 90 failures are expected and roughly 60 to 120 pass. The standard
    // deviation of the share is about 0.026, so 0.1 is nearly four of them, and the fixed seed
    // makes a result repeatable.
    EXPECT_NEAR(seen, c.rate, 0.1) << failures << " of " << kTrials;
}
INSTANTIATE_TEST_SUITE_P(Rates, AdRateTest,
                         ::testing::Values(RateCase{"ads-fail-load", 0.0, false}, RateCase{"ads-fail-load", 0.3, false},
                                           RateCase{"ads-fail-load", 1.0, false}, RateCase{"ads-fail-show", 0.0, true},
                                           RateCase{"ads-fail-show", 0.3, true}, RateCase{"ads-fail-show", 1.0, true}));

TEST_F(AdNetworkTest, TheSameSeedReplaysTheSameOutcomes) {
    // Each run sets the same configuration and the same seed before its first load, so the two
    // differ only if something outside the random generator steers the outcome. Elapsed times are
    // compared too, which is why latency gets a range rather than one value.
    auto run = [this] {
        // A copy: changes take effect only once it is handed to Configure.
        AdSettings s = Local().settings();
        s.Format(AdFormat::Interstitial).fill = 0.5;
        s.latencyMin = 0.05;
        s.latencyMax = 0.5;
        Local().Configure(s);
        Random::InitState(1234);
        std::vector<std::pair<bool, double>> outcomes;
        for (int i = 0; i < 20; ++i) {
            const double start = Time::realtimeSinceStartup();
            const bool loaded = LoadOne(AdFormat::Interstitial);
            outcomes.emplace_back(loaded, Time::realtimeSinceStartup() - start);
            if (loaded) ShowOne(AdFormat::Interstitial);
        }
        return outcomes;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].first, second[i].first) << i;
        EXPECT_NEAR(first[i].second, second[i].second, 1e-6) << i;
    }
    // A fill of 0.5 should give both outcomes. Without these two checks, a network that always
    // filled, or never did, would pass the comparison.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](auto& o) { return o.first; }));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](auto& o) { return !o.first; }));
}

// Offline by the command line or by the device: every load fails, no network.
class AdOfflineTest : public AdNetworkTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetOptions() override {
        AdNetworkTest::SetOptions();
        if (GetParam()) LaunchOptions::Set("offline", "1");
    }
    void SetUp() override {
        AdNetworkTest::SetUp();
        // This has to follow the base set-up, which declares the device reachable. The SDK
        // therefore starts online here and loses the network afterwards, while the command-line
        // case is offline from the start.
        if (!GetParam()) Application::SetInternetReachable(false);
    }
};

TEST_P(AdOfflineTest, EveryLoadFailsWithNoNetwork) {
    Sdk::Ads()->CreateBanner(Unit(AdFormat::Banner), AdViewPosition::TopCenter);
    Sdk::Ads()->CreateMRec(Unit(AdFormat::MRec), AdViewPosition::BottomLeft);
    for (AdFormat f : kFullscreen) Load(f, Unit(f));
    RunFor(0.5);
    // NoNetwork is a different code from the NetworkError that the load-failure rate produces, so
    // a random failure would not satisfy this test.
    const std::string code = " " + std::to_string(int(AdErrorCode::NoNetwork));
    for (int i = 0; i < kAdFormatCount; ++i) {
        const std::string label = AdFormatLabel(AdFormat(i));
        EXPECT_EQ(CountEvents("failed " + label + code), 1) << label;
        EXPECT_EQ(CountEvents("loaded " + label), 0) << label;
    }
}
INSTANTIATE_TEST_SUITE_P(Offline, AdOfflineTest, ::testing::Values(true, false));

TEST_F(AdNetworkTest, AFullscreenAdPausesAndSuspendsTheGameWhileItShows) {
    // At the fixture's speed of 1000 a 15 s rewarded ad would last 0.015 s, less than one frame.
    // At 10 it lasts 1.5 s, about 90 frames, which leaves room for the few frames examined below.
    AdSettings s = Local().settings();
    s.speed = 10.0; // slow enough to look at the game under the ad
    Local().Configure(s);
    GameObject* go = GameObject::Create("Recorder");
    auto* recorder = go->AddComponent<PauseRecorder>();
    // The recorder writes into the same list as the ad callbacks, so the comparison below also
    // checks how pauses and ad events are ordered against each other.
    recorder->out = &events;
    Frames(1);
    for (AdFormat f : kFullscreen) {
        SCOPED_TRACE(AdFormatLabel(f));
        ASSERT_TRUE(LoadOne(f));
        events.clear();
        Show(f, Unit(f));
        Frames(1);
        ASSERT_TRUE(Local().IsShowingFullscreenAd());
        EXPECT_TRUE(engine->suspended());
        EXPECT_TRUE(Application::isPaused());
        // Taken after the frame that opened the ad, so an update that ran in that frame is not
        // held against the suspension.
        const int updates = recorder->updates;
        Frames(3);
        EXPECT_EQ(recorder->updates, updates); // no game update under the ad
        ASSERT_TRUE(RunUntil([&] { return HasEvent(std::string("hidden ") + AdFormatLabel(f)); }, 60.0));
        EXPECT_FALSE(engine->suspended());
        EXPECT_FALSE(Application::isPaused());
        const std::string label = AdFormatLabel(f);
        // The order is the contract for game code: the pause comes before the ad is reported as
        // displayed, a reward arrives while the game is still paused, and the game has resumed by
        // the time the hidden callback runs.
        std::vector<std::string> expected = {"pause 1", "displayed " + label, "revenue " + label};
        if (f == AdFormat::Rewarded) expected.push_back("reward " + label);
        expected.push_back("pause 0");
        expected.push_back("hidden " + label);
        EXPECT_EQ(events, expected);
        Frames(2);
        EXPECT_GT(recorder->updates, updates);
    }
}

struct RewardCase {
    const char* name;
    bool skipOption;  // --ads-skip-rewarded
    double closeAtSeconds; // < 0: left to run
    bool paid;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardTest : public AdNetworkTest, public ::testing::WithParamInterface<RewardCase> {
protected:
    void SetOptions() override {
        AdNetworkTest::SetOptions();
        LaunchOptions::Set("ads-speed", "1"); // real seconds, so a close can land mid-ad
        if (GetParam().skipOption) LaunchOptions::Set("ads-skip-rewarded", "1");
    }
};

TEST_P(RewardTest, PaysOnlyWhenTheAdRanToItsEnd) {
    const RewardCase c = GetParam();
    ASSERT_TRUE(LoadOne(AdFormat::Rewarded));
    Sdk::Ads()->ShowRewardedAd(Unit(AdFormat::Rewarded));
    // Even the shortest case, 0.05 s, gives the ad three frames to open. Unlike an interstitial, a
    // rewarded ad accepts a close at that point, at the price of the reward. A negative time
    // leaves the ad to end by itself, within the 30 s limit below.
    if (c.closeAtSeconds >= 0.0) {
        RunFor(c.closeAtSeconds);
        EXPECT_TRUE(Local().CloseAd()); // the player's close button
    }
    ASSERT_TRUE(RunUntil([&] { return HasEvent("hidden REWARDED"); }, 30.0));
    // Extra frames after the ad is hidden would bring out a late or second reward.
    Frames(2);
    EXPECT_EQ(CountEvents("reward REWARDED"), c.paid ? 1 : 0);
}
// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rewards, RewardTest,
                         ::testing::Values(RewardCase{"WatchedToTheEnd", false, -1.0, true},
                                           RewardCase{"ClosedAfterTwoSeconds", false, 2.0, false},
                                           RewardCase{"ClosedAtOnce", false, 0.05, false},
                                           RewardCase{"SkippedByOption", true, -1.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class CloseGateTest : public AdNetworkTest {
protected:
    void SetOptions() override {
        AdNetworkTest::SetOptions();
        LaunchOptions::Set("ads-speed", "1");
    }
};

TEST_F(CloseGateTest, AnInterstitialClosesOnlyAfterFiveSecondsAndTheCloseTapIsSwallowed) {
    AdSettings s = Local().settings();
    s.Format(AdFormat::Interstitial).duration = 60.0; // longer than the test: only the player closes it
    Local().Configure(s);
    ASSERT_TRUE(LoadOne(AdFormat::Interstitial));
    Sdk::Ads()->ShowInterstitial(Unit(AdFormat::Interstitial));
    Frames(1);
    const OverlayRect close = OverlayLayout::FullscreenClose();
    // The centre of the button comes from OverlayLayout rather than fixed numbers, so the test
    // follows a change of layout.
    const Vec2 onClose{close.x + close.w * 0.5f, close.y + close.h * 0.5f};
    // A tap is a press and a release, each given its own engine frame. The pointer list is checked
    // after the first frame because the overlay takes the press while that frame runs.
    auto tap = [&](Vec2 at) {
        Input::BeginFrame();
        Input::PointerDown(0, at);
        engine->Frame(kFrame);
        EXPECT_TRUE(Input::pointers().empty()); // the game never sees it
        Input::BeginFrame();
        Input::PointerUp(0, at);
        engine->Frame(kFrame);
    };
    // The first tap on the button lands about 4.03 s into the ad, before the 5 s limit. With the
    // frames of both taps and one more second, the last tap comes at about 5.1 s and is accepted.
    RunFor(4.0);
    tap(onClose);
    Frames(1);
    EXPECT_TRUE(Local().IsShowingFullscreenAd());
    EXPECT_FALSE(Local().CloseAd());
    tap({100.f, 500.f}); // on the ad itself
    // Exactly one click also shows that the early tap on the close button was not counted as a
    // click on the ad.
    EXPECT_EQ(CountEvents("clicked INTER"), 1);
    RunFor(1.0);
    tap(onClose);
    Frames(1);
    EXPECT_FALSE(Local().IsShowingFullscreenAd());
    EXPECT_TRUE(HasEvent("hidden INTER"));
}

TEST_F(AdNetworkTest, RevenueNamesTheNetworkUnitFormatAndASmallValue) {
    ASSERT_TRUE(LoadOne(AdFormat::Rewarded));
    Sdk::Ads()->ShowRewardedAd(Unit(AdFormat::Rewarded), "LF_2xReward");
    ASSERT_TRUE(RunUntil([&] { return HasEvent("hidden REWARDED"); }, 30.0));
    // One showing pays once. The size is asserted first because the next line reads the first
    // element.
    ASSERT_EQ(revenues.size(), 1u);
    const AdInfo& r = revenues[0];
    const AdFormatSettings& f = Local().settings().Format(AdFormat::Rewarded);
    EXPECT_EQ(r.networkName, Local().settings().networkName);
    EXPECT_EQ(r.adUnitId, Unit(AdFormat::Rewarded));
    EXPECT_EQ(r.adFormat, "REWARDED");
    EXPECT_EQ(r.placement, "LF_2xReward");
    EXPECT_GE(r.revenue, f.revenueMin - 1e-9);
    EXPECT_LE(r.revenue, f.revenueMax + 1e-9);
    EXPECT_GT(r.revenue, 0.0);
}

TEST_F(AdNetworkTest, ASecondFullscreenAdCannotOpenOverTheFirst) {
    ASSERT_TRUE(LoadOne(AdFormat::Interstitial));
    // Both ads are loaded beforehand, so the second show can only be refused for the ad already
    // open and not for being unready. Both shows are requested in the same frame, before the first
    // one has been reported as displayed.
    ASSERT_TRUE(LoadOne(AdFormat::AppOpen));
    Sdk::Ads()->ShowInterstitial(Unit(AdFormat::Interstitial));
    Sdk::Ads()->ShowAppOpenAd(Unit(AdFormat::AppOpen));
    Frames(1);
    EXPECT_TRUE(HasEvent("displayfailed APPOPEN " + std::to_string(int(AdErrorCode::AlreadyShowing))));
    EXPECT_FALSE(HasEvent("displayed APPOPEN"));
}

TEST_F(AdNetworkTest, BannersDrawWhereTheyWereCreatedPayOncePerContentAndRefresh) {
    const std::string banner = Unit(AdFormat::Banner);
    const std::string mrec = Unit(AdFormat::MRec);
    Sdk::Ads()->CreateBanner(banner, AdViewPosition::TopCenter);
    Sdk::Ads()->SetBannerExtraParameter(banner, "adaptive_banner", "false");
    Sdk::Ads()->CreateMRec(mrec, AdViewPosition::BottomLeft);
    RunFor(0.3);
    EXPECT_TRUE(HasEvent("loaded BANNER"));
    EXPECT_TRUE(HasEvent("loaded MREC"));
    EXPECT_FALSE(Local().IsAdViewDrawn(banner)); // loaded, not shown yet
    EXPECT_TRUE(revenues.empty());

    Sdk::Ads()->ShowBanner(banner);
    Sdk::Ads()->ShowMRec(mrec);
    Frames(1);
    EXPECT_TRUE(Local().IsAdViewDrawn(banner));
    EXPECT_TRUE(Local().IsAdViewDrawn(mrec));
    EXPECT_EQ(CountEvents("revenue BANNER"), 1);
    EXPECT_EQ(CountEvents("revenue MREC"), 1);
    // Hiding and showing again does not fetch new content, so the revenue count has to stay at one
    // until the network refreshes the banner.
    Sdk::Ads()->HideBanner(banner);
    Sdk::Ads()->ShowBanner(banner); // the same content again: no new impression
    Frames(1);
    EXPECT_EQ(CountEvents("revenue BANNER"), 1);

    // The banner sits at the top centre, the medium rectangle at the bottom left.
    const OverlayRect top = OverlayLayout::AdView(AdFormat::Banner, AdViewPosition::TopCenter, false);
    const OverlayRect bottomLeft = OverlayLayout::AdView(AdFormat::MRec, AdViewPosition::BottomLeft, false);
    EXPECT_FLOAT_EQ(top.y, 0.f);
    // The screen was set to 1920 by 1080 in SetUp: half the width is 960, and the bottom edge
    // checked below is 1080.
    EXPECT_FLOAT_EQ(top.x + top.w * 0.5f, 960.f);
    EXPECT_FLOAT_EQ(bottomLeft.x, 0.f);
    EXPECT_FLOAT_EQ(bottomLeft.y + bottomLeft.h, 1080.f);
    EXPECT_FALSE(engine->GetSubsystem<UiDrawList>().commands.empty());

    // The press alone counts as the click here; no release is sent. The point lies ten pixels
    // inside the banner's top left corner.
    Input::BeginFrame();
    Input::PointerDown(0, {top.x + 10.f, top.y + 10.f});
    engine->Frame(kFrame);
    EXPECT_TRUE(Input::pointers().empty());
    Frames(1);
    EXPECT_EQ(CountEvents("clicked BANNER"), 1);

    // The network refreshes both; new content shown pays again.
    events.clear();
    // The extra half second leaves time for the 0.05 s latency of the refresh. Counts of exactly
    // one hold only while a single refresh fits into this span.
    RunFor(Local().settings().bannerRefreshSeconds + 0.5);
    EXPECT_EQ(CountEvents("loaded BANNER"), 1);
    EXPECT_EQ(CountEvents("loaded MREC"), 1);
    EXPECT_EQ(CountEvents("revenue BANNER"), 1);

    Sdk::Ads()->HideMRec(mrec);
    Frames(1);
    EXPECT_FALSE(Local().IsAdViewDrawn(mrec));
}

TEST_F(AdNetworkTest, NoCallbackReachesADestroyedComponent) {
    // The counter is static and outlives a test, so it is reset before use.
    AdListener::anyLoaded = 0;
    GameObject* go = GameObject::Create("Listener");
    auto* listener = go->AddComponent<AdListener>();
    AdCallbacks cb;
    cb.onLoaded = BindToComponent(listener, &AdListener::OnLoaded);
    // This replaces the recording callbacks for interstitials, so no "loaded INTER" line will
    // appear in events.
    Sdk::Ads()->SetCallbacks(AdFormat::Interstitial, cb);
    Sdk::Ads()->LoadInterstitial(Unit(AdFormat::Interstitial));
    // The order matters: the component is destroyed after the load was requested but before the
    // loop can deliver the result, which leaves a callback pending for an owner that is gone.
    sr::Destroy(go);
    RunFor(0.3);
    // Proves that the load did finish, so the zero below means the callback was dropped and not
    // that nothing happened.
    EXPECT_TRUE(Sdk::Ads()->IsInterstitialReady(Unit(AdFormat::Interstitial)));
    EXPECT_EQ(AdListener::anyLoaded, 0);
}

TEST_F(AdNetworkTest, AWrongSdkKeyLoadsNothing) {
    // The fixture has already started the SDK with the right key, so everything is built again
    // through the base set-up alone, which does not call InitAds. Releasing the engine first
    // matters: assigning a new one in SetUp would construct it while the old one still existed.
    engine.reset();
    SdkTest::SetUp();
    RecordAdCallbacks();
    Sdk::Ads()->SetSdkKey("not-the-account-key");
    Sdk::Ads()->InitializeSdk({});
    // No completion callback was given, so the test waits a fixed second instead of polling a
    // flag.
    RunFor(1.0);
    Sdk::Ads()->LoadInterstitial(Unit(AdFormat::Interstitial));
    RunFor(0.5);
    EXPECT_TRUE(HasEvent("failed INTER " + std::to_string(int(AdErrorCode::InvalidSdkKey))));
}

TEST_F(AdNetworkTest, NoAccountSettingReachesTheLog) {
    Sdk::Ads()->CreateBanner(Unit(AdFormat::Banner), AdViewPosition::TopCenter);
    // Misuse on purpose: it makes the network log a complaint about an id, the kind of message
    // that could give a setting away. The log was cleared before the SDK started, so start-up
    // messages are searched as well.
    Sdk::Ads()->ShowBanner("an-id-that-was-never-created");
    ASSERT_TRUE(LoadOne(AdFormat::Rewarded));
    ShowOne(AdFormat::Rewarded);
    const AdSettings& s = Local().settings();
    std::vector<std::string> secrets = {s.sdkKey};
    secrets.insert(secrets.end(), s.testDevices.begin(), s.testDevices.end());
    for (int i = 0; i < kAdFormatCount; ++i) secrets.push_back(s.UnitId(AdFormat(i)));
    EXPECT_TRUE(Log::Contains("not created")); // the misuse was reported ...
    for (const std::string& secret : secrets) EXPECT_FALSE(Log::Contains(secret)); // ... without names
}

TEST(AdSettingsTest, BadValuesAreReportedAndDefaultsKept) {
    Log::SetEcho(false);
    Log::ClearCapture();
    // Each entry is wrong in its own way: text for a number, a rate above 1, a negative fill, a
    // number for text and an unknown format. Values out of range are refused, not clamped: a fill
    // of -1 gives the default 1.0, not 0.
    const AdSettings s = AdSettings::FromJsonText(
        R"({"latency": "soon", "loadFailureRate": 2, "formats": {"rewarded": {"fill": -1, "unitId": 5}, "popup": {}}})",
        "ads.json");
    EXPECT_DOUBLE_EQ(s.latencyMin, AdSettings{}.latencyMin);
    EXPECT_DOUBLE_EQ(s.loadFailureRate, 0.0);
    EXPECT_DOUBLE_EQ(s.Format(AdFormat::Rewarded).fill, 1.0);
    EXPECT_TRUE(s.UnitId(AdFormat::Rewarded).empty());
    EXPECT_TRUE(Log::Contains("\"latency\""));
    EXPECT_TRUE(Log::Contains("\"loadFailureRate\""));
    EXPECT_TRUE(Log::Contains("\"fill\""));
    EXPECT_TRUE(Log::Contains("\"unitId\""));
    EXPECT_TRUE(Log::Contains("popup"));

    // Unreadable text still returns a settings object, with an empty key, and leaves a message in
    // the log.
    const AdSettings broken = AdSettings::FromJsonText("{ not json", "ads.json");
    EXPECT_TRUE(Log::Contains("ads.json is not valid JSON"));
    EXPECT_TRUE(broken.sdkKey.empty());
}

TEST(AdSettingsTest, LaunchOptionsOverrideTheFile) {
    struct Case {
        const char* latency;
        double lo, hi;
    };
    // A single number sets both ends of the range and "0.2-0.8" sets one each. The reversed "3-1"
    // and the unreadable "x" are ignored, which leaves the defaults of 0.5 and 2.0 from the empty
    // file.
    for (const Case& c : {Case{"1.5", 1.5, 1.5}, Case{"0.2-0.8", 0.2, 0.8}, Case{"3-1", 0.5, 2.0}, Case{"x", 0.5, 2.0}}) {
        LaunchOptions::Clear();
        LaunchOptions::Set("ads-latency", c.latency);
        LaunchOptions::Set("ads-fill", "0.25");
        LaunchOptions::Set("ads-fail-show", "0.5");
        AdSettings s = AdSettings::FromJsonText("{}", "ads.json");
        s.ApplyLaunchOptions();
        EXPECT_DOUBLE_EQ(s.latencyMin, c.lo) << c.latency;
        EXPECT_DOUBLE_EQ(s.latencyMax, c.hi) << c.latency;
        // The one fill option applies to every format at once.
        for (int i = 0; i < kAdFormatCount; ++i) EXPECT_DOUBLE_EQ(s.Format(AdFormat(i)).fill, 0.25);
        EXPECT_DOUBLE_EQ(s.displayFailureRate, 0.5);
    }
    // A plain TEST has no fixture to tidy up, so these options would otherwise remain set for
    // whatever runs next.
    LaunchOptions::Clear();
}

} // namespace sr::test
