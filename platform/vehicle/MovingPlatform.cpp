#include "platform/vehicle/MovingPlatform.hpp"

#include <cmath>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"

namespace sr {

SR_DEFINE_CLASS(MovingPlatform)

void MovingPlatform::Reflect(Reflector& r) {
    r("move", move);
    r("axis", axis);
    r("pivot", pivot);
    r("swing", swing);
    r("spin", spin);
    r("period", period);
    r("phase", phase);
    r("inFixedStep", inFixedStep);
}

void MovingPlatform::Start() {
    restPosition_ = transform().localPosition;
    restRotation_ = transform().localRotation;
    started_ = true;
}

void MovingPlatform::PoseAt(double seconds, Vec3& localPosition, Quat& localRotation) const {
    const double twoPi = 6.283185307179586;
    const bool waves = period > 0.f && (swing != 0.f || move != Vec3(0.f));
    const float wave = waves ? float(std::sin(twoPi * (seconds / double(period) + double(phase)))) : 0.f;
    float angle = 0.f;
    if (swing != 0.f) angle = swing * wave;
    else if (spin != 0.f) angle = float(std::fmod(double(spin) * seconds, 360.0));
    if (angle == 0.f) {
        localRotation = restRotation_;
        localPosition = restPosition_ + restRotation_ * (move * wave);
        return;
    }
    const Vec3 ax = glm::length(axis) > 1e-6f ? glm::normalize(axis) : kUp;
    const Quat turn = glm::angleAxis(glm::radians(angle), ax);
    // Turn about the pivot: the pivot stays where it rests.
    const Vec3 pivotRest = restPosition_ + restRotation_ * pivot;
    localRotation = restRotation_ * turn;
    localPosition = pivotRest - localRotation * pivot + restRotation_ * (move * wave);
}

void MovingPlatform::Advance(float dt) {
    if (!started_) Start();
    time_ += double(dt);
    Transform& t = transform();
    PoseAt(time_, t.localPosition, t.localRotation);
}

void MovingPlatform::FixedUpdate() {
    if (inFixedStep) Advance(Time::fixedDeltaTime());
}

void MovingPlatform::Update() {
    if (!inFixedStep) Advance(Time::deltaTime());
}

} // namespace sr
