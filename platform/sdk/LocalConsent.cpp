/*
 * Takes the player through a consent form in steps that build on each other.
 * RequestConsentInfoUpdate sets updated_, LoadConsentForm needs that and records a form id in
 * loadedForms_, and ShowConsentForm uses the id up and fills showing_. AnswerConsent and
 * DismissConsentForm both end in CloseForm. Callbacks are run from tasks posted to the SdkRuntime,
 * and the delayed tasks compare epoch_ with the value they captured, because a Reset may have come
 * in between.
 */
#include "platform/sdk/LocalConsent.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/sdk/OverlayLayout.hpp"
#include "platform/sdk/OverlayPainter.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace sr {
namespace {

// 64-bit FNV-1a: xor a byte in, then multiply, wrapping modulo 2^64. Reading the text as unsigned
// char keeps bytes above 0x7F from sign-extending into the high bits of h. The basis is a
// parameter so that DeviceHashedId can get two different halves from one id.
uint64_t Fnv1a(const std::string& text, uint64_t basis) {
    uint64_t h = basis;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

const Color kDim{0.f, 0.f, 0.f, 0.6f};
const Color kPanel{1.f, 1.f, 1.f, 1.f};
const Color kInk{0.1f, 0.12f, 0.16f, 1.f};
const Color kAccept{0.12f, 0.42f, 0.86f, 1.f};
const Color kDecline{0.86f, 0.88f, 0.9f, 1.f};

} // namespace

std::string ConsentError::ToString() const {
    switch (errorCode) {
    case ConsentErrorCode::Internal: return "Internal";
    case ConsentErrorCode::Network: return "Network";
    case ConsentErrorCode::InvalidOperation: return "InvalidOperation";
    }
    return "Unknown";
}

LocalConsent::LocalConsent(SdkRuntime& runtime) : runtime_(runtime), settings_(ConsentSettings::Load()) {}

LocalConsent& LocalConsent::Get() { return SdkRuntime::Get().consent(); }

std::string LocalConsent::DeviceHashedId() {
    // A stable 128-bit digest of the device id, written as the service writes
    // hashed ids: 8-4-4-4-12 upper-case hex.
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    const uint64_t a = Fnv1a(id, 0xcbf29ce484222325ull);
    const uint64_t b = Fnv1a(id + "#consent", 0x84222325cbf29ce4ull);
    char buf[40];
    // The first three groups use up the 64 bits of a (32, 16, 16) and the last two those of b (16,
    // 48). That makes 36 characters and the terminator, which fit buf.
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%04X-%012llX", unsigned(a >> 32), unsigned((a >> 16) & 0xffff),
                  unsigned(a & 0xffff), unsigned(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffull));
    return buf;
}

std::optional<bool> LocalConsent::StoredAnswer() {
    // HasKey tells a player who never answered from one who declined, since both would read as 0.
    if (!PlayerPrefs::HasKey(kAnswerKey)) return std::nullopt;
    return PlayerPrefs::GetInt(kAnswerKey, 0) != 0;
}

bool LocalConsent::Offline() const {
    return LaunchOptions::Has("offline") ||
           Application::internetReachability() == NetworkReachability::NotReachable;
}

ConsentStatus LocalConsent::GetConsentStatus() const {
    const bool answered = StoredAnswer().has_value();
    if (!updated_) return answered ? ConsentStatus::Obtained : ConsentStatus::Unknown;
    // Outside the EEA a stored answer plays no part in the status.
    if (!inEea_) return ConsentStatus::NotRequired;
    return answered ? ConsentStatus::Obtained : ConsentStatus::Required;
}

void LocalConsent::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                            ConsentUpdateCallback onUpdated) {
    const uint64_t epoch = epoch_;
    if (Offline()) {
        // A failed update leaves updated_ and the result of an earlier update as they were.
        runtime_.Post(settings_.latencySeconds, [cb = std::move(onUpdated)] {
            if (cb) cb(ConsentError{ConsentErrorCode::Network, "no internet connection"});
        });
        return;
    }
    // Debug settings count only on the devices the request names.
    bool inEea = settings_.inEea;
    const ConsentDebugSettings& debug = parameters.consentDebugSettings;
    const auto& ids = debug.testDeviceHashedIds;
    // A debug geography that is neither Disabled nor EEA places a listed device outside the EEA,
    // even when the settings say inside.
    if (debug.debugGeography != DebugGeography::Disabled &&
        std::find(ids.begin(), ids.end(), DeviceHashedId()) != ids.end()) {
        inEea = debug.debugGeography == DebugGeography::EEA;
    }
    // The geography and this flag are fixed when the request is made, so a Configure call during
    // the latency affects later requests only.
    const bool formAvailable = settings_.formAvailable;
    runtime_.Post(settings_.latencySeconds, [this, epoch, inEea, formAvailable, cb = std::move(onUpdated)] {
        // After a Reset the callback still runs, but the state stays as Reset left it.
        if (epoch == epoch_) {
            updated_ = true;
            inEea_ = inEea;
            formAvailable_ = formAvailable;
        }
        if (cb) cb(std::nullopt);
    });
}

