// AdNetwork: the ad mediation SDK as the game sees it: set-up (SDK key, test
// devices, initialisation), banners and medium rectangles created at a screen
// position and shown or hidden, and interstitial, rewarded and app-open ads
// loaded, asked for readiness and shown, each by ad unit id. The game's ad
// manager is its one caller; it reaches the current network through
// Sdk::Ads() (Sdk.hpp). LocalAdNetwork is the implementation every build here
// uses; a phone build can provide a real mediation SDK behind this interface.
//
// Rules every implementation keeps:
//  - Every callback runs on the main thread, from the engine loop, and never
//    inside the call that caused it: Load, Show and friends return first.
//  - Callbacks carry value data (unit ids, AdInfo, AdError, AdReward), never
//    pointers. A component that registers callbacks binds them with
//    BindToComponent (SdkCallback.hpp) so that none reaches it once destroyed.
//  - A full-screen ad covers the whole window and suspends the game: the game
//    gets application pause(true) when it opens and pause(false) when it closes.
//  - A rewarded ad sends "reward received" only when it ran to its end;
//    closing it earlier sends "hidden" and nothing else.
//  - Banners have no displayed or hidden callbacks; they report loaded or load
//    failed at creation and at every refresh, clicks and revenue.
// Not for: deciding when to show ads (the game's ad manager does), analytics
// (AnalyticsSdk), consent (ConsentSdk).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sr {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };
inline constexpr int kAdFormatCount = 5;

// The format label the network reports in AdInfo: "BANNER", "MREC", "INTER",
// "REWARDED", "APPOPEN".
const char* AdFormatLabel(AdFormat format);
// The key of the format in Config/ads.json: "banner", "mrec", "interstitial",
// "rewarded", "appOpen".
const char* AdFormatKey(AdFormat format);
bool IsFullscreen(AdFormat format);

// Where a banner or medium rectangle sits in the window.
enum class AdViewPosition {
    TopLeft, TopCenter, TopRight, CenterLeft, Centered, CenterRight, BottomLeft, BottomCenter, BottomRight
};

enum class AdErrorCode : int {
    None = 0,
    NoFill = 1,         // the network had no ad for this request
    NoNetwork = 2,      // the device has no internet connection
    NetworkError = 3,   // the request failed on its way
    NotInitialized = 4, // asked before the SDK reported initialisation
    InvalidAdUnit = 5,  // an ad unit id the account does not know
    NotReady = 6,       // shown with no ad loaded
    AlreadyShowing = 7, // another full-screen ad is up
    DisplayFailed = 8,  // the ad could not be presented
    InvalidSdkKey = 9,  // initialised with a key the account does not know
};

struct AdError {
    AdErrorCode code = AdErrorCode::None;
    std::string message;
    int Code() const { return int(code); }
};

// What the network knows of one ad. A copy: keep it as long as you like.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Banner;
    std::string adFormat;    // AdFormatLabel(format)
    std::string networkName; // the network that served the ad ("" before one did)
    std::string placement;   // what the game passed to Show ("" for none)
    double revenue = 0.0;    // US dollars of this impression; 0 until it is paid
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct AdSdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

using AdInfoCallback = std::function<void(const std::string& adUnitId, const AdInfo& info)>;
using AdLoadFailedCallback = std::function<void(const std::string& adUnitId, const AdError& error)>;
using AdDisplayFailedCallback =
    std::function<void(const std::string& adUnitId, const AdError& error, const AdInfo& info)>;
using AdRewardCallback = std::function<void(const std::string& adUnitId, const AdReward& reward, const AdInfo& info)>;
using AdInitializedCallback = std::function<void(const AdSdkConfiguration& configuration)>;

