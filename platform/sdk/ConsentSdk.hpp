// ConsentSdk: the consent service as the game sees it: update the consent
// information for this device, ask whether a consent form is available, load
// it, show it with a dismissal callback, read the consent status, and reset the
// stored answer. The game's consent component and its withdraw-consent dialog
// call it through Sdk::Consent() (Sdk.hpp). LocalConsent is the implementation
// every build here uses; a phone build can provide a real one.
//
// Rules: main thread only; every callback runs on the engine loop, never inside
// the call that caused it. The SDK keeps the player's answer itself; the game
// stores nothing. Debug settings take effect only when the request names this
// device among its test devices.
// Not for: the game's own privacy-policy dialog and its stored choice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sr {

// Numbered as the service reports them.
enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

// Where the debug settings place the device. Numbered as the service takes them.
enum class DebugGeography : int { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    // Hashed ids (36 characters, 8-4-4-4-12 hex) of the devices the debug
    // settings apply to.
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

enum class ConsentErrorCode : int { Internal = 1, Network = 2, InvalidOperation = 3 };

struct ConsentError {
    ConsentErrorCode errorCode = ConsentErrorCode::Internal;
    std::string message;
    int Code() const { return int(errorCode); }
    // The error's text form: "Internal", "Network" or "InvalidOperation".
    std::string ToString() const;
};

// A loaded consent form: an id the SDK hands out, never a pointer. A form can
// be shown once; load a fresh one to show it again.
struct ConsentForm {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

using ConsentUpdateCallback = std::function<void(const std::optional<ConsentError>& error)>;
using ConsentFormLoadCallback = std::function<void(ConsentForm form, const std::optional<ConsentError>& error)>;
using ConsentFormDismissedCallback = std::function<void(const std::optional<ConsentError>& error)>;

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    // Asks the service for this device's consent requirements; the status and
    // form availability are current when `onUpdated` runs without an error.
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          ConsentUpdateCallback onUpdated) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual void LoadConsentForm(ConsentFormLoadCallback onLoaded) = 0;
    // Puts the form over the game; `onDismissed` runs once the player has
    // closed it (answered or not).
    virtual void ShowConsentForm(ConsentForm form, ConsentFormDismissedCallback onDismissed) = 0;
    // Forgets the stored answer and the consent information; update again.
    virtual void Reset() = 0;
};

} // namespace sr
