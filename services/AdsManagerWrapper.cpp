/*
 * Drives banner, medium banner, interstitial, rewarded and app-open ads through one network
 * object, with one live manager at a time. Awake claims that role, resets the run's state and
 * reads the unit ids; Initialize comes after it and starts the SDK, whose answer,
 * OnSdkInitialized, registers the callbacks and sends the first requests. From then on a load
 * marks its format Loading, a callback settles the status, and a full-screen show either uses the
 * ad or requests one. OnApplicationPause reads ForeGroundedAD, which those shows set, to tell our
 * own ads from a real return.
 */
#include "services/AdsManagerWrapper.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Constants.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/sdk/AdSettings.hpp"
#include "platform/sdk/AnalyticsSdk.hpp"
#include "platform/sdk/Sdk.hpp"
#include "platform/sdk/SdkCallback.hpp"

SR_DEFINE_CLASS(AdsManagerWrapper)

namespace {

using sr::AdFormat;
using Status = AdsManagerWrapper::AdLoadingStatus;

// This run's manager; reads as null once its object is gone (or its engine).
sr::Handle<AdsManagerWrapper>& LiveManager() {
    // Built on the first call, so its use does not depend on the order in which source files
    // initialise their globals.
    static sr::Handle<AdsManagerWrapper> live;
    return live;
}

// The diagnostic line and its event: every step of the manager writes both.
void Say(const char* line, Ads_Events code) {
    // The log line is written for every code, but Logs drops codes without an event name: the
    // banner clicks, 40 and 42, reach the log only.
    sr::Log::Info(line);
    AdsLogsHelper::Logs(code);
}

// Can be null, which Initialize, OnSdkInitialized and the ready queries test for. It is asked for
// anew on each call, not kept.
sr::AdNetwork* Net() { return sr::Sdk::Ads(); }

// Every answer but NotReachable counts as online, whatever kind of network it is.
bool Online() { return sr::Application::internetReachability() != sr::NetworkReachability::NotReachable; }

// 2, 4, 8, 16, 32, 64, 64 ... seconds after the 1st, 2nd, 3rd ... failure in a row.
float RetryDelaySeconds(int attempt) { return std::pow(2.f, float(std::min(6, attempt))); }

const char* StatusName(Status s) {
    switch (s) {
    case Status::NotLoaded: return "NotLoaded";
    case Status::Loading: return "Loading";
    case Status::Loaded: return "Loaded";
    case Status::NoInventory: return "NoInventory";
    }
    // Reached only by a value outside the four cases, as a cast could make; DebugText then still
    // gets a string to append.
    return "?";
}

} // namespace

void AdsManagerWrapper::Describe(sr::ClassBuilder<AdsManagerWrapper>& c) {
    // The retries are timed calls of the two loads; the rest can be wired to
    // buttons and scripts.
    c.Op("LoadInterstitial", &AdsManagerWrapper::LoadInterstitial);
    // This name and the one above must match the strings that the two full-screen load-failed
    // callbacks pass to Invoke; rename one side alone and the retry is lost.
    c.Op("LoadRewardedAd", &AdsManagerWrapper::LoadRewardedAd);
    c.Op("Initialize", &AdsManagerWrapper::Initialize);
    c.Op("ShowInterstitial", &AdsManagerWrapper::ShowInterstitial);
    c.Op("ShowSmallBanner", &AdsManagerWrapper::ShowSmallBanner);
    c.Op("HideSmallBannerEvent", &AdsManagerWrapper::HideSmallBannerEvent);
    c.Op("ShowMediumBanner", &AdsManagerWrapper::ShowMediumBanner);
    c.Op("HideMediumBanner", &AdsManagerWrapper::HideMediumBanner);
    c.Op("ShowAppOpenAdIfReady", &AdsManagerWrapper::ShowAppOpenAdIfReady);
}

// Gives a usable reference in every case: the live manager, one created on demand, or the inert
// fallback. After creating one it reads LiveManager again, because Awake is what fills that
// handle.
AdsManagerWrapper& AdsManagerWrapper::Instance() {
    if (AdsManagerWrapper* live = LiveManager().Get()) return *live;
    if (sr::Engine::Current()) {
        sr::GameObject* o = sr::GameObject::Create("AdsManagerWrapper");
        o->AddComponent<AdsManagerWrapper>(); // wakes at once and takes the role
        if (AdsManagerWrapper* live = LiveManager().Get()) return *live;
    }
    // No engine: nothing can show an ad. Never woken, so every operation is inert.
    static AdsManagerWrapper inert;
    return inert;
}

