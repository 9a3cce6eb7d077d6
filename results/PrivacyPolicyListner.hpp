// The privacy-policy consent dialog ("UI/PrivacyPolicy"): opened 0.1 s after the
// first start and again after consent is withdrawn. Yes or No stores the answer;
// on the first run the ad manager then starts and the menu loads 15 s later
// behind the loading picture, on later runs the banners come back.
#pragma once

#include "platform/engine/GameObject.hpp"
#include "core/ScreenBase.hpp"

class PrivacyPolicyListner : public ScreenBase {
    SR_CLASS(PrivacyPolicyListner, ScreenBase)
public:
    sr::Handle<sr::GameObject> LoadingImaeg;

    void OnEnable() override;
    void OnPress_Yes();
    void OnPress_No();
    void OnPress_PrivacyLink();
    void Close();
    void MenuCall();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<PrivacyPolicyListner>& c);
};
