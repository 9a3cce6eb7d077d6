// AdIconListner: a cross-promotion icon button. While shown it shows the
// promoted games' icons (AdIconHandler) one after another, DelayForNext seconds
// each, and a press opens the store page of the game on screen. It resumes at
// the icon it showed last when shown again.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Routine.hpp"
#include "platform/ui/Image.hpp"

class AdIconListner : public sr::Component {
    SR_CLASS(AdIconListner, sr::Component)
public:
    int curricon = 0;
    float DelayForNext = 5.f;
    sr::Handle<sr::Image> currIconImage;

    void OnEnable() override;
    void OnDisable() override;
    void On_PressAdIcon();
    sr::Routine CR_RotateIcons();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<AdIconListner>& c);
};
