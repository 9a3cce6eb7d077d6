// MovingPlatform: moves and turns its object on a fixed schedule: a sine swing
// of `move` (local offset amplitude, metres) and of `swing` degrees about `axis`
// (in its rest frame) with `period` seconds, or a steady `spin` in degrees per
// second. The course builder spins its coins with it; the course's moving and
// rotating pieces are moved by the game's level props instead. Beside a
// kinematic Rigidbody it would carry cars; alone it is decoration.
// It runs in the fixed step on its own clock of fixed steps, so replays match.
// Decoration that nothing rides (inFixedStep false; read when it starts, as
// nothing switches at run time) is only ever seen: its pose is worked out
// from game time when a frame is drawn (BeforeDraw) and it takes part in no
// other pass, so a frame that draws nothing pays nothing for it. Its clock
// stops while it is hidden.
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
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void BeforeDraw() override;

private:
    void Advance(float dt);
    // Into the passes of the mode it is in, out of the others.
    void TakePasses();
    // Seconds its frame clock has run (decoration).
    double FrameClock() const;
    Vec3 restPosition_{0.f};
    Quat restRotation_{1.f, 0.f, 0.f, 0.f};
    double time_ = 0.0;       // fixed step: seconds run; decoration: the clock where it stopped when hidden
    double clockZero_ = 0.0;  // decoration: the game time its clock counts from
    bool started_ = false;
    bool hidden_ = false;     // decoration: hidden since it started, its clock stopped
};

} // namespace sr
