/*
 * Places its own object once per frame from the target car's pose and sets the field of view of
 * the camera found there. LateUpdate hands the car to Place, which picks a pose by cameraMode: the
 * chase view smooths yaw and height between frames, views on the car push their offset out of the
 * body, and the others work from a point around the car or the cinematic camera. The flags
 * snapped_ and fixedPlaced_ tell whether the kept yaw, height and roadside point still hold; a new
 * target or mode clears both. CinematicStatus switches the view at once and leaves the return to
 * timed calls.
 */
#include "platform/vehicle/ChaseCamera.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/CinematicCamera.hpp"
#include "platform/vehicle/VehicleSettings.hpp"

namespace sr {

SR_DEFINE_CLASS(ChaseCamera)

namespace {

constexpr float kSwitchOffWait = 0.5f;
// How far a lens on the car keeps from the car's own parts: past the near
// plane (0.3 m) and the near plane's half width at the widest view, so no
// part is cut open at the edge of the picture.
constexpr float kLensClearance = 0.45f;

// Degrees about the vertical axis, 0 along +z and 90 along +x. A vector with almost no horizontal
// part has no heading, so the caller's fallback is returned instead of a jumpy angle.
float YawOf(const Vec3& v, float fallback) {
    if (v.x * v.x + v.z * v.z < 1e-6f) return fallback;
    return glm::degrees(std::atan2(v.x, v.z));
}

float LerpAngle(float a, float b, float t) {
    // Wraps the difference so the turn takes the short way: from 350 to 10, fmod(200, 360) - 180
    // gives +20, not -340.
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return a + d * t;
}

Quat LookAt(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    // Points closer than 0.1 mm give no direction, and normalizing a zero vector would put NaN in
    // the rotation.
    if (glm::dot(d, d) < 1e-8f) return Quat(1.f, 0.f, 0.f, 0.f);
    return LookRotation(glm::normalize(d), kUp);
}

} // namespace

// The two cinematic names must match the strings given to Invoke and CancelInvoke below. The cast
// picks the ChangeCamera overload without arguments.
void ChaseCamera::Describe(ClassBuilder<ChaseCamera>& c) {
    c.Op("SetTarget", &ChaseCamera::SetTarget);
    c.Op("RemoveTarget", &ChaseCamera::RemoveTarget);
    c.Op("ChangeCamera", static_cast<void (ChaseCamera::*)()>(&ChaseCamera::ChangeCamera));
    c.Op("CinematicEnd", &ChaseCamera::CinematicEnd);
    c.Op("CinematicOffEnd", &ChaseCamera::CinematicOffEnd);
}

void ChaseCamera::Reflect(Reflector& r) {
    r("playerCar", playerCar);
    r("cinematicCamera", cinematicCamera);
    r("cameraMode", cameraMode);
    r("TPSDistance", TPSDistance);
    r("TPSHeight", TPSHeight);
    r("TPSLookHeight", TPSLookHeight);
    r("TPSLookAhead", TPSLookAhead);
    r("TPSRotationDamping", TPSRotationDamping);
    r("TPSHeightDamping", TPSHeightDamping);
    r("useSpeedFieldOfView", useSpeedFieldOfView);
    r("hoodOffset", hoodOffset);
    r("wheelOffset", wheelOffset);
    r("topHeight", topHeight);
    r("fixedDistance", fixedDistance);
    r("useOcclusion", useOcclusion);
    r("occlusionMask", occlusionMask);
    r("cinematicTimeScale", cinematicTimeScale);
}

void ChaseCamera::SetTarget(CarController* car) {
    playerCar = Handle<CarController>(car);
    // Makes the chase view jump straight to the new car instead of swinging over from the old
    // one's yaw and height.
    snapped_ = false;
    fixedPlaced_ = false;
}

void ChaseCamera::RemoveTarget() { playerCar.Reset(); }

void ChaseCamera::ChangeCamera() {
    const std::vector<int>& modes = VehicleSettings::Instance().cameraModes;
    if (modes.empty()) return;
    auto it = std::find(modes.begin(), modes.end(), int(cameraMode));
    // Wraps after the last entry; a mode that is not in the list goes to the first. With modes {0,
    // 1, 4}, 1 leads to 4, and 4 leads back to 0.
    const size_t next = it == modes.end() ? 0 : size_t(it - modes.begin() + 1) % modes.size();
    ChangeCamera(CameraMode(modes[next]));
}

void ChaseCamera::ChangeCamera(CameraMode mode) {
    cameraMode = mode;
    if (CinematicCamera* cine = cinematicCamera.Get()) cine->SetFilmed(mode == CameraMode::CINEMATIC);
    snapped_ = false;
    fixedPlaced_ = false;
}

void ChaseCamera::CinematicStatus(bool on, float duration) {
    if (on) {
        CancelInvoke("CinematicEnd");
        CancelInvoke("CinematicOffEnd");
        // Must run before the mode changes. A second switch-on during the cinematic view keeps the
        // earlier mode; otherwise the view would later return to CINEMATIC itself.
        if (cameraMode != CameraMode::CINEMATIC) rememberedMode_ = cameraMode;
        ChangeCamera(CameraMode::CINEMATIC);
        if (CinematicCamera* cine = cinematicCamera.Get()) cine->ResetPosition();
        Time::SetTimeScale(cinematicTimeScale);
        if (CarController* car = playerCar.Get()) car->SetEngineSound(false);
        Invoke("CinematicEnd", std::max(duration, 0.f));
    } else {
        CancelInvoke("CinematicOffEnd");
        // CinematicEnd stays pending during this wait, so it may still fire first; CinematicOffEnd
        // then sets the remembered mode over it. At a time scale of 0.4 the wait lasts 1.25 s of
        // real time.
        Invoke("CinematicOffEnd", kSwitchOffWait);
    }
}

void ChaseCamera::CinematicEnd() {
    ChangeCamera(CameraMode::TPS);
    Time::SetTimeScale(1.f);
    if (CarController* car = playerCar.Get()) car->SetEngineSound(true);
}

void ChaseCamera::CinematicOffEnd() {
    // Without this, a switch-on's pending end would later force the chase view over the mode
    // restored here.
    CancelInvoke("CinematicEnd");
    ChangeCamera(rememberedMode_);
    Time::SetTimeScale(1.f);
}

// The kept yaw and height went stale while the component was disabled, so the next chase frame
// takes the car's own values.
void ChaseCamera::OnEnable() { snapped_ = false; }

void ChaseCamera::LateUpdate() {
    const CarController* car = playerCar.Get();
    if (!car) return;
    Place(*car, Time::deltaTime());
}

void ChaseCamera::PlaceTPS(const CarController& car, float dt, Vec3& pos, Quat& rot) {
    const Transform& t = car.transform();
    const Vec3 carPos = t.position();
    const Vec3 f = t.forward();
    // Swing round behind the heading; when rolling backwards fast, behind the motion.
    float wantYaw = YawOf(f, yaw_);
    if (car.forwardSpeed < -15.f) {
        if (const Rigidbody* rb = car.rigidbody()) wantYaw = YawOf(rb->velocity(), wantYaw);
    }
    const float wantHeight = carPos.y;
    if (!snapped_) {
        yaw_ = wantYaw;
        height_ = wantHeight;
        snapped_ = true;
    } else {
        // The exponential makes the easing independent of frame rate: two steps of dt/2 cover as
        // much as one of dt. With damping 4 and dt 1/60, about 6.4% of the remaining angle is
        // closed.
        yaw_ = LerpAngle(yaw_, wantYaw, 1.f - std::exp(-TPSRotationDamping * dt));
        height_ += (wantHeight - height_) * (1.f - std::exp(-TPSHeightDamping * dt));
    }
    const float y = glm::radians(yaw_);
    const Vec3 back(-std::sin(y), 0.f, -std::cos(y));
    // Only yaw and height lag; x and z come straight from the car, so speed does not stretch the
    // distance. Subtracting back moves the aim ahead of the car.
    const Vec3 look = Vec3(carPos.x, height_ + TPSLookHeight, carPos.z) - back * TPSLookAhead;
    const Vec3 wanted = Vec3(carPos.x, height_, carPos.z) + back * TPSDistance + Vec3(0.f, TPSHeight, 0.f);
    pos = useOcclusion ? Occlude(car, Vec3(carPos.x, height_ + TPSLookHeight, carPos.z), wanted) : wanted;
    rot = LookAt(pos, look);
}

Vec3 ChaseCamera::Occlude(const CarController& car, const Vec3& from, const Vec3& to) const {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len < 1e-3f) return to;
    // The nearest hit that is not the car itself, without a list of them all.
    const RayProbe ray[] = {{from, d, len}};
    ProbeHit hit[1];
    // The car's own body is passed so that it does not count as a hit, since the ray starts just
    // above the car's origin. Triggers do not block the view.
    if (Physics::RaycastProbes(ray, hit, car.rigidbody(), occlusionMask, QueryTriggerInteraction::Ignore) == 0) return to;
    // Standing 0.2 m off the surface along its normal keeps the camera from lying in the wall.
    return hit[0].hit.point + hit[0].hit.normal * 0.2f;
}

