// TimedOverlay: a short-lived screen that removes itself: the "UI/Blink" flash
// of a respawn or of the countdown's GO, and the "UI/YouWon" banner at the
// finish. On its first frame it fades its object's CanvasGroup in over
// `fadeIn`, holds, fades out over `fadeOut` so that it is clear at `lifetime`,
// and then destroys its whole screen. Counts scaled game time, like the
// sequence it belongs to (the finish's 6 s run in game time too).
// Not for: screens the player closes (they have buttons).
#pragma once

#include "platform/engine/Component.hpp"

class TimedOverlay : public sr::Component {
    SR_CLASS(TimedOverlay, sr::Component)
public:
    float fadeIn = 0.f;
    float fadeOut = 0.3f;
    float lifetime = 1.f; // seconds from the first frame to the end

    static void Describe(sr::ClassBuilder<TimedOverlay>& c);
    // File fields: "fadeIn", "fadeOut", "lifetime".
    void Reflect(sr::Reflector& r) override;
    // The CanvasGroup it fades, added when its screen is built (or at Start
    // for one added by code).
    void OnBuilt() override;
    void Start() override;
    // Hides and destroys the whole screen (a timed call at `lifetime`).
    void Finish();
};