// ------------------------------------------------------------------ creation

void AdsManagerWrapper::Awake() {
    // Comes before the duplicate test, so a second manager sets it too before it is removed.
    sr::Screen::SetSleepTimeout(sr::Screen::kNeverSleep);
    // The first manager keeps the role. A second one leaves before attached_ is set and before the
    // resets below, so it cannot wipe a pending reward or close the analytics gate of the running
    // one.
    if (AdsManagerWrapper* other = LiveManager().Get(); other && other != this) {
        sr::Destroy(this);
        return;
    }
    LiveManager() = this;
    attached_ = true;
    if (!gameObject().parent()) sr::DontDestroyOnLoad(&gameObject()); // a child goes with its root

    // A new run: nothing is loaded, no reward is pending, no app-open ad has
    // been shown, and the analytics gate opens again once the SDK is ready.
    iAdStatus = smallBannerStatus = mediumBannerStatus = rAdStatus = appOpenAdStatus = Status::NotLoaded;
    NotifyReward = nullptr;
    Constant::firstAppOpenShown = false;
    Constant::analyticsReady = false;
    if (sr::AnalyticsSdk* analytics = sr::Sdk::Analytics()) {
        // The gate is closed before this registration. The other way round, a callback that ran
        // during OnReady would have its opening undone. The lambda captures nothing, so it does
        // not depend on this component still existing.
        analytics->OnReady([] { Constant::OpenAnalyticsGate(); });
    }

    // Read once for the manager's life: the loads, ready queries and shows all name their unit
    // through these members, so a format's request and its show mean the same unit.
    const sr::AdSettings settings = sr::AdSettings::Load();
    SdkKey = settings.sdkKey;
    InterID = settings.UnitId(AdFormat::Interstitial);
    RewardedID = settings.UnitId(AdFormat::Rewarded);
    BannerID = settings.UnitId(AdFormat::Banner);
    RectBannerID = settings.UnitId(AdFormat::MRec);
    AppOpenID = settings.UnitId(AdFormat::AppOpen);
    TestDevices = settings.testDevices;

    // Phones with little memory get no banners, interstitials or app-open ads,
    // and the lowest graphics quality.
    const int memoryMb = sr::SystemInfo::systemMemorySize();
    if (memoryMb <= 1024) {
        sr::Log::Info("QX >> System Memory is less than or equal to 1024, Not Showing Ads");
        // The limit itself counts as low memory: 1024 lands here, 1025 gets ads. The loads and
        // shows of every format but rewarded test this value.
        adsStatus = AdType::NOAds;
        sr::QualitySettings::SetQualityLevel(0);
    } else {
        sr::Log::Info("QX >> System Memory is greater than 2048, Showing Ads");
        adsStatus = AdType::Ads;
        // 4096 still gives level 1; 4097 gives level 2.
        sr::QualitySettings::SetQualityLevel(memoryMb > 4096 ? 2 : 1);
    }
}

void AdsManagerWrapper::Start() {
    if (!attached_) return;
    // Only reports the state at this moment; Initialize checks the connection again for itself.
    if (!Online()) Constant::LogDesignEvent("User_Without_Internet");
}

std::string AdsManagerWrapper::DebugText() const {
    // Never the key or the unit ids.
    std::string s = isAppLovinInitiallized ? "ads on" : "ads off";
    s += adsStatus == AdType::Ads ? "" : " (no ads: low memory)";
    // Starts from a std::string because two plain literals cannot be added. A whole result reads,
    // for example: "ads on, iad Loaded, rad Loading, appopen NotLoaded, banner Loaded shown, mrec
    // NoInventory".
    s += std::string(", iad ") + StatusName(iAdStatus) + ", rad " + StatusName(rAdStatus) + ", appopen " +
         StatusName(appOpenAdStatus) + ", banner " + StatusName(smallBannerStatus) +
         (isSBannerDisplayed ? " shown" : "") + ", mrec " + StatusName(mediumBannerStatus) +
         (isMBannerDisplayed ? " shown" : "");
    return s;
}

// ------------------------------------------------------------------ initialisation

