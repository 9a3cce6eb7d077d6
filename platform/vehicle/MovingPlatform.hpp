// MovingPlatform: moves and turns its object on a fixed schedule: a sine swing
// of `move` (local offset amplitude, metres) and of `swing` degrees about `axis`
// (in its rest frame) with `period` seconds, or a steady `spin` in degrees per
// second. The course builder spins its coins with it; the course's moving and
// rotating pieces are moved by the game's level props instead. Beside a
// kinematic Rigidbody it would carry cars; alone it is decoration.
// It runs in the fixed step on its own clock of fixed steps, so replays match;
// decoration that nothing rides (inFixedStep false) moves each frame instead
// (and leaves the fixed-step pass; switched back, it moves in the fixed step
// from its next frame's Update on).
//
// `pivot` (rest frame) is the point the rotation turns about, so a ramp can tip
// about its road surface rather than its centre.
//
// Not for paths with waypoints (not needed by any course yet).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class MovingPlatform : public Component {
    SR_CLASS(MovingPlatform, Component)
public:
    Vec3 move{0.f};
    Vec3 axis{0.f, 1.f, 0.f};
    Vec3 pivot{0.f};
    float swing = 0.f;  // degrees of amplitude
    float spin = 0.f;   // degrees per second (used when swing is 0)
    float period = 4.f; // seconds
    float phase = 0.f;  // 0..1 of a period
    bool inFixedStep = true;

    // Local pose `seconds` after it started moving.
    void PoseAt(double seconds, Vec3& localPosition, Quat& localRotation) const;

    void Reflect(Reflector& r) override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void Advance(float dt);
    Vec3 restPosition_{0.f};
    Quat restRotation_{1.f, 0.f, 0.f, 0.f};
    double time_ = 0.0;
    bool started_ = false;
};

} // namespace sr
