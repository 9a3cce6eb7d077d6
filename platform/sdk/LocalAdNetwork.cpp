/*
 * Simulates an ad network with random draws, delayed jobs and a clock of its own. A load decides
 * its outcome at once in RollLoad and reports it from a job posted on runtime_, which first checks
 * that the view or request it belongs to is still current. A full-screen ad goes from
 * LoadFullscreen to ShowFullscreen, which fills showing_; a posted Open then pauses the game,
 * Advance runs the ad and sends the reward, and Close resumes the game. Banners live in views_ and
 * keep reloading until destroyed. Ad callbacks are looked up when the job runs, not when it is
 * posted.
 */
#include "platform/sdk/LocalAdNetwork.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Random.hpp"
#include "platform/sdk/OverlayLayout.hpp"
#include "platform/sdk/OverlayPainter.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace sr {
namespace {

// One draw from sr::Random whatever the rate, so the stream of draws does not
// depend on the settings.
bool Chance(double rate) {
    // The roll comes before the test of the rate, since a short-circuit at 1.0 would skip a draw
    // and shift those after it. The separate test for 1.0 makes such a rate certain even if the
    // roll comes out as exactly 1.
    const float roll = Random::value();
    return rate >= 1.0 || double(roll) < rate;
}

const char* FullscreenTitle(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::AppOpen: return "App-open ad";
    default: return "Ad";
    }
}

const Color kAdBadge{1.f, 0.78f, 0.1f, 1.f};
const Color kDark{0.08f, 0.1f, 0.14f, 1.f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};
const Color kGrey{0.55f, 0.58f, 0.62f, 1.f};

} // namespace

LocalAdNetwork::LocalAdNetwork(SdkRuntime& runtime) : runtime_(runtime), settings_(AdSettings::Load()) {}

// Only an open ad has sent pause(true), so one still waiting for Open needs no pause(false).
LocalAdNetwork::~LocalAdNetwork() {
    // An engine torn down under an open ad (a test ending, the game quitting)
    // must not leave the application marked as paused for the next one.
    if (showing_ && showing_->view.open) Application::NotifyPause(false);
}

LocalAdNetwork& LocalAdNetwork::Get() { return SdkRuntime::Get().ads(); }

// ------------------------------------------------------------------ set-up

void LocalAdNetwork::SetSdkKey(const std::string& sdkKey) { sdkKey_ = sdkKey; }

void LocalAdNetwork::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) { testDevices_ = ids; }

// The key is judged on the first call only, so a key set later changes nothing. Each call still
// gets its callback: after the full initSeconds while set-up is pending, with no delay once it is
// done.
void LocalAdNetwork::InitializeSdk(AdInitializedCallback onInitialized) {
    if (!initStarted_) {
        initStarted_ = true;
        if (sdkKey_.empty()) {
            // An empty key is refused even when the settings name no account key; with none named,
            // any other key passes.
            Log::Warning("ad SDK: initialised without an SDK key; no ad will load");
        } else if (!settings_.sdkKey.empty() && sdkKey_ != settings_.sdkKey) {
            Log::Warning("ad SDK: the SDK key is not the account's (Config/ads.json); no ad will load");
        } else {
            keyAccepted_ = true;
        }
    }
    const double delay = initialized_ ? 0.0 : settings_.initSeconds;
    // The job holds a plain this pointer, so it must not run after this object is gone. The same
    // goes for the other jobs posted here.
    runtime_.Post(delay, [this, cb = std::move(onInitialized)] {
        initialized_ = true;
        if (cb) cb(AdSdkConfiguration{keyAccepted_});
    });
}

void LocalAdNetwork::SetCallbacks(AdFormat format, AdCallbacks callbacks) {
    callbacks_[size_t(format)] = std::move(callbacks);
}

bool LocalAdNetwork::Offline() const {
    return settings_.offline || Application::internetReachability() == NetworkReachability::NotReachable;
}