void AdsManagerWrapper::Initialize() {
    // Logged before any check, so the event counts attempts, including those that stop below.
    Say("QX >> AppLovin:AttemptingInit", Ads_Events::Initializing);
    sr::AdNetwork* net = Net();
    if (!attached_ || !net) return; // no engine: nothing to start
    // No retry is scheduled here: after an offline start, Initialize has to be called again.
    if (!Online()) {
        Say("QX >> AppLovin:NoInternet", Ads_Events::AdapterNotReadyNoInternet);
        return;
    }
    // The key and the test devices go in before InitializeSdk, since the SDK reads them as it
    // starts. Nothing is loaded in this method; that waits for OnSdkInitialized.
    net->SetSdkKey(SdkKey);
    net->SetTestDeviceAdvertisingIdentifiers(TestDevices);
    net->InitializeSdk(sr::BindToComponent(this, &AdsManagerWrapper::OnSdkInitialized));
}

void AdsManagerWrapper::OnSdkInitialized(const sr::AdSdkConfiguration&) {
    sr::AdNetwork* net = Net();
    if (!net) return;
    isAppLovinInitiallized = true;
    Say("QX >> AppLovin:Initialized", Ads_Events::Initialized);
    // One handler serves all five formats; the event it sends tells them apart by ad_format.
    const auto revenue = sr::BindToComponent(this, &AdsManagerWrapper::OnAdRevenuePaid);

    // On a low-memory phone the callbacks of all five formats are still registered, but the load
    // rules turn this request away, as they do the medium banner's and the app-open ad's. Only the
    // rewarded request can go out.
    LoadSmallBanner();
    sr::AdCallbacks banner;
    banner.onLoaded = sr::BindToComponent(this, &AdsManagerWrapper::OnSmallBannerLoaded);
    banner.onLoadFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnSmallBannerLoadFailed);
    banner.onClicked = sr::BindToComponent(this, &AdsManagerWrapper::OnSmallBannerClicked);
    banner.onRevenuePaid = revenue;
    net->SetCallbacks(AdFormat::Banner, banner);

    sr::AdCallbacks mrec;
    mrec.onLoaded = sr::BindToComponent(this, &AdsManagerWrapper::OnMediumBannerLoaded);
    mrec.onLoadFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnMediumBannerLoadFailed);
    mrec.onClicked = sr::BindToComponent(this, &AdsManagerWrapper::OnMediumBannerClicked);
    mrec.onRevenuePaid = revenue;
    net->SetCallbacks(AdFormat::MRec, mrec);
    LoadMediumBanner();

    // Interstitials are requested by the screens that want one, not here.
    sr::AdCallbacks iad;
    iad.onLoaded = sr::BindToComponent(this, &AdsManagerWrapper::OnInterstitialLoaded);
    iad.onLoadFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnInterstitialLoadFailed);
    iad.onDisplayed = sr::BindToComponent(this, &AdsManagerWrapper::OnInterstitialDisplayed);
    iad.onDisplayFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnInterstitialDisplayFailed);
    iad.onClicked = sr::BindToComponent(this, &AdsManagerWrapper::OnInterstitialClicked);
    iad.onHidden = sr::BindToComponent(this, &AdsManagerWrapper::OnInterstitialHidden);
    iad.onRevenuePaid = revenue;
    net->SetCallbacks(AdFormat::Interstitial, iad);

    sr::AdCallbacks rad;
    rad.onLoaded = sr::BindToComponent(this, &AdsManagerWrapper::OnRewardedLoaded);
    rad.onLoadFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnRewardedLoadFailed);
    rad.onDisplayed = sr::BindToComponent(this, &AdsManagerWrapper::OnRewardedDisplayed);
    rad.onDisplayFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnRewardedDisplayFailed);
    rad.onClicked = sr::BindToComponent(this, &AdsManagerWrapper::OnRewardedClicked);
    rad.onHidden = sr::BindToComponent(this, &AdsManagerWrapper::OnRewardedHidden);
    rad.onRevenuePaid = revenue;
    rad.onRewardReceived = sr::BindToComponent(this, &AdsManagerWrapper::OnRewardReceived);
    // Registered before the request below, so its result cannot arrive without a handler.
    net->SetCallbacks(AdFormat::Rewarded, rad);
    LoadRewardedAd();

    sr::AdCallbacks appOpen;
    appOpen.onLoaded = sr::BindToComponent(this, &AdsManagerWrapper::OnAppOpenLoaded);
    appOpen.onLoadFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnAppOpenLoadFailed);
    appOpen.onDisplayed = sr::BindToComponent(this, &AdsManagerWrapper::OnAppOpenDisplayed);
    appOpen.onDisplayFailed = sr::BindToComponent(this, &AdsManagerWrapper::OnAppOpenDisplayFailed);
    appOpen.onClicked = sr::BindToComponent(this, &AdsManagerWrapper::OnAppOpenClicked);
    appOpen.onHidden = sr::BindToComponent(this, &AdsManagerWrapper::OnAppOpenHidden);
    appOpen.onRevenuePaid = revenue;
    // Has to precede LoadAppOpenAd: OnAppOpenLoaded is what puts up the run's first app-open ad,
    // and a result that came before the registration would leave it unshown.
    net->SetCallbacks(AdFormat::AppOpen, appOpen);
    LoadAppOpenAd();
}

