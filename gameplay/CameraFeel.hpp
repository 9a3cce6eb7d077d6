// CameraFeel: the chase camera's feel, laid over where the chase camera put
// it each frame: a short shake after a hard landing (stronger for a harder
// one) and a wider view while nitrous burns, eased in and out. The game adds it
// to the chase camera's object at spawn, after the chase camera, so it runs
// after it. The player's reduced-motion switch (the preference
// kReducedMotionKey, 1 = on) turns both off.
// (The speed lines above 200 km/h are the car's DriveEffects.)
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {
class CarController;
}

class CameraFeel : public sr::Component {
    SR_CLASS(CameraFeel, sr::Component)
public:
    static constexpr const char* kReducedMotionKey = "Settings_ReducedMotion";
    static bool ReducedMotion();

    float hardLanding = 0.3f;     // landing impact (0..1) from which the camera shakes
    float shakeAmplitude = 0.25f; // metres, for the hardest landing
    float shakeSeconds = 0.45f;
    float nitrousFieldOfView = 8.f; // degrees added while nitrous burns
    float kickRate = 6.f;           // how fast (1/s) the view widens and narrows

    // Read-outs: what was laid over the camera this frame.
    sr::Vec3 shakeOffset{0.f};
    float fieldOfViewKick = 0.f;

    void Reflect(sr::Reflector& r) override;
    void LateUpdate() override;

private:
    int seenLandings_ = -1;
    float shake_ = 0.f;   // 0..1, fading
    float clock_ = 0.f;
    float lastFov_ = -1.f; // the lens's view as this left it
    float baseFov_ = 60.f;
};
