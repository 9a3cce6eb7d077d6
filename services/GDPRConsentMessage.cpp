/*
 * Runs the consent check as a chain of callbacks. Start asks for an information update; an answer
 * without an error, with a form available, leads to LoadForm; the loaded form is kept and shown
 * while the status is Required; a dismissal goes back to LoadForm. The circle ends when a form
 * finishes loading and the status is no longer Required, or at an error in one of the stages.
 * Start and the later stages ask for the consent SDK afresh and go no further when it is null.
 */
#include "services/GDPRConsentMessage.hpp"

#include <string>

#include "platform/engine/Log.hpp"
#include "platform/sdk/ConsentSettings.hpp"
#include "platform/sdk/Sdk.hpp"
#include "platform/sdk/SdkCallback.hpp"

SR_DEFINE_CLASS(GDPRConsentMessage)

namespace {

std::string ErrorLine(const sr::ConsentError& e) { return e.ToString() + " " + e.message + " " + std::to_string(e.Code()); }

} // namespace

void GDPRConsentMessage::Describe(sr::ClassBuilder<GDPRConsentMessage>& c) {
    c.Op("LoadForm", &GDPRConsentMessage::LoadForm);
}

void GDPRConsentMessage::Start() {
    sr::ConsentSdk* consent = sr::Sdk::Consent();
    if (!consent) return;
    // The debug geography applies only on the test device the request names
    // (a setting; never logged), so players everywhere get their real answer.
    sr::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.consentDebugSettings.debugGeography = sr::DebugGeography::EEA;
    const std::string testDevice = sr::ConsentSettings::Load().testDeviceHashedId;
    // With no id configured nothing is pushed, so the request names no test device.
    if (!testDevice.empty()) request.consentDebugSettings.testDeviceHashedIds.push_back(testDevice);
    consent->RequestConsentInfoUpdate(request, sr::BindToComponent(this, &GDPRConsentMessage::OnConsentInfoUpdated));
}

void GDPRConsentMessage::OnConsentInfoUpdated(const std::optional<sr::ConsentError>& error) {
    sr::Log::Info("QX >> UMP:1");
    if (error) {
        sr::Log::Info(error->message);
        sr::Log::Error(ErrorLine(*error));
        return;
    }
    sr::ConsentSdk* consent = sr::Sdk::Consent();
    if (consent && consent->IsConsentFormAvailable()) {
        sr::Log::Info("QX >> UMP:LoadRequest");
        LoadForm();
    }
}

void GDPRConsentMessage::LoadForm() {
    if (sr::ConsentSdk* consent = sr::Sdk::Consent()) {
        consent->LoadConsentForm(sr::BindToComponent(this, &GDPRConsentMessage::OnLoadConsentForm));
    }
}

void GDPRConsentMessage::OnLoadConsentForm(sr::ConsentForm form, const std::optional<sr::ConsentError>& error) {
    if (error) {
        sr::Log::Error(ErrorLine(*error));
        return;
    }
    sr::Log::Info("QX >> UMP:Loaded");
    // Stored before the status is looked at, so a form that loads once consent is settled is kept
    // but not shown. That check is what stops the reload after each dismissal from going round for
    // good.
    _consentForm = form;
    sr::ConsentSdk* consent = sr::Sdk::Consent();
    if (consent && consent->GetConsentStatus() == sr::ConsentStatus::Required) {
        sr::Log::Info("QX >> UMP:ShowCall");
        consent->ShowConsentForm(_consentForm, sr::BindToComponent(this, &GDPRConsentMessage::OnShowForm));
    }
}

void GDPRConsentMessage::OnShowForm(const std::optional<sr::ConsentError>& error) {
    // Dismissed: load a fresh form, which goes up again while consent is
    // still required. A show error ends the check quietly.
    if (!error) LoadForm();
}