// ------------------------------------------------------------------ load rules

void AdsManagerWrapper::LoadSmallBanner() {
    // A request under way or a banner already loaded ends the call. NoInventory passes, so a
    // failed banner can be requested again.
    if (!Live() || smallBannerStatus == Status::Loading) return;
    if (isSmallBannerLoaded || adsStatus != AdType::Ads) return;
    // Set before the network call. If a result came back inside CreateBanner, setting it
    // afterwards would overwrite that result and leave the status at Loading, which blocks further
    // requests. The other four loads keep the same order.
    smallBannerStatus = Status::Loading;
    Say("QX >> AppLovin:smallbanner:LoadRequest", Ads_Events::LoadSmallBanner);
    Net()->CreateBanner(BannerID, sr::AdViewPosition::TopCenter);
    // Turns adaptive sizing off for this unit, so the banner keeps its standard size.
    Net()->SetBannerExtraParameter(BannerID, "adaptive_banner", "false");
}

void AdsManagerWrapper::LoadMediumBanner() {
    if (!Live() || mediumBannerStatus == Status::Loading) return;
    if (isMediumBannerLoaded || adsStatus != AdType::Ads) return;
    mediumBannerStatus = Status::Loading;
    Say("QX >> AppLovin:mediumbanner:LoadRequest", Ads_Events::LoadMediumBanner);
    Net()->CreateMRec(RectBannerID, sr::AdViewPosition::BottomLeft);
}

void AdsManagerWrapper::LoadInterstitial() {
    // Called by ShowInterstitial, by the display-failed callback and by the retry timer. These
    // guards let the calls overlap: while a request runs or an ad is ready, another call does
    // nothing.
    if (!Live() || iAdStatus == Status::Loading) return;
    // Asks the network, not iAdStatus, which still says Loaded after an ad has failed to display.
    // Going by the status would block the replacement.
    if (IsInterstitialAdReady() || adsStatus != AdType::Ads) return;
    iAdStatus = Status::Loading;
    Say("QX >> AppLovin:iad:LoadRequest", Ads_Events::LoadInterstitial);
    Net()->LoadInterstitial(InterID);
}

void AdsManagerWrapper::LoadRewardedAd() {
    // Rewarded videos work on every device, low memory or not.
    if (!Live() || rAdStatus == Status::Loading) return;
    // Also true while rewardedShowPending_ is set. A callback that wants a new video must
    // therefore clear that flag before it calls this method, or the request is silently skipped.
    if (IsRewardedAdReady()) return;
    rAdStatus = Status::Loading;
    Say("QX >> AppLovin:rad:LoadRequest", Ads_Events::LoadRewardedAd);
    Net()->LoadRewardedAd(RewardedID);
}

void AdsManagerWrapper::LoadAppOpenAd() {
    if (!Live() || appOpenAdStatus == Status::Loading) return;
    if (IsAppOpenAdReady() || adsStatus != AdType::Ads) return;
    appOpenAdStatus = Status::Loading;
    Say("QX >> AppLovin:AppOpen:LoadRequest", Ads_Events::AppOpenLoadRequest);
    Net()->LoadAppOpenAd(AppOpenID);
}

bool AdsManagerWrapper::IsInterstitialAdReady() const {
    sr::AdNetwork* net = Net();
    // The network's own answer decides; iAdStatus is not consulted, as it can lag behind.
    return Live() && net && net->IsInterstitialReady(InterID);
}

