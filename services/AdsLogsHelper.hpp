// AdsLogsHelper: turns the ad manager's diagnostic codes into analytics event
// names. The names are what the dashboards count ads by, so the table in
// AdsLogsHelper.cpp is fixed: change a name and last month's charts break.
// Called by AdsManagerWrapper for every load request, load result, show call,
// display, click, close and reward. Events go out through
// Constant::LogDesignEvent, so nothing is sent (or logged) before the
// analytics SDK reports ready. Not for: the ad revenue event (the ad manager
// sends "ad_impression" itself, with parameters).
#pragma once

#include <string>

// The diagnostic codes, numbered as the dashboards know them. Some exist only
// for the table (adaptive banners, offline variants): no step raises them.
enum class Ads_Events : int {
    Initializing = 0,
    Initialized = 1,
    LoadInterstitial = 2,
    LoadRewardedAd = 3,
    InterstitialAdLoaded = 4,
    RewardedAdLoaded = 5,
    ShowInterstitialAd = 6,
    ShowRewardedAd = 7,
    InterstitialAdWillDisplay = 8,
    RewardedAdWillDisplay = 9,
    SmallBannerWillDisplay = 10,
    MediumBannerWillDisplay = 11,
    InterstitialAdDisplayed = 12,
    RewardedAdDisplayed = 13,
    InterstitialAdNoInventory = 14,
    RewardedAdNoInventory = 15,
    RewardedAdStarted = 16,
    RewardedAdReward = 17,
    InterstitialAdClicked = 18,
    RewardedAdClicked = 19,
    InterstitialAdClosed = 20,
    RewardedAdClosed = 21,
    RewardedInterstitialAdClosed = 22,
    AdaptersInitialized = 23,
    AdaptersNotInitialized = 24,
    LoadSmallBanner = 25,
    LoadSmallAdaptiveBanner = 26,
    LoadMediumBanner = 27,
    ShowSmallBanner = 28,
    ShowSmallAdaptiveBanner = 29,
    ShowMediumBanner = 30,
    SmallBannerLoaded = 31,
    SmallAdaptiveBannerLoaded = 32,
    MediumBannerLoaded = 33,
    SmallBannerNoInventory = 34,
    SmallAdaptiveBannerNoInventory = 35,
    MediumBannerNoInventory = 36,
    SmallBannerDisplayed = 37,
    SmallAdaptiveBannerDisplayed = 38,
    MediumBannerDisplayed = 39,
    SmallBannerClicked = 40,
    SmallAdaptiveBannerClicked = 41,
    MediumBannerClicked = 42,
    SmallBannerClosed = 43,
    SmallAdaptiveBannerClosed = 44,
    MediumBannerClosed = 45,
    SmallBannerOflline = 46,
    InterstialOffline = 47,
    RewardOFline = 48,
    AdapterNotReadyNoInternet = 49,
    offlineInit = 50,
    InterstitialAdFailedToShow = 51,
    RewardedAdFailedToShow = 52,
    InterstitialNotLoaded = 53,
    RewardedAdNotLoaded = 54,
    SmallBannerNotLoaded = 55,
    MediumBannerNotLoaded = 56,
    SmallBannerHide = 57,
    MediumBannerHide = 58,
    AppOpenLoadRequest = 59,
    AppOpenLoaded = 60,
    AppOpenNotLoaded = 61,
    AppOpenClosed = 62,
    AppOpenShowCall = 63,
    AppOpenNoInventory = 64,
    AppOpenDisplayed = 65,
    AppOpenClicked = 66,
    AppOpenFailedToShow = 67,
    AppOpenWillDisplay = 68,
};

inline constexpr int kAdsEventCount = 69;

class AdsLogsHelper {
public:
    // One code: its event (when it has a name), or for the interstitial's
    // offline show call a debug line only. Unnamed and unknown codes do nothing.
    static void Logs(Ads_Events code);
    // One event by name, through the analytics-ready gate.
    static void LogEvent(const std::string& name);

    // The event name of a code; null for codes without one (and unknown ones).
    static const char* EventName(Ads_Events code);
};