// The callbacks of one ad format; empty ones are skipped.
struct AdCallbacks {
    AdInfoCallback onLoaded;
    AdLoadFailedCallback onLoadFailed;
    AdInfoCallback onDisplayed;            // full-screen only
    AdDisplayFailedCallback onDisplayFailed; // full-screen only
    AdInfoCallback onClicked;
    AdInfoCallback onHidden;               // full-screen only
    AdInfoCallback onRevenuePaid;          // after each impression; info.revenue is set
    AdRewardCallback onRewardReceived;     // rewarded only
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // --- Set-up, before InitializeSdk ---
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Advertising ids of devices that get test ads.
    virtual void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) = 0;
    // Starts the SDK; `onInitialized` runs once it is ready (on the loop).
    virtual void InitializeSdk(AdInitializedCallback onInitialized) = 0;
    virtual bool IsInitialized() const = 0;

    // Replaces the callbacks of one format.
    virtual void SetCallbacks(AdFormat format, AdCallbacks callbacks) = 0;

    // --- Banners (AdFormat::Banner) and medium rectangles (AdFormat::MRec) ---
    // Creating one starts its first load; the SDK refreshes it afterwards.
    void CreateBanner(const std::string& adUnitId, AdViewPosition position) {
        CreateAdView(AdFormat::Banner, adUnitId, position);
    }
    // Extra parameters by name; the local network knows "adaptive_banner"
    // ("true": the banner spans the window's width).
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
        SetAdViewExtraParameter(AdFormat::Banner, adUnitId, key, value);
    }
    void ShowBanner(const std::string& adUnitId) { SetAdViewVisible(AdFormat::Banner, adUnitId, true); }
    void HideBanner(const std::string& adUnitId) { SetAdViewVisible(AdFormat::Banner, adUnitId, false); }
    void DestroyBanner(const std::string& adUnitId) { DestroyAdView(AdFormat::Banner, adUnitId); }
    void CreateMRec(const std::string& adUnitId, AdViewPosition position) {
        CreateAdView(AdFormat::MRec, adUnitId, position);
    }
    void ShowMRec(const std::string& adUnitId) { SetAdViewVisible(AdFormat::MRec, adUnitId, true); }
    void HideMRec(const std::string& adUnitId) { SetAdViewVisible(AdFormat::MRec, adUnitId, false); }
    void DestroyMRec(const std::string& adUnitId) { DestroyAdView(AdFormat::MRec, adUnitId); }

    // --- Full-screen ads ---
    // Load: one request at a time per unit; a load while one is under way or an
    // ad is ready does nothing. Ready: an ad is loaded and not yet shown.
    // Show: takes the ready ad (readiness ends at once) and puts it up on the
    // next frame; `placement` comes back in AdInfo.
    void LoadInterstitial(const std::string& adUnitId) { LoadFullscreen(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const {
        return IsFullscreenReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") {
        ShowFullscreen(AdFormat::Interstitial, adUnitId, placement);
    }
    void LoadRewardedAd(const std::string& adUnitId) { LoadFullscreen(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const {
        return IsFullscreenReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "") {
        ShowFullscreen(AdFormat::Rewarded, adUnitId, placement);
    }
    void LoadAppOpenAd(const std::string& adUnitId) { LoadFullscreen(AdFormat::AppOpen, adUnitId); }
    bool IsAppOpenAdReady(const std::string& adUnitId) const {
        return IsFullscreenReady(AdFormat::AppOpen, adUnitId);
    }
    void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = "") {
        ShowFullscreen(AdFormat::AppOpen, adUnitId, placement);
    }

    // True while a full-screen ad covers the game.
    virtual bool IsShowingFullscreenAd() const = 0;

protected:
    virtual void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetAdViewVisible(AdFormat format, const std::string& adUnitId, bool visible) = 0;
    virtual void DestroyAdView(AdFormat format, const std::string& adUnitId) = 0;
    virtual void LoadFullscreen(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsFullscreenReady(AdFormat format, const std::string& adUnitId) const = 0;
    virtual void ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement) = 0;
};

} // namespace sr