bool AdsManagerWrapper::IsRewardedAdReady() const {
    // The network hands an ad out when asked to show it; until it is up it
    // still counts as ready here, as a mediation SDK reports it.
    sr::AdNetwork* net = Net();
    // With a show pending, a second press therefore takes the ready branch of ShowRewardedVideo
    // and not the one that drops its callback.
    return Live() && net && (rewardedShowPending_ || net->IsRewardedAdReady(RewardedID));
}

bool AdsManagerWrapper::IsAppOpenAdReady() const {
    sr::AdNetwork* net = Net();
    return Live() && net && net->IsAppOpenAdReady(AppOpenID);
}

// ------------------------------------------------------------------ show operations

void AdsManagerWrapper::ShowInterstitial() {
    if (!Live() || adsStatus != AdType::Ads) return;
    Say("QX >> AppLovin:iad:Showcall", Ads_Events::ShowInterstitialAd);
    if (IsInterstitialAdReady()) {
        Say("QX >> AppLovin:iad:WillDisplay", Ads_Events::InterstitialAdWillDisplay);
        // Raised before the show, because a full-screen ad can pause the app. OnApplicationPause
        // then knows that the coming return is from our own ad. The rewarded and app-open shows do
        // the same.
        ForeGroundedAD = true;
        Net()->ShowInterstitial(InterID);
    } else {
        Say("QX >> AppLovin:iad:NotLoaded", Ads_Events::InterstitialNotLoaded);
        // This call shows nothing; the request is for a later one, since OnInterstitialLoaded does
        // not show the ad by itself.
        LoadInterstitial();
    }
}

void AdsManagerWrapper::ShowRewardedVideo(RewardUserDelegate callback) {
    if (!Live()) return;
    Say("QX >> AppLovin:rad:Showcall", Ads_Events::ShowRewardedAd);
    if (IsRewardedAdReady()) {
        // Kept because the reward comes later, through OnRewardReceived, which has no other way to
        // know who asked. A newer press replaces the older callback, so one video pays one caller.
        NotifyReward = std::move(callback);
        Say("QX >> AppLovin:rad:WillDisplay", Ads_Events::RewardedAdWillDisplay);
        ForeGroundedAD = true;
        // A second press before the video is up keeps the video and takes the
        // new callback; the network is not asked twice.
        if (!rewardedShowPending_) Net()->ShowRewardedAd(RewardedID);
        rewardedShowPending_ = true;
    } else {
        // The player gets nothing for this press; the callback is dropped.
        Say("QX >> AppLovin:rad:NotLoaded", Ads_Events::RewardedAdNotLoaded);
        LoadRewardedAd();
    }
}

void AdsManagerWrapper::ShowAppOpenAdIfReady() {
    if (!Live() || adsStatus != AdType::Ads) return;
    Say("QX >> AppLovin:AppOpen:Showcall", Ads_Events::AppOpenShowCall);
    if (IsAppOpenAdReady()) {
        Say("QX >> AppLovin:AppOpen:WillDisplay", Ads_Events::AppOpenWillDisplay);
        ForeGroundedAD = true;
        Net()->ShowAppOpenAd(AppOpenID);
    } else {
        Say("QX >> AppLovin:AppOpen:NotLoaded", Ads_Events::AppOpenNotLoaded);
        // The ad requested here normally waits for a later return to the app. If firstAppOpenShown
        // is still false, as after a failed first load, OnAppOpenLoaded puts it up as soon as it
        // arrives.
        LoadAppOpenAd();
    }
}

void AdsManagerWrapper::ShowSmallBanner() {
    if (!Live() || adsStatus != AdType::Ads || isSBannerDisplayed) return;
    Net()->HideBanner(BannerID);
    Say("QX >> AppLovin:smallbanner:Showcall", Ads_Events::ShowSmallBanner);
    // A call made too early is not remembered: OnSmallBannerLoaded shows nothing, so the caller
    // has to ask again once the banner is there.
    if (isSmallBannerLoaded) {
        Say("QX >> AppLovin:smallbanner:WillDisplay", Ads_Events::SmallBannerWillDisplay);
        // No display callback is registered for banners, so this flag records our own show and
        // hide calls, not what the network reports.
        isSBannerDisplayed = true;
        Net()->ShowBanner(BannerID);
    } else {
        // Banners are requested once per run and refresh by themselves.
        Say("QX >> AppLovin:smallBanner:NotLoaded", Ads_Events::SmallBannerNotLoaded);
    }
}

