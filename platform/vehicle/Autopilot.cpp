#include "platform/vehicle/Autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/vehicle/DrivingLine.hpp"
#include "platform/vehicle/VehicleSettings.hpp"

namespace sr {

SR_DEFINE_CLASS(Autopilot)

namespace {
constexpr float kPlanAhead = 160.f; // metres of line searched for slower points
} // namespace

void Autopilot::Reflect(Reflector& r) {
    r("car", car);
    r("line", line);
    r("lookAhead", lookAhead);
    r("lookAheadTime", lookAheadTime);
    r("brakeDeceleration", brakeDeceleration);
    r("useBoost", useBoost);
    r("writeSharedInput", writeSharedInput);
}

CarController* Autopilot::Car() {
    if (!car) car = Handle<CarController>(gameObject().GetComponent<CarController>());
    return car.Get();
}

DrivingLine* Autopilot::Line() {
    if (!line) {
        if (GameObject* o = GameObject::Find("DrivingLine")) line = Handle<DrivingLine>(o->GetComponent<DrivingLine>());
    }
    return line.Get();
}

float Autopilot::Wheelbase(const CarController& c) const {
    float front = -1e9f, rear = 1e9f;
    const Mat4 toCar = c.transform().worldToLocalMatrix(); // once, not per wheel
    // The wheels' world positions, as Transform::position() works them out,
    // with the world matrix of a parent they share read once.
    const Transform* parent = nullptr;
    Mat4 parentWorld{1.f};
    for (const auto& h : c.wheels()) {
        if (const WheelCollider* w = h.Get()) {
            const Transform& wt = w->transform();
            if (wt.parent() != parent) {
                parent = wt.parent();
                if (parent) parentWorld = parent->localToWorldMatrix();
            }
            const Vec3 world = parent ? Vec3(parentWorld * Vec4(wt.localPosition, 1.f)) : wt.localPosition;
            const float z = Vec3(toCar * Vec4(world, 1.f)).z;
            front = std::max(front, z);
            rear = std::min(rear, z);
        }
    }
    return front > rear ? front - rear : 2.6f;
}

void Autopilot::OnEnable() {
    if (CarController* c = Car()) c->useSharedInput = writeSharedInput;
}

void Autopilot::OnDisable() {
    if (CarController* c = car.Get()) {
        c->input = CarInput{};
        c->useSharedInput = true;
    }
}

void Autopilot::FixedUpdate() {
    CarController* c = Car();
    DrivingLine* l = Line();
    if (!c || !l || l->points.size() < 2) return;
    const Rigidbody* rb = c->rigidbody();
    const Transform& t = c->transform();
    const Vec3 pos = t.position();
    const float ms = rb ? glm::length(rb->velocity()) : 0.f;

    // Progress only goes forwards (a line may cross itself), unless the car is
    // nowhere near the stretch it was on: a respawn put it back on the course,
    // so look along the whole line and take up from there.
    float along = 0.f;
    if (l->Follow(pos, segment_, along)) {
        progress_ = along;
        finished_ = false;
    }
    progress_ = std::max(progress_, along);
    const float length = l->Length();
    if (progress_ >= length - 3.f) finished_ = true;

    CarInput in;
    if (finished_) {
        in.brake = 1.f;
    } else {
        // Speed: the slowest of what the points ahead allow from here.
        float want = l->points[segment_ + 1].speed / 3.6f;
        if (brakeDeceleration >= 0.f) {
            // No square is negative then, and the square root keeps order, so
            // the root of the smallest is the smallest of the roots.
            // The points within kPlanAhead are found by halving, as the
            // distances only grow along the line.
            const std::span<const float> at = l->Distances();
            const std::span<const float> speed2 = l->SpeedsSquared();
            const float progress = progress_;
            const size_t first = std::min(segment_ + 1, at.size());
            const size_t end = size_t(std::partition_point(at.begin() + first, at.end(),
                                                           [&](float a) { return !(a - progress > kPlanAhead); }) -
                                      at.begin());
            const float twiceBrake = 2.f * brakeDeceleration;
            float least = std::numeric_limits<float>::infinity();
            for (size_t i = first; i < end; ++i) {
                least = std::min(least, speed2[i] + twiceBrake * std::max(at[i] - progress, 0.f));
            }
            want = std::min(want, std::sqrt(least));
        } else {
            for (size_t i = segment_ + 1; i < l->points.size(); ++i) {
                const float d = l->DistanceAt(i) - progress_;
                if (d > kPlanAhead) break;
                const float vi = l->points[i].speed / 3.6f;
                want = std::min(want, std::sqrt(vi * vi + 2.f * brakeDeceleration * std::max(d, 0.f)));
            }
        }
        const float err = want - ms;
        if (err >= -0.5f) {
            in.gas = std::clamp(0.35f + err * 0.35f, 0.f, 1.f);
        } else if (err < -1.5f) {
            in.brake = std::clamp(-err * 0.2f, 0.f, 1.f);
        }
        if (useBoost && l->points[segment_].boost && err > 1.f) in.boost = 1.f;

        // Steering: pure pursuit of the point lookAhead metres on.
        if (c->IsGrounded()) {
            const float ahead = lookAhead + ms * lookAheadTime;
            const Vec3 target = l->PointAtDistance(progress_ + ahead);
            const Vec3 local = t.InverseTransformPoint(target);
            const float dist = std::max(std::sqrt(local.x * local.x + local.z * local.z), 1.f);
            const float alpha = std::atan2(local.x, local.z);
            const float needed = glm::degrees(std::atan(2.f * Wheelbase(*c) * std::sin(alpha) / dist));
            const float share = std::clamp(c->speed / std::max(c->maxspeed, 1.f), 0.f, 1.f);
            const float maxAngle =
                c->steerAngle * (1.f + (VehicleSettings::Instance().highSpeedSteering - 1.f) * share);
            in.steer = std::clamp(needed / std::max(maxAngle, 1.f), -1.f, 1.f);
        }
    }
    last_ = in;
    if (writeSharedInput) CarController::sharedInput = in;
    else {
        c->useSharedInput = false;
        c->input = in;
    }
}

} // namespace sr
