// CountdownShot: one camera shot of the countdown rig "CDCamera321": a lens
// that, while its object is shown, frames the spawned car from a fixed place in
// the car's own frame (`offset`: right, up, forward in metres), aimed at a
// point above it, drifting slowly (`drift` metres a second, car frame) so the
// shot is not a still. The countdown shows one shot per count (3, 2, 1).
// Not for: following a moving car (the chase camera).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

class CountdownShot : public sr::Component {
    SR_CLASS(CountdownShot, sr::Component)
public:
    sr::Vec3 offset{4.f, 1.2f, 6.f};
    sr::Vec3 lookOffset{0.f, 0.8f, 0.f};
    sr::Vec3 drift{0.f};

    // File fields: "offset", "lookOffset", "drift".
    void Reflect(sr::Reflector& r) override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    float shown_ = 0.f; // seconds since shown
};
