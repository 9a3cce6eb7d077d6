/*
 * Links a wheel's settings and its simulated results to the physics world. Enabling and disabling
 * register and unregister the wheel, and ApplyChanges reports edited settings. The getters read
 * contact and pose fields kept on the wheel, with a resting pose as the fallback until a valid one
 * exists.
 */
#include "platform/physics/WheelCollider.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsInternal.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace sr {

SR_DEFINE_CLASS(WheelCollider)

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // Off the ground, the caller's hit is left untouched.
    if (!grounded_) return false;
    hit = hit_;
    hit.collider = hitCollider_.Get();
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (poseValid_) {
        // Has to come before the pose fields are read, so the copy below takes what it leaves
        // there.
        if (body_) detail::PoseWheels(*body_);
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    // Not simulated yet: hanging at rest below its mount.
    const Transform& t = transform();
    rotation = t.rotation();
    // Uses the rotation set just above. A distance of 0.3 puts the wheel 0.3 below its mount along
    // the object's own up axis, whatever the Transform's scale.
    position = t.TransformPoint(center) - (rotation * kUp) * suspensionDistance;
}

void WheelCollider::ApplyChanges() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->WheelChanged(this);
}

void WheelCollider::Reflect(Reflector& r) {
    r("radius", radius);
    r("suspensionDistance", suspensionDistance);
    r("suspensionTravel", suspensionTravel);
    r("suspensionStiffness", suspensionStiffness);
    r("suspensionCompression", suspensionCompression);
    r("suspensionRelaxation", suspensionRelaxation);
    r("frictionSlip", frictionSlip);
    r("rollInfluence", rollInfluence);
    r("maxSuspensionForce", maxSuspensionForce);
    r("rollingResistance", rollingResistance);
    r("center", center);
}

void WheelCollider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddWheel(this);
}

void WheelCollider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveWheel(this);
    // Makes GetWorldPose fall back to the resting pose instead of returning the last simulated
    // one.
    poseValid_ = false;
}

} // namespace sr
