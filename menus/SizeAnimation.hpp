// SizeAnimation: a screen element that pops up or pulses. Each time it shows
// it waits `startDelay` seconds (a POPUP element sits at scale 0 meanwhile),
// then changes its scale by `speed` every frame: POPUP grows until just past
// `maxSize` and stays; HEARBEAT shrinks to `minSize`, grows to `maxSize`, and
// so on. The step is per frame, so the pulse follows the frame rate.
//
// Fadeinout: fades the first image on its object (or below) in over 10 s when
// shown and out at once when hidden.
#pragma once

#include "platform/engine/Component.hpp"

class SizeAnimation : public sr::Component {
    SR_CLASS(SizeAnimation, sr::Component)
public:
    enum class AnimationState { HEARBEAT = 0, POPUP = 1 };
    float startDelay = 0.f;
    float minSize = 1.f;
    float maxSize = 1.5f;
    float speed = 0.005f;
    AnimationState animationState = AnimationState::HEARBEAT;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Initialize();
    bool running() const { return mStart; }

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<SizeAnimation>& c);

private:
    bool mStart = false;
    bool isMaxSize = false;
};

class Fadeinout : public sr::Component {
    SR_CLASS(Fadeinout, sr::Component)
public:
    void OnEnable() override;
    void OnDisable() override;
};
