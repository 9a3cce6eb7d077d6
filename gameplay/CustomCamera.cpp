/*
 * Follows a car from a set distance and height, with an orbit steered by dragging. Drags, resets
 * and enabling only change target values such as orbitX, orbitY and targetFieldOfView; Update
 * eases the lens's field of view, and LateUpdate places the camera and then eases the orbit.
 * Nothing is placed while there is no active car. Collision narrows the view after a hard hit, and
 * OccludeRay moves the camera in front of an obstacle.
 */
#include "gameplay/CustomCamera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/MeshRenderer.hpp"

SR_DEFINE_CLASS(CustomCamera)

namespace {

sr::Quat AroundUp(float degrees) { return glm::angleAxis(glm::radians(degrees), sr::kUp); }

} // namespace

void CustomCamera::Describe(sr::ClassBuilder<CustomCamera>& c) {
    c.Op("SetSprintFOV", &CustomCamera::SetSprintFOV);
    c.Op("GetTarget", &CustomCamera::GetTarget);
    c.Op("RemoveTarget", &CustomCamera::RemoveTarget);
    c.Op("ResetCamera", &CustomCamera::ResetCamera);
    c.Op("ToggleCamera", &CustomCamera::ToggleCamera);
}

void CustomCamera::Reflect(sr::Reflector& r) {
    r("cam_rotate_arround", cam_rotate_arround);
    r("isRendering", isRendering);
    r("isOrbital", isOrbital);
    r("playerCar", playerCar);
    r("thisCam", thisCam);
    r("pivot", pivot);
    r("useOcclusion", useOcclusion);
    r("occlusionLayerMask", occlusionLayerMask);
    r("direction", direction);
    r("TPSDistance", TPSDistance);
    r("TPSHeight", TPSHeight);
    r("TPSHeightDamping", TPSHeightDamping);
    r("TPSRotationDamping", TPSRotationDamping);
    r("TPSTiltMaximum", TPSTiltMaximum);
    r("TPSTiltMultiplier", TPSTiltMultiplier);
    r("TPSYawAngle", TPSYawAngle);
    r("TPSPitchAngle", TPSPitchAngle);
    r("TPSOffsetX", TPSOffsetX);
    r("TPSOffsetY", TPSOffsetY);
    r("TPSAutoFocus", TPSAutoFocus);
    r("targetFieldOfView", targetFieldOfView);
    r("normalFOV", normalFOV);
    r("SprintFOV", SprintFOV);
    r("minOrbitY", minOrbitY);
    r("maxOrbitY", maxOrbitY);
    r("orbitXSpeed", orbitXSpeed);
    r("orbitYSpeed", orbitYSpeed);
    r("orbitSmooth", orbitSmooth);
    r("resetSmooth", resetSmooth);
    r("junction_obj", junction_obj);
    r("rain_active", rain_active);
    r("snow_active", snow_active);
    r("Rain_", Rain_);
    r("snow_", snow_);
}

void CustomCamera::Awake() {
    // A lens assigned beforehand wins; otherwise the first one found on this object or below it is
    // used.
    if (!thisCam) thisCam.Reset(gameObject().GetComponentInChildren<sr::Camera>(true));
}

void CustomCamera::OnEnable() { cam_pos_change(); }

// Starts the orbit far round (several turns); the per-frame wrap brings it back
// into range one turn a frame while the orbit rotation eases after it, so the
// camera swings in when it is switched on.
void CustomCamera::cam_pos_change() {
    // With orbitX at 0 and orbitXSpeed at 20 this gives -1107, which the wrap in Orbit brings to
    // -27 in three frames.
    orbitX = -(orbitX + orbitXSpeed * 184.5f * 0.3f);
    sr::Log::Info("done");
}

// Changes the goal only; Update moves the lens towards it.
void CustomCamera::SetSprintFOV(bool sprint) { targetFieldOfView = sprint ? SprintFOV : normalFOV; }

void CustomCamera::GetTarget() {
    if (playerCar) ResetCamera();
}

void CustomCamera::RemoveTarget() {
    transform().SetParent(nullptr);
    playerCar.Reset();
}

