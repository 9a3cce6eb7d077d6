// BriefShow: hides its own object a moment after each time it is shown: the
// scene's coin pop-ups ("+10" over a picked coin, the HUD's "+ COINS"), which
// the trigger zones only ever show. Showing the object again (hidden, then
// shown) starts the moment afresh. Counts the real clock, so a pop-up shown in
// slow motion or during a turn hint is gone as quickly as any other.
// Not for screens made from "UI/" that destroy themselves (TimedOverlay).
#pragma once

#include "platform/engine/Component.hpp"

class BriefShow : public sr::Component {
    SR_CLASS(BriefShow, sr::Component)
public:
    float seconds = 1.2f; // real seconds on screen

    // File field: "seconds".
    void Reflect(sr::Reflector& r) override;
    void OnEnable() override;

private:
    sr::Routine CR_Hide();
};