void LocalConsent::LoadConsentForm(ConsentFormLoadCallback onLoaded) {
    std::optional<ConsentError> error;
    // The first failing check names the error: with no update and no network the caller gets
    // InvalidOperation, not Network.
    if (!updated_) error = ConsentError{ConsentErrorCode::InvalidOperation, "the consent information was not updated"};
    else if (!formAvailable_) error = ConsentError{ConsentErrorCode::InvalidOperation, "no consent form is available"};
    else if (Offline()) error = ConsentError{ConsentErrorCode::Network, "no internet connection"};
    if (error) {
        runtime_.Post(0.0, [cb = std::move(onLoaded), e = *error] {
            if (cb) cb(ConsentForm{}, e);
        });
        return;
    }
    // Ids start at 1 and Reset does not restart the counter, so an id from before a Reset cannot
    // match a form loaded later.
    const uint64_t id = ++nextForm_;
    const uint64_t epoch = epoch_;
    runtime_.Post(settings_.latencySeconds, [this, id, epoch, cb = std::move(onLoaded)] {
        if (epoch != epoch_) {
            if (cb) cb(ConsentForm{}, ConsentError{ConsentErrorCode::Internal, "the consent information was reset"});
            return;
        }
        loadedForms_.insert(id);
        if (cb) cb(ConsentForm{id}, std::nullopt);
    });
}

void LocalConsent::ShowConsentForm(ConsentForm form, ConsentFormDismissedCallback onDismissed) {
    std::optional<ConsentError> error;
    // Tests showing_ rather than IsFormShowing, so a form whose opening task is still pending also
    // blocks a second one.
    if (showing_) error = ConsentError{ConsentErrorCode::InvalidOperation, "a consent form is already shown"};
    else if (!form || !loadedForms_.count(form.id))
        error = ConsentError{ConsentErrorCode::InvalidOperation, "this consent form was never loaded or is used up"};
    if (error) {
        runtime_.Post(0.0, [cb = std::move(onDismissed), e = *error] {
            if (cb) cb(e);
        });
        return;
    }
    loadedForms_.erase(form.id);
    // The form starts with open false and a posted task opens it. Until then IsFormShowing is
    // false, so the form is not drawn, takes no input and cannot be answered.
    showing_ = Showing{form.id, std::move(onDismissed), false};
    ++formsShown_;
    runtime_.Post(0.0, [this, id = form.id] {
        // The id check keeps a task from opening any form but its own.
        if (showing_ && showing_->form == id) showing_->open = true;
    });
}

void LocalConsent::CloseForm() {
    // Needs showing_ to hold a value, which both callers ensure through IsFormShowing. The
    // callback is moved out before reset destroys the struct that owns it.
    ConsentFormDismissedCallback cb = std::move(showing_->onDismissed);
    showing_.reset();
    runtime_.Post(0.0, [cb = std::move(cb)] {
        if (cb) cb(std::nullopt);
    });
}

bool LocalConsent::AnswerConsent(bool consent) {
    if (!IsFormShowing()) return false;
    // Stored before CloseForm posts the callback, so a callback that asks for the status finds the
    // new answer.
    PlayerPrefs::SetInt(kAnswerKey, consent ? 1 : 0);
    PlayerPrefs::Save();
    CloseForm();
    return true;
}

bool LocalConsent::DismissConsentForm() {
    if (!IsFormShowing()) return false;
    CloseForm();
    return true;
}

void LocalConsent::Reset() {
    PlayerPrefs::DeleteKey(kAnswerKey);
    PlayerPrefs::Save();
    ++epoch_;
    updated_ = false;
    inEea_ = false;
    formAvailable_ = false;
    loadedForms_.clear();
}

bool LocalConsent::HandleInput(const OverlayInput& input) {
    if (!IsFormShowing()) return false;
    for (const Vec2& tap : input.taps) {
        if (OverlayLayout::ConsentButton(true).Contains(tap)) AnswerConsent(true);
        else if (OverlayLayout::ConsentButton(false).Contains(tap)) AnswerConsent(false);
        // The first tap on a button decides, and the frame's remaining taps are skipped.
        if (!IsFormShowing()) break;
    }
    // Taps come first, so an answer wins over Escape in the same frame; the dismissal then finds
    // no form and does nothing.
    if (input.back) DismissConsentForm();
    // True for a pointer anywhere in the window, not just on the panel, and also in the frame that
    // closed the form.
    return input.anyPointer;
}

void LocalConsent::Draw(OverlayPainter& p) const {
    if (!IsFormShowing()) return;
    const float dp = OverlayLayout::Dp();
    p.Fill(OverlayLayout::Window(), kDim);
    const OverlayRect panel = OverlayLayout::ConsentPanel();
    p.Fill(panel, kPanel);
    // Text boxes leave this much free on either side: 308 dp remain of a 340 dp panel.
    const float pad = 16.f * dp;
    p.Text("Your privacy", {panel.x + pad, panel.y + pad, panel.w - 2.f * pad, 30.f * dp}, 24.f * dp, kInk);
    p.Text("May we use your data to show you ads", {panel.x + pad, panel.y + 62.f * dp, panel.w - 2.f * pad, 22.f * dp},
           15.f * dp, kInk);
    p.Text("that suit you better?", {panel.x + pad, panel.y + 86.f * dp, panel.w - 2.f * pad, 22.f * dp}, 15.f * dp,
           kInk);
    p.Text("You can change your choice in Settings.",
           {panel.x + pad, panel.y + 116.f * dp, panel.w - 2.f * pad, 18.f * dp}, 12.f * dp,
           Color{0.4f, 0.42f, 0.46f, 1.f});
    const OverlayRect yes = OverlayLayout::ConsentButton(true);
    const OverlayRect no = OverlayLayout::ConsentButton(false);
    p.Fill(yes, kAccept);
    p.Text("Consent", yes, 16.f * dp, kPanel);
    p.Fill(no, kDecline);
    p.Text("Do not consent", no, 16.f * dp, kInk);
}

} // namespace sr
