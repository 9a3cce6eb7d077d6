// LocalAdNetwork: the ad network of every build here, standing in for a real
// mediation SDK closely enough that every path of the game's ad manager runs,
// in the window and headless. Owned by SdkRuntime; game code reaches it as an
// AdNetwork through Sdk::Ads(); tests and scripts use Get() for the controls
// at the bottom (the overlay's buttons as functions, settings, counters).
//
// How it behaves (settings: AdSettings, Config/ads.json and the command line):
//  - Initialisation takes initSeconds. An empty SDK key, or one that differs
//    from the account's, still initialises but reports no success and every
//    load then fails with InvalidSdkKey.
//  - A load takes a latency drawn from [latencyMin, latencyMax] on the loop's
//    unscaled clock, then fails with NetworkError (loadFailureRate) or NoFill
//    (1 - the format's fill), or loads. Offline (--offline, or the device not
//    reachable) every load fails with NoNetwork after latencyMin. Every roll
//    uses sr::Random, drawn when the request is made, so a seeded run replays.
//  - Show fails with DisplayFailed at displayFailureRate (the ad is used up),
//    NotReady without a loaded ad, AlreadyShowing while another one is up.
//  - A full-screen ad opens on the next frame: the game is suspended
//    (Engine::SetSuspended) and gets application pause(true), then the ad's
//    displayed and revenue paid callbacks. It runs on the unscaled clock times
//    the "ads-speed" factor. The close button works after the format's
//    closableAfter (interstitial: 5 s); a rewarded ad pays (reward received)
//    when it has run its duration (15 s) and pays nothing if closed before.
//    Closing resumes the game, sends pause(false), then hidden. Headless, an ad
//    closes by itself at the end of its duration, or a rewarded one at half of
//    it with "ads-skip-rewarded" (no reward).
//  - Banners and medium rectangles load when created and reload every
//    bannerRefreshSeconds, reporting loaded or load failed each time. Shown with
//    content they are drawn at their position marked "AD", and each new content
//    shown pays revenue once. Tapping one sends clicked.
//  - Revenue: networkName, the unit id, the format label and a random value in
//    the format's revenue range, in US dollars.
// Nothing here logs an SDK key, unit id or test device.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdNetwork.hpp"
#include "platform/sdk/AdSettings.hpp"

namespace sr {

class SdkRuntime;
class OverlayPainter;
struct OverlayInput;

class LocalAdNetwork : public AdNetwork {
public:
    explicit LocalAdNetwork(SdkRuntime& runtime);
    ~LocalAdNetwork() override;

    // The current engine's local network (whatever Sdk::Ads() returns).
    static LocalAdNetwork& Get();

    // --- AdNetwork ---
    void SetSdkKey(const std::string& sdkKey) override;
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) override;
    void InitializeSdk(AdInitializedCallback onInitialized) override;
    bool IsInitialized() const override { return initialized_; }
    void SetCallbacks(AdFormat format, AdCallbacks callbacks) override;
    bool IsShowingFullscreenAd() const override { return showing_.has_value(); }

    // --- Controls for tests, scripts and the overlay ---
    const AdSettings& settings() const { return settings_; }
    // Replaces the settings (fill, latency, rates, durations ...) from now on.
    void Configure(const AdSettings& settings) { settings_ = settings; }

    // The close button: false when no ad is up or it cannot be closed yet.
    bool CloseAd();
    // A tap on the full-screen ad itself: false when none is up.
    bool ClickAd();
    // A tap on a shown banner or medium rectangle: false when it is not drawn.
    bool ClickAdView(const std::string& adUnitId);

    struct FullscreenView {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        double elapsed = 0.0;       // seconds of the ad so far (speed applied)
        double duration = 0.0;
        double closableAfter = 0.0;
        bool open = false;          // false on the frame between Show and opening
        bool rewardSent = false;
    };
    std::optional<FullscreenView> fullscreen() const;
    // Shown and holding an ad: what the window draws.
    bool IsAdViewDrawn(const std::string& adUnitId) const;
    int loadRequests(AdFormat format) const { return loadRequests_[size_t(format)]; }
    int showRequests(AdFormat format) const { return showRequests_[size_t(format)]; }
    // The callbacks the game set for a format: tests replay them late, twice
    // or out of order, as a misbehaving SDK would.
    const AdCallbacks& callbacks(AdFormat format) const { return Callbacks(format); }
    // Rewarded videos watched to the end (each sends reward received once).
    int rewardsSent() const { return rewardsSent_; }
    const std::vector<std::string>& testDevices() const { return testDevices_; }

    // --- For SdkRuntime and SdkOverlay ---
    // True while a full-screen ad is open and so takes all input.
    bool TakesAllInput() const { return showing_ && showing_->view.open; }
    // Handles taps; true when the input was the ad's (and must be swallowed).
    bool HandleFullscreenInput(const OverlayInput& input);
    bool HandleAdViewInput(const OverlayInput& input);
    // Runs a showing ad on for `unscaledDt` seconds of the loop.
    void Advance(double unscaledDt);
    void DrawAdViews(OverlayPainter& painter) const;
    void DrawFullscreen(OverlayPainter& painter) const;

protected:
    void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
    void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetAdViewVisible(AdFormat format, const std::string& adUnitId, bool visible) override;
    void DestroyAdView(AdFormat format, const std::string& adUnitId) override;
    void LoadFullscreen(AdFormat format, const std::string& adUnitId) override;
    bool IsFullscreenReady(AdFormat format, const std::string& adUnitId) const override;
    void ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement) override;

private:
    // The outcome of one ad request, decided when it is made.
    struct LoadOutcome {
        double delay = 0.0;
        AdError error; // code None: loaded
    };
    struct AdView {
        AdFormat format = AdFormat::Banner;
        AdViewPosition position = AdViewPosition::TopCenter;
        bool adaptive = false;
        bool visible = false;
        bool hasContent = false;
        bool impressionPaid = false;
        uint64_t life = 0; // this creation; a destroyed view's pending loads see another
    };
    struct FullscreenUnit {
        AdFormat format = AdFormat::Interstitial;
        enum class State { Empty, Loading, Ready } state = State::Empty;
        uint64_t request = 0; // the load under way
    };
    struct Showing {
        FullscreenView view;
        AdInfo info;
        bool closeRequested = false;
    };

    LoadOutcome RollLoad(AdFormat format, const std::string& adUnitId);
    bool Offline() const;
    AdInfo MakeInfo(AdFormat format, const std::string& adUnitId, const std::string& placement) const;
    double RollRevenue(AdFormat format) const;
    void StartViewLoad(const std::string& adUnitId);
    void PayViewImpression(const std::string& adUnitId);
    void PostDisplayFailed(AdFormat format, const std::string& adUnitId, AdErrorCode code, const std::string& message,
                           const std::string& placement);
    void Open();
    void Close();
    const AdCallbacks& Callbacks(AdFormat format) const { return callbacks_[size_t(format)]; }

    SdkRuntime& runtime_;
    AdSettings settings_;
    std::string sdkKey_;
    std::vector<std::string> testDevices_;
    bool initStarted_ = false;
    bool initialized_ = false;
    bool keyAccepted_ = false;
    std::array<AdCallbacks, kAdFormatCount> callbacks_{};
    std::map<std::string, AdView> views_;
    std::map<std::string, FullscreenUnit> units_;
    std::optional<Showing> showing_;
    bool suspendedGame_ = false;
    uint64_t nextId_ = 0;
    std::array<int, kAdFormatCount> loadRequests_{};
    std::array<int, kAdFormatCount> showRequests_{};
    int rewardsSent_ = 0;
};

} // namespace sr
