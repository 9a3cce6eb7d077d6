#include "services/AdsLogsHelper.hpp"

#include <array>

#include "core/Constants.hpp"
#include "platform/engine/Log.hpp"

namespace {

// Indexed by code. Null: the code has no event. Two codes share
// "AppLovin_iad_NotLoaded" (interstitial and rewarded not ready), and the small
// banner's will-display name has three l's: the dashboards count them so.
constexpr std::array<const char*, kAdsEventCount> kEventNames{
    "AppLovin_Initializing",              // 0  Initializing
    "AppLovin_Initialized",               // 1  Initialized
    "AppLovin_iAd_Request",               // 2  LoadInterstitial
    "AppLovin_rAd_Request",               // 3  LoadRewardedAd
    "AppLovin_iAd_Loaded",                // 4  InterstitialAdLoaded
    "AppLovin_rAd_Loaded",                // 5  RewardedAdLoaded
    "AppLovin_iAd_ShowCall",              // 6  ShowInterstitialAd
    "AppLovin_rAd_ShowCall",              // 7  ShowRewardedAd
    "AppLovin_iAd_WillDisplay",           // 8  InterstitialAdWillDisplay
    "AppLovin_rAd_WillDisplay",           // 9  RewardedAdWillDisplay
    "AppLovin_smalllBanner_WillDisplay",  // 10 SmallBannerWillDisplay
    "AppLovin_mediumBanner_WillDisplay",  // 11 MediumBannerWillDisplay
    "AppLovin_iAd_Displayed",             // 12 InterstitialAdDisplayed
    "AppLovin_rAd_Displayed",             // 13 RewardedAdDisplayed
    "AppLovin_iAd_NoInventory",           // 14 InterstitialAdNoInventory
    "AppLovin_rAd_NoInventory",           // 15 RewardedAdNoInventory
    "AppLovin_rAd_Started",               // 16 RewardedAdStarted
    "AppLovin_rAd_Reward",                // 17 RewardedAdReward
    "AppLovin_iAd_Clicked",               // 18 InterstitialAdClicked
    "AppLovin_rAd_Clicked",               // 19 RewardedAdClicked
    "AppLovin_iAd_Closed",                // 20 InterstitialAdClosed
    "AppLovin_rAd_Closed",                // 21 RewardedAdClosed
    nullptr,                              // 22 RewardedInterstitialAdClosed
    "AppLovin_Adapters_Initialized",      // 23 AdaptersInitialized
    "AppLovin_NotInitialized",            // 24 AdaptersNotInitialized
    "AppLovin_SB_Request",                // 25 LoadSmallBanner
    "AppLovin_AB_Request",                // 26 LoadSmallAdaptiveBanner
    "AppLovin_MB_Request",                // 27 LoadMediumBanner
    "AppLovin_SB_ShowCall",               // 28 ShowSmallBanner
    "AppLovin_AB_ShowCall",               // 29 ShowSmallAdaptiveBanner
    "AppLovin_MB_ShowCall",               // 30 ShowMediumBanner
    "AppLovin_SB_Loaded",                 // 31 SmallBannerLoaded
    "AppLovin_AB_Loaded",                 // 32 SmallAdaptiveBannerLoaded
    "AppLovin_MB_Loaded",                 // 33 MediumBannerLoaded
    "AppLovin_SB_NoInventory",            // 34 SmallBannerNoInventory
    "AppLovin_AB_NoInventory",            // 35 SmallAdaptiveBannerNoInventory
    "AppLovin_MB_NoInventory",            // 36 MediumBannerNoInventory
    "AppLovin_SB_Displayed",              // 37 SmallBannerDisplayed
    "AppLovin_AB_Displayed",              // 38 SmallAdaptiveBannerDisplayed
    "AppLovin_MB_Displayed",              // 39 MediumBannerDisplayed
    nullptr,                              // 40 SmallBannerClicked
    nullptr,                              // 41 SmallAdaptiveBannerClicked
    nullptr,                              // 42 MediumBannerClicked
    nullptr,                              // 43 SmallBannerClosed
    nullptr,                              // 44 SmallAdaptiveBannerClosed
    nullptr,                              // 45 MediumBannerClosed
    nullptr,                              // 46 SmallBannerOflline
    nullptr,                              // 47 InterstialOffline (a debug line instead)
    nullptr,                              // 48 RewardOFline
    "AppLovin_NotReadyNoInternet",        // 49 AdapterNotReadyNoInternet
    "AppLovin_OfflineInit",               // 50 offlineInit
    "AppLovin_iAd_RewardFailedToShow",    // 51 InterstitialAdFailedToShow
    "AppLovin_rAd_RewardFailedToShow",    // 52 RewardedAdFailedToShow
    "AppLovin_iad_NotLoaded",             // 53 InterstitialNotLoaded
    "AppLovin_iad_NotLoaded",             // 54 RewardedAdNotLoaded
    "AppLovin_smallBanner_NotLoaded",     // 55 SmallBannerNotLoaded
    "AppLovin_mediumBanner_NotLoaded",    // 56 MediumBannerNotLoaded
    "AppLovin_SB_Hide",                   // 57 SmallBannerHide
    "AppLovin_MB_Hide",                   // 58 MediumBannerHide
    "AppLovin_AppOpen_LoadRequest",       // 59 AppOpenLoadRequest
    "AppLovin_AppOpen_Loaded",            // 60 AppOpenLoaded
    "AppLovin_AppOpen_NotLoaded",         // 61 AppOpenNotLoaded
    "AppLovin_AppOpen_Closed",            // 62 AppOpenClosed
    "AppLovin_AppOpen_ShowCall",          // 63 AppOpenShowCall
    "AppLovin_AppOpen_NoInventory",       // 64 AppOpenNoInventory
    "AppLovin_AppOpen_Displayed",         // 65 AppOpenDisplayed
    "AppLovin_AppOpen_Clicked",           // 66 AppOpenClicked
    "AppLovin_AppOpen_FailedToShow",      // 67 AppOpenFailedToShow
    "AppLovin_AppOpen_WillDisplay",       // 68 AppOpenWillDisplay
};

} // namespace

const char* AdsLogsHelper::EventName(Ads_Events code) {
    const int i = static_cast<int>(code);
    if (i < 0 || i >= kAdsEventCount) return nullptr;
    return kEventNames[size_t(i)];
}

void AdsLogsHelper::Logs(Ads_Events code) {
    if (code == Ads_Events::InterstialOffline) {
        sr::Log::Info("QX >> AppLovin_iad_ShowCall_Offline");
        return;
    }
    if (const char* name = EventName(code)) LogEvent(name);
}

void AdsLogsHelper::LogEvent(const std::string& name) { Constant::LogDesignEvent(name); }