// Checks the causes of failure in order and reports the first that applies, so an uninitialised
// SDK hides a wrong unit id, and a wrong id hides being offline. The random draws happen only when
// none of these applies.
LocalAdNetwork::LoadOutcome LocalAdNetwork::RollLoad(AdFormat format, const std::string& adUnitId) {
    LoadOutcome out;
    AdFormat owner = format;
    if (!initialized_) {
        out.error = {AdErrorCode::NotInitialized, "the SDK has not finished initialising"};
    } else if (!keyAccepted_) {
        // FindUnit reports through owner which format the id belongs to; a banner id used for an
        // interstitial is therefore refused like an unknown one.
        out.error = {AdErrorCode::InvalidSdkKey, "the SDK key is not valid"};
    } else if (!settings_.FindUnit(adUnitId, owner) || owner != format) {
        out.delay = settings_.latencyMin;
        out.error = {AdErrorCode::InvalidAdUnit, std::string("no ") + AdFormatKey(format) + " ad unit has this id"};
    } else if (Offline()) {
        out.delay = settings_.latencyMin;
        out.error = {AdErrorCode::NoNetwork, "no internet connection"};
    } else {
        // Drawn in a fixed order, all three every time.
        out.delay = double(Random::Range(float(settings_.latencyMin), float(settings_.latencyMax)));
        const bool lost = Chance(settings_.loadFailureRate);
        // A lost request wins over an unfilled one. With a failure rate of 0.1 and a fill of 0.9,
        // about 10% of requests end in NetworkError, 0.9 x 0.1 = 9% in NoFill, and 81% load.
        const bool filled = Chance(settings_.Format(format).fill);
        if (lost) out.error = {AdErrorCode::NetworkError, "the ad request failed on its way"};
        else if (!filled) out.error = {AdErrorCode::NoFill, "no ad to show for this request"};
    }
    return out;
}

// Sets no revenue; only the paths that report a payment add it to their own copy.
AdInfo LocalAdNetwork::MakeInfo(AdFormat format, const std::string& adUnitId, const std::string& placement) const {
    AdInfo info;
    info.adUnitId = adUnitId;
    info.format = format;
    info.adFormat = AdFormatLabel(format);
    info.networkName = settings_.networkName;
    info.placement = placement;
    return info;
}

double LocalAdNetwork::RollRevenue(AdFormat format) const {
    const AdFormatSettings& f = settings_.Format(format);
    return double(Random::Range(float(f.revenueMin), float(f.revenueMax)));
}

// ------------------------------------------------------------------ banners and medium rectangles

void LocalAdNetwork::CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
    // Full-screen formats are kept in units_ and have no view, so such a call does nothing.
    if (IsFullscreen(format)) return;
    auto it = views_.find(adUnitId);
    if (it != views_.end()) {
        // A second creation moves the view; it keeps its content.
        it->second.position = position;
        return;
    }
    AdView view;
    view.format = format;
    view.position = position;
    // Taken from the counter shared with full-screen requests, so a view recreated under the same
    // id gets a new number, and jobs of the old one give up.
    view.life = ++nextId_;
    views_.emplace(adUnitId, view);
    StartViewLoad(adUnitId);
}

// Starts one load and, when it ends, books the next, so the cycle lasts the load's delay plus
// bannerRefreshSeconds: with 0.5 s and 30 s, a new request every 30.5 s. Each round counts in
// loadRequests_. The cycle stops when the view is gone or its life number differs.
void LocalAdNetwork::StartViewLoad(const std::string& adUnitId) {
    auto it = views_.find(adUnitId);
    if (it == views_.end()) return;
    const AdFormat format = it->second.format;
    const uint64_t life = it->second.life;
    ++loadRequests_[size_t(format)];
    const LoadOutcome outcome = RollLoad(format, adUnitId);
    runtime_.Post(outcome.delay, [this, adUnitId, life, format, outcome] {
        auto v = views_.find(adUnitId);
        if (v == views_.end() || v->second.life != life) return; // destroyed meanwhile
        const bool loaded = outcome.error.code == AdErrorCode::None;
        // A failed refresh takes the earlier ad away too: the view stays in views_ but is neither
        // drawn nor clickable until a later load succeeds. Clearing impressionPaid lets the new
        // content pay once.
        v->second.hasContent = loaded;
        v->second.impressionPaid = false;
        // The network refreshes the view whatever came of this load.
        runtime_.Post(settings_.bannerRefreshSeconds, [this, adUnitId, life] {
            auto again = views_.find(adUnitId);
            if (again != views_.end() && again->second.life == life) StartViewLoad(adUnitId);
        });
        // The refresh is booked before the game is called, as a handler may destroy the view and
        // leave v dangling. Each handler is copied before its call, so one that replaces the
        // callbacks does not destroy the function it is running in. PayViewImpression looks the
        // view up again for the same reason.
        const AdCallbacks& cb = Callbacks(format);
        if (loaded) {
            if (auto onLoaded = cb.onLoaded) onLoaded(adUnitId, MakeInfo(format, adUnitId, ""));
            PayViewImpression(adUnitId);
        } else if (auto onFailed = cb.onLoadFailed) {
            onFailed(adUnitId, outcome.error);
        }
    });
}

