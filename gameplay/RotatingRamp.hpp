// RotatingRamp: a ramp that turns and carries the car while it is on it.
// A car (tag "Player") inside one of the ramp's triggers becomes a child of the
// ramp, so it turns with it; when it has left them all it goes back to the
// scene root. Counted per collider, so a car's second collider, or a zone on
// the ramp the car drives through, does not let it go early.
//
// The turn: a swing of `swing` degrees about `axis` (ramp frame) with `period`
// seconds and `phase` (0..1), or, with no swing, a steady `spin` in degrees per
// second; about `pivot` (ramp frame), so it can tip about its road surface.
// It runs in the fixed step on its own clock, so it keeps its rate whatever the
// game's time scale, and replays match.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

class RotatingRamp : public sr::Component {
    SR_CLASS(RotatingRamp, sr::Component)
public:
    sr::Vec3 axis{0.f, 1.f, 0.f};
    sr::Vec3 pivot{0.f};
    float swing = 0.f;
    float spin = 0.f;
    float period = 4.f;
    float phase = 0.f;

    // Degrees turned `seconds` after it started.
    float AngleAt(double seconds) const;
    int carsInside() const { return inside_; }

    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(sr::Collider& other) override;
    void OnTriggerExit(sr::Collider& other) override;

private:
    static sr::GameObject* Car(sr::Collider& other);
    bool started_ = false;
    double time_ = 0.0;
    int inside_ = 0; // colliders of rider_ inside the ramp's triggers
    sr::Handle<sr::GameObject> rider_;
    sr::Vec3 restPosition_{0.f};
    sr::Quat restRotation_{1.f, 0.f, 0.f, 0.f};
};
