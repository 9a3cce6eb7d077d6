#include "gameplay/PlayerModelDriver.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/DrivingLine.hpp"

SR_DEFINE_CLASS(PlayerModelDriver)

namespace {

constexpr float kNearest = 8.f;       // metres ahead it always looks
constexpr float kLookTime = 1.5f;     // and this many seconds of travel, up to the look-ahead
constexpr float kSteerOn = 4.f;       // degrees off its aim before it presses a steering key
constexpr float kSteerOff = 1.f;      // and within this it lets go
constexpr float kYawAnticipation = 0.8f; // seconds of the car's turning it allows for

} // namespace

void PlayerModelDriver::Reflect(sr::Reflector& r) {
    r("car", car);
    r("line", line);
    r("reaction", reaction);
    r("lookahead", lookahead);
}

void PlayerModelDriver::OnDisable() {
    Apply(Keys{});
    pending_.clear();
}

void PlayerModelDriver::Apply(const Keys& k) {
    using sr::Input;
    using sr::KeyCode;
    if (k.gas != applied_.gas) Input::SetKey(KeyCode::W, k.gas);
    if (k.brake != applied_.brake) Input::SetKey(KeyCode::S, k.brake);
    if (k.left != applied_.left) Input::SetKey(KeyCode::A, k.left);
    if (k.right != applied_.right) Input::SetKey(KeyCode::D, k.right);
    if (k.nitrous != applied_.nitrous) Input::SetKey(KeyCode::LeftShift, k.nitrous);
    applied_ = k;
}

PlayerModelDriver::Keys PlayerModelDriver::Decide(sr::CarController& c, sr::DrivingLine& l) {
    Keys k = decided_;
    const sr::Transform& t = c.transform();
    const sr::Vec3 pos = t.position();
    const sr::Rigidbody* rb = c.rigidbody();
    const float ms = rb ? glm::length(rb->velocity()) : 0.f;

    float along = 0.f;
    if (l.Follow(pos, segment_, along)) {
        progress_ = along;
    }
    progress_ = std::max(progress_, along);
    const size_t here = std::min(segment_, l.points.size() - 1);

    // Gas held, but for a slow section in sight that it is going too fast for,
    // on the road it drives before the next take-off: what lies beyond a gap
    // is for after the landing (nobody brakes on a lip, nor in the air).
    k.gas = true;
    k.brake = false;
    const float look = std::clamp(kNearest + ms * kLookTime, kNearest, std::max(lookahead, kNearest));
    for (size_t i = here; i < l.points.size(); ++i) {
        if (l.DistanceAt(i) - progress_ > look || l.points[i].gap) break;
        const sr::DrivingPoint& p = l.points[i];
        if (!p.slow) continue;
        const float limit = p.speed / 3.6f;
        if (ms > limit) k.gas = false;
        if (ms > limit + 4.f) k.brake = true;
    }
    // Nitrous on the course's boost points only, while there is some.
    k.nitrous = l.points[here].boost && c.nitrous > 10.f && k.gas;

    // Steering: aim at the road `look` metres on, allowing for how the car
    // is already turning; press until about on aim.
    if (!c.IsGrounded()) {
        k.left = k.right = false;
        return k;
    }
    const sr::Vec3 target = l.PointAtDistance(progress_ + look);
    const sr::Vec3 local = t.InverseTransformPoint(target);
    float aim = glm::degrees(std::atan2(local.x, local.z));
    if (rb) {
        const float yawRate = glm::degrees(glm::dot(rb->angularVelocity(), t.up())); // + turns right
        aim -= yawRate * kYawAnticipation;
    }
    if (k.right) k.right = aim > kSteerOff;
    else if (k.left) k.left = aim < -kSteerOff;
    if (!k.left && !k.right) {
        if (aim > kSteerOn) k.right = true;
        else if (aim < -kSteerOn) k.left = true;
    }
    return k;
}

void PlayerModelDriver::FixedUpdate() {
    if (!car) car = sr::Handle<sr::CarController>(gameObject().GetComponent<sr::CarController>());
    if (!line) {
        if (sr::GameObject* o = sr::GameObject::Find("DrivingLine")) {
            line = sr::Handle<sr::DrivingLine>(o->GetComponent<sr::DrivingLine>());
        }
    }
    sr::CarController* c = car.Get();
    sr::DrivingLine* l = line.Get();
    if (!c || !l || l->points.size() < 2) return;
    const double now = sr::Time::timeAsDouble();
    decided_ = Decide(*c, *l);
    pending_.push_back({now, decided_});
    // What it decided `reaction` seconds ago reaches its fingers now.
    while (!pending_.empty() && pending_.front().at <= now - double(reaction) + 1e-6) {
        Apply(pending_.front().keys);
        pending_.pop_front();
    }
}