// Pays at most once for each loaded content, and only while it is visible. It is called both when
// content arrives and when the view is shown, because either can come last. Hiding and showing the
// same content again pays nothing, since impressionPaid stays set.
void LocalAdNetwork::PayViewImpression(const std::string& adUnitId) {
    auto it = views_.find(adUnitId);
    if (it == views_.end() || !it->second.visible || !it->second.hasContent || it->second.impressionPaid) return;
    it->second.impressionPaid = true;
    const AdFormat format = it->second.format;
    AdInfo info = MakeInfo(format, adUnitId, "");
    info.revenue = RollRevenue(format);
    runtime_.Post(0.0, [this, adUnitId, format, info] {
        if (auto onPaid = Callbacks(format).onRevenuePaid) onPaid(adUnitId, info);
    });
}

void LocalAdNetwork::SetAdViewExtraParameter(AdFormat, const std::string& adUnitId, const std::string& key,
                                             const std::string& value) {
    auto it = views_.find(adUnitId);
    if (it == views_.end()) {
        Log::Warning("ad SDK: extra parameter \"" + key + "\" set on a banner that was not created; it is ignored");
        return;
    }
    if (key == "adaptive_banner") it->second.adaptive = value == "true";
}

void LocalAdNetwork::SetAdViewVisible(AdFormat format, const std::string& adUnitId, bool visible) {
    auto it = views_.find(adUnitId);
    if (it == views_.end()) {
        Log::Warning(std::string("ad SDK: ") + (visible ? "show" : "hide") + " of a " + AdFormatKey(format) +
                     " that was not created; it is ignored");
        return;
    }
    it->second.visible = visible;
    if (visible) PayViewImpression(adUnitId);
}

void LocalAdNetwork::DestroyAdView(AdFormat, const std::string& adUnitId) { views_.erase(adUnitId); }

bool LocalAdNetwork::IsAdViewDrawn(const std::string& adUnitId) const {
    auto it = views_.find(adUnitId);
    return it != views_.end() && it->second.visible && it->second.hasContent;
}

// Posts the click instead of calling the game directly, so HandleAdViewInput can call this while
// walking views_ without a handler erasing an entry under it.
bool LocalAdNetwork::ClickAdView(const std::string& adUnitId) {
    if (!IsAdViewDrawn(adUnitId)) return false;
    const AdFormat format = views_.at(adUnitId).format;
    runtime_.Post(0.0, [this, adUnitId, format] {
        if (auto onClicked = Callbacks(format).onClicked) onClicked(adUnitId, MakeInfo(format, adUnitId, ""));
    });
    return true;
}

// ------------------------------------------------------------------ full-screen ads

