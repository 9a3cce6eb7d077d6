/*
 * Moves a prop along one axis, either by adding a step each tick or, with a period, by setting its
 * offset from the rest pose that Start stores. Start also picks the one update that calls Advance,
 * so the prop never moves twice. Both updates call Start themselves if it has not run yet.
 */
#include "gameplay/MoveInDir.hpp"

#include <cmath>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"

SR_DEFINE_CLASS(MoveInDir)

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

sr::Vec3 MoveInDir::Axis(State s) {
    switch (s) {
    case State::pos_X: return sr::Vec3(1.f, 0.f, 0.f);
    case State::neg_X: return sr::Vec3(-1.f, 0.f, 0.f);
    case State::pos_Y: return sr::Vec3(0.f, 1.f, 0.f);
    case State::neg_Y: return sr::Vec3(0.f, -1.f, 0.f);
    case State::pos_Z: return sr::Vec3(0.f, 0.f, 1.f);
    case State::neg_Z: return sr::Vec3(0.f, 0.f, -1.f);
    }
    return sr::Vec3(1.f, 0.f, 0.f);
}

void MoveInDir::Reflect(sr::Reflector& r) {
    r("state", state);
    r("speed", speed);
    r("global", global);
    r("period", period);
    r("phase", phase);
    // The file can hold any number here, so one outside 0 to 5 becomes pos_X.
    if (int(state) < 0 || int(state) > 5) state = State::pos_X;
}

void MoveInDir::Start() {
    if (started_) return;
    started_ = true;
    inFixedStep_ = gameObject().GetComponent<sr::Rigidbody>() != nullptr;
    restLocal_ = transform().localPosition;
    restWorld_ = transform().position();
    restRotation_ = transform().localRotation;
}

void MoveInDir::Advance(float dt) {
    sr::Transform& t = transform();
    const sr::Vec3 axis = Axis(state);
    if (period <= 0.f) {
        const sr::Vec3 step = axis * (speed * dt);
        if (global) t.SetPosition(t.position() + step);
        else t.localPosition += t.localRotation * step;
        return;
    }
    time_ += double(dt);
    // The speed of a sine swing peaks at amplitude * 2 pi / period, so this amplitude makes that
    // peak equal `speed`. Speed 3 and period 4 give 12 / 6.283, about 1.91 units each way.
    const float amplitude = float(double(speed) * double(period) / kTwoPi);
    const float offset = amplitude * float(std::sin(kTwoPi * (time_ / double(period) + double(phase))));
    if (global) t.SetPosition(restWorld_ + axis * offset);
    else t.localPosition = restLocal_ + restRotation_ * (axis * offset);
}

void MoveInDir::FixedUpdate() {
    if (!started_) Start();
    if (inFixedStep_) Advance(sr::Time::fixedDeltaTime());
}

void MoveInDir::Update() {
    if (!started_) Start();
    if (!inFixedStep_) Advance(sr::Time::deltaTime());
}