Vec3 ChaseCamera::ClearOfBody(const CarController& car, Vec3 offset) const {
    // The car's shown parts as boxes in the car's own frame, grown by the
    // clearance. Rebuilt each call: a few renderers, and the body may change
    // (a flip shows a stand-in model).
    struct Box {
        Vec3 min, max;
    };
    std::vector<Box> boxes;
    const Transform& t = car.transform();
    for (MeshRenderer* r : car.gameObject().GetComponentsInChildren<MeshRenderer>(false)) {
        if (!r->enabled() || !r->mesh) continue;
        const Vec3 lo = r->mesh->boundsMin, hi = r->mesh->boundsMax;
        // Starts inside out, so the first corner sets both bounds.
        Box b{Vec3(1e9f), Vec3(-1e9f)};
        // Each bit of c picks the low or high side of one axis: c = 5 takes hi.x, lo.y, hi.z. All
        // eight corners are needed because a part may be rotated relative to the car.
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
            const Vec3 local = t.InverseTransformPoint(r->transform().TransformPoint(corner));
            b.min = glm::min(b.min, local);
            b.max = glm::max(b.max, local);
        }
        boxes.push_back({b.min - Vec3(kLensClearance), b.max + Vec3(kLensClearance)});
    }
    // Out of each box the shortest way: sideways, up, forwards or backwards,
    // never down into the road. A few passes settle parts that touch.
    for (int pass = 0; pass < 8; ++pass) {
        bool moved = false;
        for (const Box& b : boxes) {
            // A reference, so after a push the next box is tested against the moved point.
            const Vec3& p = offset;
            if (p.x <= b.min.x || p.x >= b.max.x || p.y <= b.min.y || p.y >= b.max.y || p.z <= b.min.z ||
                p.z >= b.max.z) {
                continue;
            }
            // Distances to the right, left, top, front and back faces; on a tie the earlier one
            // wins. A point 0.15 m under the top and 0.95 m from the nearest side rises by 0.151
            // m.
            const float ways[5] = {b.max.x - p.x, p.x - b.min.x, b.max.y - p.y, b.max.z - p.z, p.z - b.min.z};
            const int way = int(std::min_element(ways, ways + 5) - ways);
            // The extra millimetre carries the point past the face, so rounding cannot leave it
            // inside.
            const float step = ways[way] + 1e-3f;
            if (way == 0) offset.x += step;
            else if (way == 1) offset.x -= step;
            else if (way == 2) offset.y += step;
            else if (way == 3) offset.z += step;
            else offset.z -= step;
            moved = true;
        }
        if (!moved) break;
    }
    return offset;
}