void LocalAdNetwork::LoadFullscreen(AdFormat format, const std::string& adUnitId) {
    FullscreenUnit& unit = units_[adUnitId];
    // Ignored calls get no callback of their own and are not counted: the load under way reports
    // once, and a ready ad reports nothing more.
    if (unit.state != FullscreenUnit::State::Empty) return; // one request at a time; a ready ad stays
    unit.format = format;
    unit.state = FullscreenUnit::State::Loading;
    unit.request = ++nextId_;
    ++loadRequests_[size_t(format)];
    const LoadOutcome outcome = RollLoad(format, adUnitId);
    runtime_.Post(outcome.delay, [this, adUnitId, format, request = unit.request, outcome] {
        auto it = units_.find(adUnitId);
        if (it == units_.end() || it->second.request != request) return;
        const bool loaded = outcome.error.code == AdErrorCode::None;
        // The state is settled before the game hears of it, so a handler that asks for another
        // load straight after a failure finds the unit Empty and the request goes through.
        it->second.state = loaded ? FullscreenUnit::State::Ready : FullscreenUnit::State::Empty;
        const AdCallbacks& cb = Callbacks(format);
        if (loaded) {
            if (auto onLoaded = cb.onLoaded) onLoaded(adUnitId, MakeInfo(format, adUnitId, ""));
        } else if (auto onFailed = cb.onLoadFailed) {
            onFailed(adUnitId, outcome.error);
        }
    });
}

// The format must match as well as the id, so an ad loaded as rewarded is not ready as an
// interstitial.
bool LocalAdNetwork::IsFullscreenReady(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it != units_.end() && it->second.format == format && it->second.state == FullscreenUnit::State::Ready;
}

void LocalAdNetwork::PostDisplayFailed(AdFormat format, const std::string& adUnitId, AdErrorCode code,
                                       const std::string& message, const std::string& placement) {
    AdInfo info = MakeInfo(format, adUnitId, placement);
    runtime_.Post(0.0, [this, format, adUnitId, error = AdError{code, message}, info] {
        if (auto onFailed = Callbacks(format).onDisplayFailed) onFailed(adUnitId, error, info);
    });
}

// Refuses in a fixed order: not initialised, another ad up, nothing loaded, then the random
// display failure. The first three leave a loaded ad in place for a later try. Each call counts in
// showRequests_, refused or not.
void LocalAdNetwork::ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    ++showRequests_[size_t(format)];
    if (!initialized_) {
        return PostDisplayFailed(format, adUnitId, AdErrorCode::NotInitialized, "the SDK has not finished initialising",
                                 placement);
    }
    if (showing_) {
        return PostDisplayFailed(format, adUnitId, AdErrorCode::AlreadyShowing, "another ad is being shown", placement);
    }
    if (!IsFullscreenReady(format, adUnitId)) {
        return PostDisplayFailed(format, adUnitId, AdErrorCode::NotReady, "no ad is loaded", placement);
    }
    units_[adUnitId].state = FullscreenUnit::State::Empty; // this ad is used up, shown or not
    if (Chance(settings_.displayFailureRate)) {
        return PostDisplayFailed(format, adUnitId, AdErrorCode::DisplayFailed, "the ad could not be presented",
                                 placement);
    }
    const AdFormatSettings& f = settings_.Format(format);
    Showing s;
    s.view.format = format;
    s.view.adUnitId = adUnitId;
    s.view.duration = f.duration;
    // Keeps the close button usable by the end of the ad: with closableAfter 20 and a duration of
    // 15, it works at 15. Both times are copied into the view, so Configure does not alter an ad
    // already showing, whereas speed and skipRewarded are read afresh on each step.
    s.view.closableAfter = std::min(f.closableAfter, f.duration);
    s.info = MakeInfo(format, adUnitId, placement);
    // Set here and not in Open, so a second show before the ad opens already gets AlreadyShowing.
    showing_ = s;
    runtime_.Post(0.0, [this] { Open(); });
}

void LocalAdNetwork::Open() {
    if (!showing_ || showing_->view.open) return;
    showing_->view.open = true;
    // As on a phone: the ad covers the game, which stops until it closes.
    if (Engine* engine = Engine::Current(); engine && !engine->suspended()) {
        engine->SetSuspended(true);
        suspendedGame_ = true;
    }
    Application::NotifyPause(true);
    if (!showing_) return; // a pause handler closed it at once
    // Copies, because the handlers below run game code and must not depend on showing_ staying as
    // it is.
    const AdFormat format = showing_->view.format;
    const std::string unit = showing_->view.adUnitId;
    const AdInfo info = showing_->info;
    if (auto onDisplayed = Callbacks(format).onDisplayed) onDisplayed(unit, info);
    AdInfo paid = info;
    paid.revenue = RollRevenue(format);
    if (auto onPaid = Callbacks(format).onRevenuePaid) onPaid(unit, paid);
}