void AdsManagerWrapper::ShowMediumBanner() {
    // Works as ShowSmallBanner does, but with its own flags and unit. Neither banner hides the
    // other: one sits at the top centre, the other at the bottom left.
    if (!Live() || adsStatus != AdType::Ads || isMBannerDisplayed) return;
    Net()->HideMRec(RectBannerID);
    Say("QX >> AppLovin:mediumBanner:Showcall", Ads_Events::ShowMediumBanner);
    if (isMediumBannerLoaded) {
        Say("QX >> AppLovin:mediumBanner:WillDisplay", Ads_Events::MediumBannerWillDisplay);
        isMBannerDisplayed = true;
        Net()->ShowMRec(RectBannerID);
    } else {
        Say("QX >> AppLovin:mediumBanner:NotLoaded", Ads_Events::MediumBannerNotLoaded);
    }
}

void AdsManagerWrapper::HideSmallBannerEvent() {
    if (!Live()) return;
    // The event counts only hides of a banner that was up, while the hide call below goes out
    // either way. The loaded flag stays set, so the next show needs no new request.
    if (isSBannerDisplayed) Say("QX >> AppLovin:smallBanner:Hide", Ads_Events::SmallBannerHide);
    isSBannerDisplayed = false;
    Net()->HideBanner(BannerID);
}

void AdsManagerWrapper::HideMediumBanner() {
    if (!Live()) return;
    if (isMBannerDisplayed) Say("QX >> AppLovin:mediumBanner:Hide", Ads_Events::MediumBannerHide);
    // Must be cleared, or ShowMediumBanner would take the banner for shown and return at once.
    isMBannerDisplayed = false;
    Net()->HideMRec(RectBannerID);
}

// ------------------------------------------------------------------ app-open on return

void AdsManagerWrapper::OnApplicationPause(bool paused) {
    // Only the return matters; going into the background does nothing.
    if (paused || !attached_) return;
    // Back from our own ad is not a return from the background. The flag is
    // used up in every scene, the start-up scene too: else the first app-open
    // ad, which goes up there, would swallow the first real return later on.
    const bool fromOwnAd = ForeGroundedAD;
    // Good for one return only. After an interstitial the first return finds true and shows
    // nothing; the next finds false and may bring an app-open ad.
    ForeGroundedAD = false;
    if (sr::SceneManager::GetActiveScene().buildIndex == 0 || fromOwnAd) return;
    ShowAppOpenAdIfReady();
}

// ------------------------------------------------------------------ SDK callbacks: banners

void AdsManagerWrapper::OnSmallBannerLoaded(const std::string&, const sr::AdInfo&) {
    smallBannerStatus = Status::Loaded;
    isSmallBannerLoaded = true;
    smallBannerLoaded = true;
    Say("QX >> AppLovin:smallBanner:Loaded", Ads_Events::SmallBannerLoaded);
}

void AdsManagerWrapper::OnSmallBannerLoadFailed(const std::string&, const sr::AdError&) {
    smallBannerStatus = Status::NoInventory;
    // ShowSmallBanner takes its not-loaded branch until OnSmallBannerLoaded sets this again. No
    // timer is started here, unlike for interstitials and rewarded videos.
    isSmallBannerLoaded = false;
    Say("QX >> AppLovin:smallBanner:NoInventory", Ads_Events::SmallBannerNoInventory);
}

void AdsManagerWrapper::OnSmallBannerClicked(const std::string&, const sr::AdInfo&) {
    Say("QX >> AppLovin:smallBanner:Clicked", Ads_Events::SmallBannerClicked);
}

void AdsManagerWrapper::OnMediumBannerLoaded(const std::string&, const sr::AdInfo&) {
    mediumBannerStatus = Status::Loaded;
    // This flag, not the status, is what ShowMediumBanner and LoadMediumBanner test.
    isMediumBannerLoaded = true;
    Say("QX >> AppLovin:mediumBanner:Loaded", Ads_Events::MediumBannerLoaded);
}

void AdsManagerWrapper::OnMediumBannerLoadFailed(const std::string&, const sr::AdError&) {
    mediumBannerStatus = Status::NoInventory;
    isMediumBannerLoaded = false;
    Say("QX >> AppLovin:mediumBanner:NoInventory", Ads_Events::MediumBannerNoInventory);
}

