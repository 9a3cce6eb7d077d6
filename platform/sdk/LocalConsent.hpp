// LocalConsent: the consent service of every build here. Owned by SdkRuntime;
// game code reaches it as a ConsentSdk through Sdk::Consent(); tests and
// scripts use Get() for the form's buttons as functions and the settings.
//
// How it behaves (settings: ConsentSettings, Config/consent.json and
// --consent-geo):
//  - An update takes latencySeconds and places the device inside or outside
//    the EEA: the request's debug geography when the request lists this
//    device (DeviceHashedId) among its test devices, else the configured
//    geography. Offline it fails with a Network error.
//  - Status: Unknown (0) before an update; outside the EEA NotRequired (1);
//    inside it Required (2) until the player answers, then Obtained (3). The
//    answer survives runs, so before the first update of a later run the status
//    reads Obtained.
//  - A form is available after an update when formAvailable is set; loading
//    one takes latencySeconds and gives a form id that can be shown once.
//  - A shown form covers the window (the game runs on below it but gets no
//    pointer input) with two answers, "Consent" and "Do not consent". Either
//    answer is stored under kAnswerKey in the preference store (1 consent,
//    0 no consent) and saved at once; then the dismissal callback runs. Escape
//    (the phone's back button) closes the form without an answer.
//  - Reset deletes the stored answer and forgets the update.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/sdk/ConsentSdk.hpp"
#include "platform/sdk/ConsentSettings.hpp"

namespace sr {

class SdkRuntime;
class OverlayPainter;
struct OverlayInput;

class LocalConsent : public ConsentSdk {
public:
    // The service's own key in the preference store.
    static constexpr const char* kAnswerKey = "sdk.consent.answer";

    explicit LocalConsent(SdkRuntime& runtime);
    static LocalConsent& Get();

    // --- ConsentSdk ---
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentUpdateCallback onUpdated) override;
    bool IsConsentFormAvailable() const override { return updated_ && formAvailable_; }
    ConsentStatus GetConsentStatus() const override;
    void LoadConsentForm(ConsentFormLoadCallback onLoaded) override;
    void ShowConsentForm(ConsentForm form, ConsentFormDismissedCallback onDismissed) override;
    void Reset() override;

    // --- Controls for tests, scripts and the overlay ---
    const ConsentSettings& settings() const { return settings_; }
    void Configure(const ConsentSettings& settings) { settings_ = settings; }
    // This device's hashed id: what a request lists to get its debug settings here.
    static std::string DeviceHashedId();
    // The form's buttons: false when no form is up.
    bool AnswerConsent(bool consent);
    // Closes the form without an answer: false when no form is up.
    bool DismissConsentForm();
    bool IsFormShowing() const { return showing_ && showing_->open; }
    // The stored answer: nullopt when the player has not answered.
    static std::optional<bool> StoredAnswer();
    int formsShown() const { return formsShown_; }
    // Where the last update placed the device (false before one).
    bool inEea() const { return updated_ && inEea_; }

    // --- For SdkRuntime and SdkOverlay ---
    bool HandleInput(const OverlayInput& input);
    void Draw(OverlayPainter& painter) const;

private:
    struct Showing {
        uint64_t form = 0;
        ConsentFormDismissedCallback onDismissed;
        bool open = false;
    };
    bool Offline() const;
    void CloseForm();

    SdkRuntime& runtime_;
    ConsentSettings settings_;
    bool updated_ = false;
    bool inEea_ = false;
    bool formAvailable_ = false;
    uint64_t epoch_ = 0; // bumped by Reset: answers to earlier requests are dropped
    uint64_t nextForm_ = 0;
    std::set<uint64_t> loadedForms_; // loaded and not yet shown
    std::optional<Showing> showing_;
    int formsShown_ = 0;
};

} // namespace sr