void CustomCamera::ResetCamera() {
    TPSTiltAngle = 0.f;
    collisionPos = sr::Vec3(0.f);
    collisionRot = sr::Quat(1.f, 0.f, 0.f, 0.f);
    if (sr::Camera* lens = thisCam.Get()) {
        lens->transform().localPosition = sr::Vec3(0.f);
        lens->transform().localRotation = sr::Quat(1.f, 0.f, 0.f, 0.f);
    }
    if (sr::GameObject* p = pivot.Get()) {
        p->transform().localPosition = collisionPos;
        p->transform().localRotation = collisionRot;
    }
    // orbitRotation is not reset here, so with isOrbital on the camera glides back to the start
    // instead of jumping.
    orbitX = 0.f;
    orbitY = 0.f;
    // The lens is always a perspective one here.
    targetFieldOfView = normalFOV;
}

void CustomCamera::ToggleCamera(bool rendering) { isRendering = rendering; }

void CustomCamera::OnDrag(const sr::PointerEventData& pointer) {
    // Drags arrive with y growing down; the orbit reads them with y up.
    const sr::Vec2 d(pointer.delta.x, -pointer.delta.y);
    // At a speed of 1000 one unit of drag is one degree. The values may leave their range here;
    // Orbit clamps and wraps them before use.
    orbitX += d.x * orbitXSpeed / 1000.f;
    orbitY -= d.y * orbitYSpeed / 1000.f;
    orbitResetTimer = 0.f;
}

void CustomCamera::Collision(const CameraCollision& collision) {
    if (!isActiveAndEnabled() || !isRendering) return;
    const sr::Vec3 normal = collision.contactNormal;
    // Scaled down the more the contact normal lines up with the camera's up axis, so a bump
    // straight from below counts for nothing.
    const sr::Vec3 v = collision.relativeVelocity * (1.f - std::abs(glm::dot(transform().up(), normal)));
    const float len = glm::length(v);
    // Guards the division by len on the next step.
    if (len <= 0.f) return;
    // len * s is the speed along the contact normal, so a fast scrape along a wall can still count
    // as light, while 10 m/s head-on passes the limit of 5.
    const float s = std::abs(glm::dot(normal, v / len));
    if (len * s < 5.f) return; // a light touch
    const sr::Vec3 local = transform().InverseTransformDirection(v);
    collisionVector = local / 30.f;
    collisionPos -= collisionVector * 5.f;
    collisionRot = sr::QuatFromEuler(-10.f * sr::Vec3(collisionVector.z, collisionVector.y, collisionVector.x));
    float fov = targetFieldOfView;
    if (const sr::Camera* lens = thisCam.Get()) fov = lens->fieldOfView;
    // Starts from the view the lens has now and narrows it by one degree per m/s, up to 15: a 10
    // m/s hit at 60 aims for 50.
    targetFieldOfView = fov - std::clamp(glm::length(collision.relativeVelocity), 0.f, 15.f);
    index = std::clamp(s * len * 50.f, 0.f, 10.f);
}

// Judges only the hit that the line cast reports; when that is a trigger or a part of the car, the
// camera stays where it is.
void CustomCamera::OccludeRay(const sr::Vec3& point) {
    sr::RaycastHit hit;
    if (!sr::Physics::Linecast(point, transform().position(), hit, occlusionLayerMask)) return;
    if (!hit.collider || hit.collider->isTrigger()) return;
    // Not the car itself.
    if (sr::GameObject* car = playerCar.Get()) {
        // Colliders may sit on child objects, so the parents are climbed until the car is met or
        // the top is reached.
        for (sr::GameObject* o = &hit.collider->gameObject(); o; o = o->parent()) {
            if (o == car) return;
        }
    }
    // Kept 0.2 off the surface, so the camera does not sit in the wall itself.
    transform().SetPosition(hit.point + hit.normal * 0.2f);
}