bool LocalAdNetwork::CloseAd() {
    if (!showing_ || !showing_->view.open) return false;
    // Elapsed time is a sum of frame steps and can end just under its target: ten steps of 0.1 add
    // up to 0.9999999999999999. The small margin lets the button work on that frame, and the other
    // time checks use the same one.
    if (showing_->view.elapsed + 1e-9 < showing_->view.closableAfter) return false;
    // Only marks the wish to close; the next Advance does it, after the step in which a reward may
    // still fall due.
    showing_->closeRequested = true;
    return true;
}

bool LocalAdNetwork::ClickAd() {
    if (!showing_ || !showing_->view.open) return false;
    const AdFormat format = showing_->view.format;
    runtime_.Post(0.0, [this, format, unit = showing_->view.adUnitId, info = showing_->info] {
        if (auto onClicked = Callbacks(format).onClicked) onClicked(unit, info);
    });
    return true;
}

std::optional<LocalAdNetwork::FullscreenView> LocalAdNetwork::fullscreen() const {
    if (!showing_) return std::nullopt;
    return showing_->view;
}

// Runs one step: adds the time, sends a due reward, decides whether a headless ad ends, and closes
// last. A rewarded ad of 15 s sends its reward on the step that reaches 15 and closes on the one
// after. At speed 10, a step of 0.1 s counts as 1 s of the ad.
void LocalAdNetwork::Advance(double unscaledDt) {
    if (!showing_ || !showing_->view.open) return;
    FullscreenView& v = showing_->view;
    // The scaled step may jump past several marks at once. One that passes the duration still
    // earns the reward, even if a close was requested before it.
    v.elapsed += unscaledDt * settings_.speed;
    bool rewardedNow = false;
    if (v.format == AdFormat::Rewarded && !v.rewardSent && v.elapsed + 1e-9 >= v.duration) {
        v.rewardSent = true;
        ++rewardsSent_;
        rewardedNow = true;
        const AdReward reward = settings_.Format(AdFormat::Rewarded).reward;
        runtime_.Post(0.0, [this, unit = v.adUnitId, reward, info = showing_->info] {
            if (auto onReward = Callbacks(AdFormat::Rewarded).onRewardReceived) onReward(unit, reward, info);
        });
    }
    if (Application::isHeadless() && !showing_->closeRequested) {
        // Nobody is there to press close: the ad ends by itself.
        double closeAt = v.duration;
        // With a duration of 15 and closableAfter 5, the skip ends the ad at max(5, 7.5) = 7.5,
        // before the reward; with closableAfter 10 it ends at 10. An ad closable only at its end
        // cannot be skipped and runs in full.
        if (v.format == AdFormat::Rewarded && settings_.skipRewarded && v.closableAfter < v.duration)
            closeAt = std::max(v.closableAfter, v.duration * 0.5);
        if (v.elapsed + 1e-9 >= closeAt) showing_->closeRequested = true;
    }
    // The reward is handed over while the ad is still up, as a phone does, so
    // the game's resume (and its save) comes after it: close on the next frame.
    if (showing_->closeRequested && !rewardedNow) Close();
}

void LocalAdNetwork::Close() {
    if (!showing_) return;
    // These copies are taken before the reset because the hidden callback still needs them. The
    // reset comes before the pause notice, so a handler that asks finds no ad showing and may show
    // the next one.
    const AdFormat format = showing_->view.format;
    const std::string unit = showing_->view.adUnitId;
    const AdInfo info = showing_->info;
    showing_.reset();
    if (suspendedGame_) {
        // The engine runs again before the game is told so, the reverse of the order in Open.
        if (Engine* engine = Engine::Current()) engine->SetSuspended(false);
        suspendedGame_ = false;
    }
    Application::NotifyPause(false);
    runtime_.Post(0.0, [this, format, unit, info] {
        if (auto onHidden = Callbacks(format).onHidden) onHidden(unit, info);
    });
}

// ------------------------------------------------------------------ input and drawing

