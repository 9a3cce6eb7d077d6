/*
 * Turns axis input and drags into an orbit around the target. Input changes the raw angles x and
 * y; LateUpdate limits the pitch, eases smoothed copies towards them, and derives rotation, pivot
 * and distance from those copies. Start must run first to take over the camera's present angles.
 * Each smoothed value has its own velocity field, which must survive between frames.
 */
#include "menus/VehicleSelCameraHandler.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Physics.hpp"

SR_DEFINE_CLASS(VehicleSelCameraHandler)

namespace {

// A critically damped approach of `current` to `target` within about
// `smoothTime` seconds; `velocity` carries over between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor avoids a division by zero and caps omega at 20000.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // No overshoot past the target.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = dt > 0.f ? (out - target) / dt : 0.f;
    }
    return out;
}

float PingPong(float t, float length) {
    if (length <= 0.f) return 0.f;
    // Triangle wave between 0 and length: with length 1, t = 0.5 gives 0.5, t = 1 gives 1 and t =
    // 1.5 gives 0.5 again.
    const float m = std::fmod(t, 2.f * length);
    return length - std::abs(m - length);
}

} // namespace

void VehicleSelCameraHandler::Reflect(sr::Reflector& r) {
    r("target", target);
    r("lineOfSightMask", lineOfSightMask);
    r("smoothTime", smoothTime);
    r("smoothRotate", smoothRotate);
    r("xSensitivity", xSensitivity);
    r("ySensitivity", ySensitivity);
    r("yMinLimit", yMinLimit);
    r("yMaxLimit", yMaxLimit);
    r("updatePosition", updatePosition);
    r("cameraDistance", cameraDistance);
    r("visibleMouseCursor", visibleMouseCursor);
    r("CamHorizontal", CamHorizontal);
    r("CamVertical", CamVertical);
    r("dragDegreesPerPixel", dragDegreesPerPixel);
}

void VehicleSelCameraHandler::Start() {
    if (sr::GameObject* t = target.Get()) controller_.Reset(t->GetComponent<sr::Rigidbody>());
    targetOffset = sr::Vec3(0.f, 1.f, 0.f);
    const sr::Vec3 e = transform().eulerAngles();
    x = e.y;
    // Makes the pitch signed, so 350 becomes -10 and can be compared with the limits.
    y = e.x > 180.f ? e.x - 360.f : e.x;
    // Starting the smoothed angles at the raw ones keeps the camera from swinging in from 0.
    xSmooth_ = x;
    ySmooth_ = y;
    targetPos_ = sr::Vec3(0.f, targetOffset.y, 0.f);
}

void VehicleSelCameraHandler::OnDrag(const sr::PointerEventData& e) {
    x += e.delta.x * dragDegreesPerPixel;
    // Pitch moves at half the rate: at 0.25, 100 pixels give 25 degrees of yaw but 12.5 of pitch.
    y += e.delta.y * dragDegreesPerPixel * 0.5f;
}

void VehicleSelCameraHandler::LateUpdate() {
    sr::GameObject* t = target.Get();
    if (!t) return;
    const float dt = sr::Time::deltaTime();
    const float h = sr::Input::GetAxis(CamHorizontal);
    const float v = sr::Input::GetAxis(CamVertical);
    const float s = controller_ ? glm::length(controller_->velocity()) : 0.f;
    const float now = sr::Time::time();

    x += h * xSensitivity * 0.02f;
    y -= v * ySensitivity * 0.02f;
    xSmooth2_ = SmoothDamp(xSmooth2_, h / 5.f, x2Vel_, 0.1f, dt);
    ySmooth2_ = SmoothDamp(ySmooth2_, v / 5.f, y2Vel_, 0.1f, dt);
    if (y < -360.f) y += 360.f;
    if (y > 360.f) y -= 360.f;
    // std::clamp requires yMinLimit to be no greater than yMaxLimit.
    y = std::clamp(y, yMinLimit, yMaxLimit);
    // A negative pitch pulls the camera in: -15 with cameraDistance 2.5 aims for 2. A positive
    // pitch changes nothing.
    distance = SmoothDamp(distance, std::clamp(y / 30.f, -100.f, 0.f) + cameraDistance, distVel_, 0.2f, dt);
    // The wave spans -0.5 to 0.5 and is scaled by the target's speed, so at speed 4 the yaw sways
    // by 2 degrees either way.
    xSmooth_ = SmoothDamp(xSmooth_, x + (PingPong(2.f * now, 1.f) - 0.5f) * s, xVel_, smoothTime, dt);
    ySmooth_ = SmoothDamp(ySmooth_, y + (PingPong(2.f * now, 0.5f) - 0.25f) * s, yVel_, smoothTime, dt);

    const sr::Quat rotation = sr::QuatFromEuler(sr::Vec3(ySmooth_, xSmooth_, 0.f));
    const sr::Vec3 right = rotation * sr::Vec3(1.f, 0.f, 0.f);
    const sr::Vec3 wanted = right * std::clamp(xSmooth2_, -0.4f, 0.4f) +
                            sr::Vec3(0.f, targetOffset.y - std::clamp(ySmooth2_, -0.2f, 0.2f), 0.f);
    targetPos_.x = SmoothDamp(targetPos_.x, wanted.x, targetPosVel_.x, smoothRotate, dt);
    targetPos_.y = SmoothDamp(targetPos_.y, wanted.y, targetPosVel_.y, smoothRotate, dt);
    targetPos_.z = SmoothDamp(targetPos_.z, wanted.z, targetPosVel_.z, smoothRotate, dt);
    const sr::Vec3 back = rotation * sr::Vec3(0.f, 0.f, -1.f);

    const sr::Vec3 from = t->transform().position() + targetPos_;
    float d = distance;
    sr::RaycastHit hit;
    // A hit replaces d for this frame alone; the smoothed `distance` is untouched, so the full
    // distance returns once the view clears.
    if (lineOfSightMask != 0 && sr::Physics::Raycast(from, back, hit, distance, lineOfSightMask)) d = hit.distance;

    transform().SetRotation(rotation);
    if (updatePosition) {
        // The height is left out here because targetPos_ already carries it.
        const sr::Vec3 offset = rotation * sr::Vec3(targetOffset.x, 0.f, targetOffset.z);
        transform().SetPosition(from + offset + back * d);
    }
}
