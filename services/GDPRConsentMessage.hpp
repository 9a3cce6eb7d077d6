// GDPRConsentMessage: asks the consent service whether this player must agree
// to personalised advertising and, while the service says consent is required,
// shows its consent form, again after every dismissal. Runs once each time its
// object starts; the object sits in the start-up scene. The service keeps the
// answer; the game stores nothing here. Every callback is bound to this
// component's handle, so an answer that arrives after the object is gone is
// dropped.
// Not for: the game's own privacy-policy dialog and its stored choice
// (PrivacyPolicyListner), nor resetting the answer (the withdraw dialog does).
#pragma once

#include <optional>

#include "platform/engine/Component.hpp"
#include "platform/sdk/ConsentSdk.hpp"

class GDPRConsentMessage : public sr::Component {
    SR_CLASS(GDPRConsentMessage, sr::Component)
public:
    // The form last loaded, kept so it can be shown.
    sr::ConsentForm _consentForm;

    void Start() override;
    void LoadForm();

    static void Describe(sr::ClassBuilder<GDPRConsentMessage>& c);

private:
    void OnConsentInfoUpdated(const std::optional<sr::ConsentError>& error);
    void OnLoadConsentForm(sr::ConsentForm form, const std::optional<sr::ConsentError>& error);
    void OnShowForm(const std::optional<sr::ConsentError>& error);
};
