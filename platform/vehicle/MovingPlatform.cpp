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
    // The frame clock runs from this frame on, this frame's time included.
    // Game time is a sum of float frame times kept in a double, which stays
    // exact for hours of play, so the clock reads exactly the sum of the
    // frame times it has seen, as if it had added them up frame by frame.
    clockZero_ = Time::timeAsDouble() - double(Time::deltaTime());
    TakePasses();
}

void MovingPlatform::TakePasses() {
    TakeFixedUpdate(inFixedStep);
    TakeBeforeDraw(!inFixedStep);
}

double MovingPlatform::FrameClock() const { return hidden_ ? time_ : Time::timeAsDouble() - clockZero_; }

void MovingPlatform::OnEnable() {
    if (!hidden_) return;
    clockZero_ = Time::timeAsDouble() - time_;
    hidden_ = false;
}

void MovingPlatform::OnDisable() {
    if (!started_ || inFixedStep) return;
    time_ = FrameClock();
    hidden_ = true;
}

namespace {

// The turn of a steady spin after `seconds`. Every coin of a course spins at
// the same rate about the same axis on the same clock, so the few distinct
// turns of a frame are worked out once and shared: a small table of the last
// ones, keyed by exactly what the turn is made from, so a shared turn is the
// very one the coin would have worked out itself.
struct SpinTurn {
    double seconds = 0.0;
    float spin = 0.f;
    Vec3 axis{0.f};
    float angle = 0.f;
    Quat turn{1.f, 0.f, 0.f, 0.f};
    bool used = false;
};

Quat TurnAbout(const Vec3& axis, float angle) {
    const Vec3 ax = glm::length(axis) > 1e-6f ? glm::normalize(axis) : kUp;
    return glm::angleAxis(glm::radians(angle), ax);
}

const SpinTurn& SpinAt(double seconds, float spin, const Vec3& axis) {
    thread_local SpinTurn table[4];
    thread_local unsigned next = 0;
    for (const SpinTurn& t : table) {
        if (t.used && t.seconds == seconds && t.spin == spin && t.axis == axis) return t;
    }
    SpinTurn& t = table[next++ % 4];
    t.seconds = seconds;
    t.spin = spin;
    t.axis = axis;
    t.angle = float(std::fmod(double(spin) * seconds, 360.0));
    t.turn = t.angle == 0.f ? Quat(1.f, 0.f, 0.f, 0.f) : TurnAbout(axis, t.angle);
    t.used = true;
    return t;
}

} // namespace

void MovingPlatform::PoseAt(double seconds, Vec3& localPosition, Quat& localRotation) const {
    const double twoPi = 6.283185307179586;
    const bool waves = period > 0.f && (swing != 0.f || move != Vec3(0.f));
    const float wave = waves ? float(std::sin(twoPi * (seconds / double(period) + double(phase)))) : 0.f;
    float angle = 0.f;
    Quat turn{1.f, 0.f, 0.f, 0.f};
    if (swing != 0.f) {
        angle = swing * wave;
        if (angle != 0.f) turn = TurnAbout(axis, angle);
    } else if (spin != 0.f) {
        const SpinTurn& s = SpinAt(seconds, spin, axis);
        if (s.angle != 0.f && !waves && pivot == Vec3(0.f)) {
            // A coin: turning on the spot about its own centre.
            localRotation = restRotation_ * s.turn;
            localPosition = restPosition_;
            return;
        }
        angle = s.angle;
        turn = s.turn;
    }
    if (angle == 0.f) {
        localRotation = restRotation_;
        localPosition = restPosition_ + restRotation_ * (move * wave);
        return;
    }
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

void MovingPlatform::FixedUpdate() { Advance(Time::fixedDeltaTime()); }

void MovingPlatform::BeforeDraw() {
    Transform& t = transform();
    PoseAt(FrameClock(), t.localPosition, t.localRotation);
}

} // namespace sr
