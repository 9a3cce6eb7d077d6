/*
 * Confirms the withdrawal of consent. Yes resets the stored consent and schedules
 * ShowPrivacyPolicy; while that call is pending, both buttons do nothing.
 */
#include "results/SureListner.hpp"

#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/sdk/Sdk.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(SureListner)

void SureListner::Describe(sr::ClassBuilder<SureListner>& c) {
    c.Op("OnPress_Yes", &SureListner::OnPress_Yes);
    c.Op("OnPress_No", &SureListner::OnPress_No);
    c.Op("ShowPrivacyPolicy", &SureListner::ShowPrivacyPolicy);
}

void SureListner::Reflect(sr::Reflector& r) { r("LoadingPanel", LoadingPanel); }

void SureListner::OnPress_Yes() {
    if (IsInvoking("ShowPrivacyPolicy")) return; // one answer is enough
    if (LoadingPanel) LoadingPanel->SetActive(true);
    // The reset comes before the delayed dialog, so the player is asked again with the old answer
    // gone. Without a consent SDK the dialog still follows.
    if (sr::ConsentSdk* consent = sr::Sdk::Consent()) consent->Reset();
    if (GameManager* gm = Toolbox::GameManager()) gm->FBAnalytic_EventDesign("Sure_Press_Yes");
    Invoke("ShowPrivacyPolicy", 3.f);
}

void SureListner::OnPress_No() {
    // Once Yes is pending, No must not bring the banners back or close the screen, which would cut
    // in on the consent already being taken back.
    if (IsInvoking("ShowPrivacyPolicy")) return;
    AdsManagerWrapper::Instance().ShowSmallBanner();
    AdsManagerWrapper::Instance().ShowMediumBanner();
    if (GameManager* gm = Toolbox::GameManager()) gm->FBAnalytic_EventDesign("Sure_Press_No");
    CloseScreen();
}

void SureListner::ShowPrivacyPolicy() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_PrivacyPolicy();
    CloseScreen();
}
