// AdsManagerWrapper: the single owner of all advertising. It wraps the ad
// mediation SDK (sr::AdNetwork, reached through sr::Sdk::Ads()) and adds the
// game's policy on top: which devices get ads at all (memory gating), when each
// of the five placements is requested, how failed loads are retried, when an
// app-open ad goes up, how a rewarded video hands its reward back to the screen
// that asked for it, and the diagnostic line and event (AdsLogsHelper) of every
// step. Everyone reaches it through Instance(); every rewarded button, the flow
// manager, the loading screens and the dialogs call it.
//
// Lifetime. It is a component on a persistent object of its own, one per run:
// the first Instance() of a run creates the object "AdsManagerWrapper" (kept
// across scene loads), or a copy placed on the start-up object takes the role
// when it wakes first. A second one destroys itself at once. Each run starts
// from fresh state (the statics below included). Being a component gives it
// what it needs from the engine: application pause/resume (the app-open rule),
// timed calls for the retries, and handles, so SDK callbacks bound to it
// (BindToComponent) never reach a destroyed manager. With no engine at all
// (plain unit tests) Instance() returns an inert manager whose every operation
// does nothing.
//
// Settings: the SDK key, the five ad unit ids and the test devices come from
// resources/Config/ads.json (sr::AdSettings). They are never logged.
//
// Nearly everything is inert until the SDK reports that it is initialised, and
// stays so for the whole run when the device was offline at Initialize().
// Rewarded callbacks: the delegate passed to ShowRewardedVideo runs only when
// the SDK reports the reward of the video shown for it; a later request
// replaces it (also a second press before the video is up), and a request
// that finds no video ready drops it.
// App-open on return: every return from the background outside the start-up
// scene shows a ready app-open ad, except the return from the manager's own
// full-screen ad (ForeGroundedAD), which is used up wherever it happens. Screens bind
// it with sr::BindToComponent so a reward that arrives after they closed does
// not reach them.
// Not for: consent (GDPRConsentMessage), cross-promotion (AdIconHandler).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/sdk/AdNetwork.hpp"
#include "services/AdsLogsHelper.hpp"

class AdsManagerWrapper : public sr::Component {
    SR_CLASS(AdsManagerWrapper, sr::Component)
public:
    enum class AdType { NOAds = 0, Ads = 1 };
    enum class AdLoadingStatus { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };
    using RewardUserDelegate = std::function<void()>;

    // The one live ad manager of this run (created on first use).
    static AdsManagerWrapper& Instance();

    // --- State. Read it freely; only the manager writes it (but the two
    // public flags at the end, which the flow manager and main menu set). ---
    // Ads: banners, interstitials and app-open ads may show; NOAds on
    // low-memory devices (rewarded videos work either way).
    static inline AdType adsStatus = AdType::Ads;
    std::string SdkKey;
    std::string InterID, RewardedID, BannerID, RectBannerID, AppOpenID;
    std::vector<std::string> TestDevices;
    static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus appOpenAdStatus = AdLoadingStatus::NotLoaded;
    int retryAttemptIAD = 0; // failed interstitial loads in a row
    int retryAttempt = 0;    // failed rewarded loads in a row
    bool isAppLovinInitiallized = false;
    bool isSBannerDisplayed = false;
    bool isMBannerDisplayed = false;
    bool isSmallBannerLoaded = false;
    bool isMediumBannerLoaded = false;
    // Set when the manager itself puts a full-screen ad up, so the return from
    // it is not taken for a return from the background.
    bool ForeGroundedAD = false;
    static inline RewardUserDelegate NotifyReward;
    bool smallBannerLoaded = false;
    bool SmallBannerDisplayed = false;

