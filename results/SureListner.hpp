// SureListner: the confirmation for taking back the advertising consent
// ("UI/Sure", opened by the settings popup's Withdraw, which hides both
// banners first). Yes resets the consent SDK's stored answer and, 3 seconds
// later behind the loading panel, opens the privacy dialog again and closes;
// No brings the banners back and closes. Neither plays a sound.
#pragma once

#include "core/ScreenBase.hpp"
#include "platform/engine/GameObject.hpp"

class SureListner : public ScreenBase {
    SR_CLASS(SureListner, ScreenBase)
public:
    sr::Handle<sr::GameObject> LoadingPanel;

    void OnPress_Yes();
    void OnPress_No();
    void ShowPrivacyPolicy();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<SureListner>& c);
};