void CustomCamera::Update() {
    const float dt = sr::Time::deltaTime();
    if (cam_rotate_arround && playerCar) {
        if (sr::Camera* lens = thisCam.Get()) {
            const sr::Vec3 centre = playerCar->transform().position();
            const sr::Quat turn = AroundUp(5.f * float(sr::Time::realtimeSinceStartup()));
            sr::Transform& t = lens->transform();
            t.SetPosition(centre + turn * (t.position() - centre));
            t.SetRotation(turn * t.rotation());
        }
    }
    if (!playerCar) {
        GetTarget();
        return;
    }
    if (index > 0.f) index -= 5.f * dt;
    if (sr::Camera* lens = thisCam.Get()) {
        // Closes a share of the gap each frame: at 0.02 s that is a tenth, so 60 aiming for 70
        // goes to 61 first.
        lens->fieldOfView += (targetFieldOfView - lens->fieldOfView) * 5.f * dt;
    }
}

void CustomCamera::LateUpdate() {
    sr::GameObject* car = playerCar.Get();
    if (!car || !car->activeInHierarchy()) return;
    const float dt = sr::Time::deltaTime();
    // Runs before Orbit, so a drag reaches the camera's position one frame after orbitRotation has
    // taken it up.
    ThirdPerson(dt);
    if (isOrbital) Orbit(dt);
}

void CustomCamera::ThirdPerson(float dt) {
    const sr::Transform& car = playerCar->transform();
    // With direction 1 the turns add up to 180 degrees, which puts the camera ahead of the car's
    // nose; any other value makes 360, which puts it behind.
    wantedRotation = car.rotation() * AroundUp(direction == 1 ? 0.f : 180.f) * AroundUp(180.f);
    if (sr::Time::time() > 1.f) {
        // The exponential share makes the easing independent of frame rate: damping 5 at 0.02 s
        // covers about 9.5% of the gap. During the first second of game time the rotation snaps
        // instead, so the camera does not swing in from its initial value.
        currentRotation = glm::slerp(currentRotation, wantedRotation, 1.f - std::exp(-TPSRotationDamping * dt));
    } else {
        currentRotation = wantedRotation;
    }
    wantedHeight = car.position().y + TPSHeight;
    currentHeight += (wantedHeight - currentHeight) * std::clamp(TPSHeightDamping * dt, 0.f, 1.f);

    sr::Transform& me = transform();
    // Steps back along the eased and orbited heading, then up: with distance 6 and height 2, no
    // orbit and a level car, the camera stands 6 away and 2 above.
    targetPosition = car.position() - (currentRotation * orbitRotation * sr::kForward) * TPSDistance +
                     sr::kUp * TPSHeight;
    me.SetPosition(targetPosition);
    me.LookAt(car.position());
    // Shifted after aiming and along the camera's own axes, so the offsets move the car off the
    // centre of the picture instead of being aimed away.
    me.SetPosition(me.position() + me.right() * TPSOffsetX + me.up() * TPSOffsetY);
    const float pitch = TPSPitchAngle * (1.f + (0.75f - 1.f) * dt);
    // The limit holds for the tilt alone; TPSYawAngle is added after it and turns about the same z
    // axis, so it leans the picture.
    const float roll = std::clamp(-TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum) + TPSYawAngle;
    me.Rotate(sr::Vec3(pitch, 0.f, roll));
    // Lets the turn from a hit fade out; a paused frame is skipped.
    if (dt != 0.f) collisionRot = glm::slerp(collisionRot, sr::Quat(1.f, 0.f, 0.f, 0.f), std::clamp(5.f * dt, 0.f, 1.f));
}

void CustomCamera::Orbit(float dt) {
    orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);
    // One turn per frame at most, so a value far out of range needs several frames to come back.
    if (orbitX < -360.f) orbitX += 360.f;
    if (orbitX > 360.f) orbitX -= 360.f;
    // Eases towards the angles instead of taking them directly; the clamp keeps a long frame from
    // overshooting.
    orbitRotation = glm::slerp(orbitRotation, sr::QuatFromEuler(sr::Vec3(orbitY, orbitX, 0.f)),
                               std::clamp(orbitSmooth * dt, 0.f, 1.f));
}
