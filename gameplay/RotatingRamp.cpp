/*
 * Turns a ramp about its pivot in the fixed step and carries the player's car as a child while it
 * is inside the trigger. Each pose is worked out from the stored rest pose and the total time, so
 * rounding does not build up from step to step.
 */
#include "gameplay/RotatingRamp.hpp"

#include <cmath>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

SR_DEFINE_CLASS(RotatingRamp)

void RotatingRamp::Reflect(sr::Reflector& r) {
    r("axis", axis);
    r("pivot", pivot);
    r("swing", swing);
    r("spin", spin);
    r("period", period);
    r("phase", phase);
}

void RotatingRamp::Start() {
    if (started_) return;
    started_ = true;
    restPosition_ = transform().localPosition;
    restRotation_ = transform().localRotation;
}

float RotatingRamp::AngleAt(double seconds) const {
    // A swing takes precedence over a spin. Swing 20 with period 4 and phase 0 gives 20 degrees at
    // 1 s and -20 at 3 s.
    if (swing != 0.f) {
        if (period <= 0.f) return 0.f;
        return swing * float(std::sin(6.283185307179586 * (seconds / double(period) + double(phase))));
    }
    return float(std::fmod(double(spin) * seconds, 360.0));
}

void RotatingRamp::FixedUpdate() {
    if (!started_) Start();
    if (swing == 0.f && spin == 0.f) return;
    time_ += double(sr::Time::fixedDeltaTime());
    sr::Transform& t = transform();
    const float angle = AngleAt(time_);
    if (angle == 0.f) {
        t.localPosition = restPosition_;
        t.localRotation = restRotation_;
        return;
    }
    const sr::Vec3 ax = glm::length(axis) > 1e-6f ? glm::normalize(axis) : sr::kUp;
    const sr::Quat turn = glm::angleAxis(glm::radians(angle), ax);
    // Turn about the pivot: the pivot stays where it rests.
    const sr::Vec3 pivotRest = restPosition_ + restRotation_ * pivot;
    // Set before the position, which uses the new rotation to put the pivot back at pivotRest.
    t.localRotation = restRotation_ * turn;
    t.localPosition = pivotRest - t.localRotation * pivot;
}

sr::GameObject* RotatingRamp::Car(sr::Collider& other) {
    sr::Rigidbody* body = other.attachedRigidbody();
    sr::GameObject& o = body ? body->gameObject() : other.gameObject();
    return o.CompareTag("Player") ? &o : nullptr;
}

void RotatingRamp::OnTriggerEnter(sr::Collider& other) {
    sr::GameObject* car = Car(other);
    if (!car) return;
    // A car that went without leaving (destroyed on the ramp) leaves no count behind.
    if (rider_.Get() != car) {
        rider_ = sr::Handle<sr::GameObject>(car);
        inside_ = 0;
    }
    // A car can have several colliders, so entries are counted: the first attaches it and only the
    // last exit lets it go.
    if (inside_++ == 0) car->transform().SetParent(&transform(), true);
}

void RotatingRamp::OnTriggerExit(sr::Collider& other) {
    sr::GameObject* car = Car(other);
    if (!car || car != rider_.Get() || inside_ == 0) return;
    // The parent is checked so that a car since attached elsewhere is not pulled off its new
    // parent.
    if (--inside_ == 0 && car->transform().parent() == &transform()) car->transform().SetParent(nullptr, true);
}
