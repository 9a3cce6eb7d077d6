// MoveInDir: a level prop that drifts along one axis at `speed` units per
// second: right for X, up for Y, forward for Z, plus or minus, on the world
// axes when `global`, else on the object's own.
//
// With a `period` the prop goes out and comes back once per period instead,
// about where it started, at top speed `speed` (a smooth swing; `phase` 0..1
// of a period). That is how the course builder's moving platforms move.
// A prop with a Rigidbody (one that carries cars) moves in the fixed step on a
// clock of its own, so a replay matches; decoration moves each frame.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

class MoveInDir : public sr::Component {
    SR_CLASS(MoveInDir, sr::Component)
public:
    enum class State { pos_X = 0, neg_X = 1, pos_Y = 2, neg_Y = 3, pos_Z = 4, neg_Z = 5 };

    State state = State::pos_X;
    float speed = 1.f;
    bool global = false;
    float period = 0.f; // 0: drift on for ever
    float phase = 0.f;

    // The unit axis a state travels along (+-right, +-up, +-forward).
    static sr::Vec3 Axis(State s);

    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void Advance(float dt);
    bool started_ = false;
    bool inFixedStep_ = false;
    double time_ = 0.0;
    sr::Vec3 restLocal_{0.f};
    sr::Vec3 restWorld_{0.f};
    sr::Quat restRotation_{1.f, 0.f, 0.f, 0.f};
};