void AdsManagerWrapper::OnMediumBannerClicked(const std::string&, const sr::AdInfo&) {
    Say("QX >> AppLovin:mediumBanner:Clicked", Ads_Events::MediumBannerClicked);
}

// ------------------------------------------------------------------ SDK callbacks: interstitial

void AdsManagerWrapper::OnInterstitialLoaded(const std::string&, const sr::AdInfo&) {
    // Ends the run of failures: the next one waits 2 seconds again, however long the last wait
    // was.
    retryAttemptIAD = 0;
    iAdStatus = Status::Loaded;
    Say("QX >> AppLovin:iad:Loaded", Ads_Events::InterstitialAdLoaded);
}

void AdsManagerWrapper::OnInterstitialLoadFailed(const std::string&, const sr::AdError&) {
    // Has to leave Loading, or the timed LoadInterstitial below would stop at its first guard and
    // no retry would ever go out.
    iAdStatus = Status::NoInventory;
    // Raised before the delay is worked out: the first failure passes 1 and waits 2 seconds, the
    // fourth waits 16, and from the sixth on it stays at 64.
    ++retryAttemptIAD;
    // The timer is not cancelled when a screen asks sooner. The late call then meets the guards of
    // LoadInterstitial and does nothing if an ad is loading or ready.
    Invoke("LoadInterstitial", RetryDelaySeconds(retryAttemptIAD));
    Say("QX >> AppLovin:iad:NoInventory", Ads_Events::InterstitialAdNoInventory);
}

void AdsManagerWrapper::OnInterstitialDisplayed(const std::string&, const sr::AdInfo&) {
    // The ad is used up once it is on screen, so the status drops back before it closes.
    iAdStatus = Status::NotLoaded;
    Say("QX >> AppLovin:iad:Displayed", Ads_Events::InterstitialAdDisplayed);
}

void AdsManagerWrapper::OnInterstitialDisplayFailed(const std::string&, const sr::AdError&, const sr::AdInfo&) {
    Say("QX >> AppLovin:iad:FailedToShow", Ads_Events::InterstitialAdFailedToShow);
    // Asks for a replacement at once, without the growing delay, which is for failed loads only.
    LoadInterstitial();
}

void AdsManagerWrapper::OnInterstitialClicked(const std::string&, const sr::AdInfo&) {
    Say("QX >> AppLovin:iad:Clicked", Ads_Events::InterstitialAdClicked);
}

void AdsManagerWrapper::OnInterstitialHidden(const std::string&, const sr::AdInfo&) {
    // The next one is asked for by the screen that next wants one.
    iAdStatus = Status::NotLoaded;
    Say("QX >> AppLovin:iad:Closed", Ads_Events::InterstitialAdClosed);
}

// ------------------------------------------------------------------ SDK callbacks: rewarded

void AdsManagerWrapper::OnRewardedLoaded(const std::string&, const sr::AdInfo&) {
    rAdStatus = Status::Loaded;
    retryAttempt = 0;
    Say("QX >> AppLovin:rad:Loaded", Ads_Events::RewardedAdLoaded);
}

void AdsManagerWrapper::OnRewardedLoadFailed(const std::string&, const sr::AdError&) {
    rAdStatus = Status::NoInventory;
    // Counted apart from retryAttemptIAD, so a shortage of interstitials does not slow the
    // rewarded retries.
    ++retryAttempt;
    Invoke("LoadRewardedAd", RetryDelaySeconds(retryAttempt));
    Say("QX >> AppLovin:rad:NoInventory", Ads_Events::RewardedAdNoInventory);
}

void AdsManagerWrapper::OnRewardedDisplayed(const std::string&, const sr::AdInfo&) {
    // The video is up, so readiness is the network's answer alone again.
    rewardedShowPending_ = false;
    rAdStatus = Status::NotLoaded;
    Say("QX >> AppLovin:rad:Displayed", Ads_Events::RewardedAdDisplayed);
}

void AdsManagerWrapper::OnRewardedDisplayFailed(const std::string&, const sr::AdError&, const sr::AdInfo&) {
    // Must come before LoadRewardedAd: with the flag still set, that method would believe a video
    // is ready and request nothing.
    rewardedShowPending_ = false;
    Say("QX >> AppLovin:rad:FailedToShow", Ads_Events::RewardedAdFailedToShow);
    LoadRewardedAd();
}