bool LocalAdNetwork::HandleFullscreenInput(const OverlayInput& input) {
    if (!TakesAllInput()) return false;
    const OverlayRect close = OverlayLayout::FullscreenClose();
    for (const Vec2& tap : input.taps) {
        if (close.Contains(tap)) CloseAd();
        else ClickAd();
    }
    if (input.back) CloseAd();
    // A pointer that is down without completing a tap is swallowed as well, so the game underneath
    // does not see it.
    return input.anyPointer;
}

bool LocalAdNetwork::HandleAdViewInput(const OverlayInput& input) {
    bool taken = false;
    for (const Vec2& tap : input.taps) {
        for (const auto& [unit, view] : views_) {
            if (!view.visible || !view.hasContent) continue;
            // Uses the same layout call as DrawAdViews, and the two must stay alike or taps would
            // miss what is on screen. The break gives each tap to one view at most, the first
            // match in order of unit id.
            if (OverlayLayout::AdView(view.format, view.position, view.adaptive).Contains(tap)) {
                ClickAdView(unit);
                taken = true;
                break;
            }
        }
    }
    return taken;
}

void LocalAdNetwork::DrawAdViews(OverlayPainter& p) const {
    const float dp = OverlayLayout::Dp();
    for (const auto& [unit, view] : views_) {
        if (!view.visible || !view.hasContent) continue;
        const OverlayRect r = OverlayLayout::AdView(view.format, view.position, view.adaptive);
        p.Fill(r, Color{0.93f, 0.94f, 0.96f, 1.f});
        p.Fill({r.x, r.y + r.h - 2.f * dp, r.w, 2.f * dp}, kGrey);
        const OverlayRect badge{r.x + 4.f * dp, r.y + 4.f * dp, 26.f * dp, 16.f * dp};
        p.Fill(badge, kAdBadge);
        p.Text("AD", badge, 12.f * dp, kDark);
        const OverlayRect body{r.x + 34.f * dp, r.y, r.w - 38.f * dp, r.h};
        p.Text(view.format == AdFormat::MRec ? "Test ad - medium rectangle" : "Test ad - banner", body, 14.f * dp,
               kDark);
    }
}

void LocalAdNetwork::DrawFullscreen(OverlayPainter& p) const {
    if (!showing_ || !showing_->view.open) return;
    const FullscreenView& v = showing_->view;
    const float dp = OverlayLayout::Dp();
    const OverlayRect win = OverlayLayout::Window();
    p.Fill(win, kDark);
    const OverlayRect badge{12.f * dp, 12.f * dp, 34.f * dp, 20.f * dp};
    p.Fill(badge, kAdBadge);
    p.Text("AD", badge, 14.f * dp, kDark);
    const OverlayRect title{0.f, win.h * 0.5f - 40.f * dp, win.w, 40.f * dp};
    p.Text(FullscreenTitle(v.format), title, 30.f * dp, kWhite);
    p.Text("Test ad from " + settings_.networkName, {0.f, win.h * 0.5f + 4.f * dp, win.w, 24.f * dp}, 16.f * dp,
           kGrey);
    if (v.format == AdFormat::Rewarded) {
        // Rounds up, so 12.3 s into a 15 s ad the line says 3, and it does not reach 0 while time
        // is left. The max covers a last step that runs past the duration.
        const int left = int(std::ceil(std::max(0.0, v.duration - v.elapsed)));
        const std::string line = v.rewardSent ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
        p.Text(line, {0.f, 12.f * dp, win.w, 24.f * dp}, 18.f * dp, kAdBadge);
    }
    const OverlayRect close = OverlayLayout::FullscreenClose();
    // The same test as in CloseAd, so the X appears exactly when the button starts to work; until
    // then the box counts down the whole seconds left.
    if (v.elapsed + 1e-9 >= v.closableAfter) {
        p.Fill(close, Color{1.f, 1.f, 1.f, 0.9f});
        p.Text("X", close, 22.f * dp, kDark);
    } else {
        p.Fill(close, Color{1.f, 1.f, 1.f, 0.25f});
        p.Text(std::to_string(int(std::ceil(v.closableAfter - v.elapsed))), close, 18.f * dp, kWhite);
    }
}

} // namespace sr