    // --- Operations the game calls ---
    // Starts the SDK when the device is online; offline, ads stay off for the run.
    void Initialize();
    // Shows a rewarded video when one is ready; `callback` runs when the SDK
    // reports its reward. Without a ready video nothing is granted and one is
    // requested.
    void ShowRewardedVideo(RewardUserDelegate callback);
    // Shows an interstitial when one is ready, else requests one.
    void ShowInterstitial();
    void LoadInterstitial();
    void LoadRewardedAd();
    void ShowSmallBanner();
    void HideSmallBannerEvent();
    void HideSmallBanner() { HideSmallBannerEvent(); } // the same, by its older name
    void ShowMediumBanner();
    void HideMediumBanner();
    // Shows an app-open ad when one is ready, else requests one.
    void ShowAppOpenAdIfReady();

    bool IsInterstitialAdReady() const;
    bool IsRewardedAdReady() const;
    bool IsAppOpenAdReady() const;
    bool IsSmallBannerReady() const { return isSmallBannerLoaded; }
    bool IsMediumBannerReady() const { return isMediumBannerLoaded; }

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    std::string DebugText() const override;

    static void Describe(sr::ClassBuilder<AdsManagerWrapper>& c);

private:
    void LoadSmallBanner();
    void LoadMediumBanner();
    void LoadAppOpenAd();
    bool Live() const { return isAppLovinInitiallized && attached_; }

    void OnSdkInitialized(const sr::AdSdkConfiguration& configuration);
    void OnAdRevenuePaid(const std::string& adUnitId, const sr::AdInfo& info);

    void OnSmallBannerLoaded(const std::string& adUnitId, const sr::AdInfo& info);
    void OnSmallBannerLoadFailed(const std::string& adUnitId, const sr::AdError& error);
    void OnSmallBannerClicked(const std::string& adUnitId, const sr::AdInfo& info);
    void OnMediumBannerLoaded(const std::string& adUnitId, const sr::AdInfo& info);
    void OnMediumBannerLoadFailed(const std::string& adUnitId, const sr::AdError& error);
    void OnMediumBannerClicked(const std::string& adUnitId, const sr::AdInfo& info);

    void OnInterstitialLoaded(const std::string& adUnitId, const sr::AdInfo& info);
    void OnInterstitialLoadFailed(const std::string& adUnitId, const sr::AdError& error);
    void OnInterstitialDisplayed(const std::string& adUnitId, const sr::AdInfo& info);
    void OnInterstitialDisplayFailed(const std::string& adUnitId, const sr::AdError& error, const sr::AdInfo& info);
    void OnInterstitialClicked(const std::string& adUnitId, const sr::AdInfo& info);
    void OnInterstitialHidden(const std::string& adUnitId, const sr::AdInfo& info);

    void OnRewardedLoaded(const std::string& adUnitId, const sr::AdInfo& info);
    void OnRewardedLoadFailed(const std::string& adUnitId, const sr::AdError& error);
    void OnRewardedDisplayed(const std::string& adUnitId, const sr::AdInfo& info);
    void OnRewardedDisplayFailed(const std::string& adUnitId, const sr::AdError& error, const sr::AdInfo& info);
    void OnRewardedClicked(const std::string& adUnitId, const sr::AdInfo& info);
    void OnRewardedHidden(const std::string& adUnitId, const sr::AdInfo& info);
    void OnRewardReceived(const std::string& adUnitId, const sr::AdReward& reward, const sr::AdInfo& info);

    void OnAppOpenLoaded(const std::string& adUnitId, const sr::AdInfo& info);
    void OnAppOpenLoadFailed(const std::string& adUnitId, const sr::AdError& error);
    void OnAppOpenDisplayed(const std::string& adUnitId, const sr::AdInfo& info);
    void OnAppOpenDisplayFailed(const std::string& adUnitId, const sr::AdError& error, const sr::AdInfo& info);
    void OnAppOpenClicked(const std::string& adUnitId, const sr::AdInfo& info);
    void OnAppOpenHidden(const std::string& adUnitId, const sr::AdInfo& info);

    bool attached_ = false;            // woken on an object as this run's manager
    bool rewardedShowPending_ = false; // asked the network to show a video that is not up yet
};