void AdsManagerWrapper::OnRewardedClicked(const std::string&, const sr::AdInfo&) {
    Say("QX >> AppLovin:rad:Clicked", Ads_Events::RewardedAdClicked);
}

void AdsManagerWrapper::OnRewardedHidden(const std::string&, const sr::AdInfo&) {
    // Cleared here as well, so the load below goes out even if no displayed callback came first.
    // NotifyReward is left alone: a reward that arrives after the close is still paid.
    rewardedShowPending_ = false;
    rAdStatus = Status::NotLoaded;
    Say("QX >> AppLovin:rad:Closed", Ads_Events::RewardedAdClosed);
    // Fetched ahead, unlike interstitials, so that a video can be ready at the next press.
    LoadRewardedAd();
}

void AdsManagerWrapper::OnRewardReceived(const std::string&, const sr::AdReward&, const sr::AdInfo&) {
    // Below, the member is emptied before the delegate runs. A delegate that starts another video
    // can thus store a new callback without having it wiped afterwards.
    Say("QX >> AppLovin:rad:GiveRewardToUser", Ads_Events::RewardedAdReward);
    // Screens bind their delegate to a handle: one that has closed meanwhile
    // is skipped inside the delegate itself. One show pays once: a second
    // reward callback for the same video finds nothing to pay.
    if (RewardUserDelegate pay = std::exchange(NotifyReward, nullptr)) pay();
}

// ------------------------------------------------------------------ SDK callbacks: app-open

void AdsManagerWrapper::OnAppOpenLoaded(const std::string&, const sr::AdInfo&) {
    appOpenAdStatus = Status::Loaded;
    Say("QX >> AppLovin:AppOpen:Loaded", Ads_Events::AppOpenLoaded);
    // The first app-open ad of the run goes up as soon as it is there.
    if (!Constant::firstAppOpenShown) {
        // Set before the attempt, whatever comes of it. OnAppOpenHidden loads the next ad, which
        // ends up here again; without the flag each closed ad would be followed by another.
        Constant::firstAppOpenShown = true;
        ShowAppOpenAdIfReady();
    }
}

void AdsManagerWrapper::OnAppOpenLoadFailed(const std::string&, const sr::AdError&) {
    // No timer retries this format. NoInventory passes the guard of LoadAppOpenAd, so the next
    // ShowAppOpenAdIfReady, such as on a return to the app, requests again.
    appOpenAdStatus = Status::NoInventory;
    Say("QX >> AppLovin:AppOpen:NoInventory", Ads_Events::AppOpenNoInventory);
}

void AdsManagerWrapper::OnAppOpenDisplayed(const std::string&, const sr::AdInfo&) {
    appOpenAdStatus = Status::NotLoaded;
    Say("QX >> AppLovin:AppOpen:Displayed", Ads_Events::AppOpenDisplayed);
}

void AdsManagerWrapper::OnAppOpenDisplayFailed(const std::string&, const sr::AdError&, const sr::AdInfo&) {
    Say("QX >> AppLovin:AppOpen:FailedToShow", Ads_Events::AppOpenFailedToShow);
}

void AdsManagerWrapper::OnAppOpenClicked(const std::string&, const sr::AdInfo&) {
    Say("QX >> AppLovin:AppOpen:Clicked", Ads_Events::AppOpenClicked);
}

void AdsManagerWrapper::OnAppOpenHidden(const std::string&, const sr::AdInfo&) {
    appOpenAdStatus = Status::NotLoaded;
    Say("QX >> AppLovin:AppOpen:Closed", Ads_Events::AppOpenClosed);
    // Keeps an ad in stock for the next return; by now firstAppOpenShown keeps OnAppOpenLoaded
    // from showing it at once.
    LoadAppOpenAd();
}

// ------------------------------------------------------------------ revenue

void AdsManagerWrapper::OnAdRevenuePaid(const std::string&, const sr::AdInfo& info) {
    // Sent once for each revenue callback, with no line from Say. The currency is fixed because
    // the AppLovin SDK reports revenue in US dollars.
    Constant::LogGatedEvent("ad_impression", {
                                             {"ad_platform", "AppLovin"},
                                             {"ad_source", info.networkName},
                                             {"ad_unit_name", info.adUnitId},
                                             {"ad_format", info.adFormat},
                                             {"value", info.revenue},
                                             {"currency", "USD"},
                                         });
}
