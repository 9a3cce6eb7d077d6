/*
 * Stores the player's answer on consent and then moves on in one of two ways. Both answers write
 * userConsent first and meet in Close, where firstRun decides between starting the ads with a
 * delayed menu load and simply bringing the banners back. MenuCall ends the first-run path by
 * loading the menu and closing the dialog.
 */
#include "results/PrivacyPolicyListner.hpp"

#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(PrivacyPolicyListner)

void PrivacyPolicyListner::Describe(sr::ClassBuilder<PrivacyPolicyListner>& c) {
    c.Op("OnPress_Yes", &PrivacyPolicyListner::OnPress_Yes);
    c.Op("OnPress_No", &PrivacyPolicyListner::OnPress_No);
    c.Op("OnPress_PrivacyLink", &PrivacyPolicyListner::OnPress_PrivacyLink);
    c.Op("Close", &PrivacyPolicyListner::Close);
    c.Op("MenuCall", &PrivacyPolicyListner::MenuCall);
}

void PrivacyPolicyListner::Reflect(sr::Reflector& r) { r("LoadingImaeg", LoadingImaeg); }

void PrivacyPolicyListner::OnEnable() {
    sr::Log::Info("QX >> Player_In_PrivacyPolicy");
    ScreenBase::OnEnable();
}

void PrivacyPolicyListner::OnPress_Yes() {
    // The answer is stored before Close runs, since Close may start the ad manager and the choice
    // should be on record by then.
    Toolbox::DB()->Prefs().userConsent = true;
    Close();
}

void PrivacyPolicyListner::OnPress_No() {
    Toolbox::DB()->Prefs().userConsent = false;
    Close();
}

void PrivacyPolicyListner::OnPress_PrivacyLink() { sr::Application::OpenURL(GameConfig::Get().privacyPolicyLink); }

void PrivacyPolicyListner::Close() {
    Prefs_Data& p = Toolbox::DB()->Prefs();
    // firstRun is read here and cleared only after the branch; clearing it earlier would send a
    // first start down the later-run path, with no Initialize and no menu load.
    if (p.firstRun) {
        AdsManagerWrapper::Instance().Initialize();
        // The dialog stays open for these 15 seconds, because the pending call belongs to it;
        // MenuCall closes it.
        Invoke("MenuCall", 15.f);
    } else {
        AdsManagerWrapper::Instance().ShowSmallBanner();
        AdsManagerWrapper::Instance().ShowMediumBanner();
        CloseScreen();
    }
    p.firstRun = false;
    if (LoadingImaeg) LoadingImaeg->SetActive(true);
}

void PrivacyPolicyListner::MenuCall() {
    Toolbox::GameManager()->Load_MenuScene(false);
    CloseScreen();
}