void ChaseCamera::Place(const CarController& car, float dt) {
    const Transform& t = car.transform();
    const Vec3 carPos = t.position();
    const Quat carRot = t.rotation();
    const VehicleSettings& settings = VehicleSettings::Instance();
    Camera* lens = lens_.Get();
    // The camera is looked up again when the handle is empty, its camera is being destroyed or it
    // sits on another object. The lookup may find none; the pose is still applied then.
    if (!lens || lens->IsDestroying() || &lens->gameObject() != &gameObject()) {
        lens = gameObject().GetComponent<Camera>();
        lens_ = Handle<Camera>(lens);
    }
    Vec3 pos = transform().position();
    Quat rot = transform().rotation();
    // A negative value means the lens keeps its present angle, as in the chase view with
    // useSpeedFieldOfView off.
    float fov = -1.f;
    switch (cameraMode) {
    case CameraMode::TPS: {
        PlaceTPS(car, dt, pos, rot);
        if (useSpeedFieldOfView) {
            // Half of maxspeed gives the angle midway between the two settings. The clamp holds it
            // at the maximum when nitrous takes the car past maxspeed, and the floor of 1 prevents
            // a division by zero.
            const float share = std::clamp(car.speed / std::max(car.maxspeed, 1.f), 0.f, 1.f);
            fov = settings.minimumFieldOfView + (settings.maximumFieldOfView - settings.minimumFieldOfView) * share;
        }
        break;
    }
    case CameraMode::FPS:
        pos = t.TransformPoint(ClearOfBody(car, hoodOffset));
        rot = carRot;
        fov = settings.maximumFieldOfView;
        break;
    case CameraMode::WHEEL:
        pos = t.TransformPoint(ClearOfBody(car, wheelOffset));
        rot = carRot;
        fov = settings.maximumFieldOfView;
        break;
    case CameraMode::FIXED: {
        if (!fixedPlaced_ || glm::distance(fixedPosition_, carPos) > fixedDistance) {
            Vec3 ahead = t.forward();
            if (const Rigidbody* rb = car.rigidbody(); rb && glm::length(rb->velocity()) > 3.f) {
                ahead = rb->velocity() * 2.f;
            } else {
                ahead *= 10.f;
            }
            fixedPosition_ = carPos + ahead + t.right() * 8.f + Vec3(0.f, 3.f, 0.f);
            fixedPlaced_ = true;
        }
        pos = fixedPosition_;
        rot = LookAt(pos, carPos + Vec3(0.f, 0.5f, 0.f));
        const float dist = std::max(glm::distance(pos, carPos), 1.f);
        // The angle that spans 5 m to each side of the aim point, so the car keeps about the same
        // size in the picture: at 20 m it is about 28 degrees. The limits take over nearer than
        // about 8.7 m and beyond about 38 m.
        fov = std::clamp(glm::degrees(2.f * std::atan(5.f / dist)), 15.f, 60.f);
        break;
    }
    case CameraMode::TOP: {
        // The last chase yaw stands in when the car's nose points straight up or down.
        const float yaw = YawOf(t.forward(), yaw_);
        pos = carPos + Vec3(0.f, topHeight, 0.f);
        rot = QuatFromEuler(Vec3(90.f, yaw, 0.f));
        fov = settings.minimumFieldOfView;
        break;
    }
    case CameraMode::CINEMATIC: {
        if (CinematicCamera* cine = cinematicCamera.Get()) {
            if (!cine->filmed()) cine->SetFilmed(true); // a view set without ChangeCamera
            pos = cine->transform().position();
            fov = cine->fieldOfView;
        } else {
            // At 25 degrees per second a full orbit takes 14.4 s of delta time, on a circle of 8 m
            // radius.
            orbitAngle_ += 25.f * dt;
            const float a = glm::radians(orbitAngle_);
            pos = carPos + Vec3(std::sin(a) * 8.f, 2.5f, std::cos(a) * 8.f);
            fov = 45.f;
        }
        // Both branches aim at the car, so the cinematic camera supplies position and field of
        // view but not its rotation.
        rot = LookAt(pos, carPos + Vec3(0.f, 0.7f, 0.f));
        break;
    }
    }
    transform().SetPosition(pos);
    transform().SetRotation(rot);
    if (lens && fov > 0.f) lens->fieldOfView = fov;
}

} // namespace sr
