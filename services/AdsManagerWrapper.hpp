// AdsManagerWrapper: the game's ad manager, one instance for the whole run,
// reached through Instance(). This version is inert: it has the interface the
// game calls and shows nothing, so every path runs where no ad network is set up.
#pragma once

#include <functional>

class AdsManagerWrapper {
public:
    using RewardUserDelegate = std::function<void()>;

    static AdsManagerWrapper& Instance();

    bool smallBannerLoaded = false;
    bool SmallBannerDisplayed = false;
    bool initialized = false;

    void Initialize() { initialized = true; }
    void ShowSmallBanner() {}
    void HideSmallBanner() {}
    void ShowMediumBanner() {}
    void HideMediumBanner() {}
    void ShowInterstitial() { ++interstitialRequests; }
    void ShowRewardedVideo(RewardUserDelegate) {}

    int interstitialRequests = 0; // for tests
};
