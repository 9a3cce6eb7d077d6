/*
 * Holds a body's settings and passes velocity, force and pose calls to whichever place is valid at
 * the moment. While the Bullet body is in the world, reads and immediate changes go straight to
 * it; otherwise velocities live in the pending fields. Setters store the value first and then
 * notify the world, if there is one. Force and Acceleration calls only add to shared totals,
 * whereas the impulse modes change a live body's velocity at once.
 */
#include "platform/physics/Rigidbody.hpp"

#include <algorithm>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/physics/PhysicsInternal.hpp"

namespace sr {

using namespace detail;

SR_DEFINE_CLASS(Rigidbody)

namespace {

// A record alone is not enough: null also comes back while its body is out of the world, which
// sends callers to their fallback. Ask again in each call instead of keeping the pointer, as the
// world owns the body.
btRigidBody* LiveBody(detail::BodyRec* rec) { return rec && rec->inWorld ? rec->body.get() : nullptr; }

void SettingsChanged(Rigidbody* rb) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodySettingsChanged(rb);
}

} // namespace

void Rigidbody::SetMass(float kg) {
    // The floor keeps the mass above zero, because the impulse paths below divide by it.
    mass_ = std::max(kg, 1e-4f);
    SettingsChanged(this);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.f);
    SettingsChanged(this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.f);
    SettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same mode again must not clear the pending velocities or notify the world.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    pendingVelocity_ = Vec3(0.f);
    pendingAngular_ = Vec3(0.f);
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodyKinematicChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints locks) {
    constraints_ = locks;
    SettingsChanged(this);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    if (local == centerOfMass_) return;
    centerOfMass_ = local;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodyShapeChanged(this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // The live body gives the stepped centre; the fallback places the local offset through the
    // Transform.
    if (btRigidBody* b = LiveBody(rec_)) return ToGlm(b->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass_);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionMode_ = mode;
    SettingsChanged(this);
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = LiveBody(rec_)) return ToGlm(b->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (isKinematic_) return;
    // The linear factor scales each world axis: with factor (1, 0, 1), a velocity of (3, 2, 0)
    // becomes (3, 0, 0). The pending value is stored unscaled.
    if (btRigidBody* b = LiveBody(rec_)) b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    else pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = LiveBody(rec_)) return ToGlm(b->getAngularVelocity());
    return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (isKinematic_) return;
    if (btRigidBody* b = LiveBody(rec_)) b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    else pendingAngular_ = w;
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    if (btRigidBody* b = LiveBody(rec_)) {
        // Bullet wants the offset from the centre of mass in world axes, not the point itself.
        // Both paths compute v + w x arm: spin (0, 2, 0) with arm (1, 0, 0) adds (0, 0, -2).
        return ToGlm(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
    }
    return pendingVelocity_ + glm::cross(pendingAngular_, worldPoint - worldCenterOfMass());
}

// Sums rather than overwrites, so several calls before one step act together.
void Rigidbody::AddAccumulated(const Vec3& force, const Vec3& torque) {
    force_ += force;
    torque_ += torque;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = LiveBody(rec_);
    switch (mode) {
    case ForceMode::Force: AddAccumulated(force, Vec3(0.f)); break;
    // Multiplying by mass turns the acceleration into a force: 3 m/s² on 1000 kg is stored as 3000
    // N.
    case ForceMode::Acceleration: AddAccumulated(force * mass_, Vec3(0.f)); break;
    case ForceMode::Impulse:
        if (b) b->applyCentralImpulse(ToBt(force));
        else pendingVelocity_ += force / mass_;
        break;
    case ForceMode::VelocityChange:
        if (b) b->setLinearVelocity(b->getLinearVelocity() + ToBt(force) * b->getLinearFactor());
        else pendingVelocity_ += force;
        break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = LiveBody(rec_);
    switch (mode) {
    case ForceMode::Force: AddAccumulated(Vec3(0.f), torque); break;
    case ForceMode::Acceleration:
        // Angular acceleration: scale by the body's inertia about that axis.
        if (b) {
            // The inverse inertia is a diagonal in the body's own axes, so the torque is turned
            // into them, divided per axis and turned back. An inverse of 0.5 turns 3 rad/s² into a
            // torque of 6; an inverse of 0 means the axis cannot turn and gives 0 instead of a
            // division by zero.
            const btVector3 inv = b->getInvInertiaDiagLocal();
            const Vec3 local = glm::inverse(rotation()) * torque;
            const Vec3 scaled(inv.x() > 0 ? local.x / inv.x() : 0.f, inv.y() > 0 ? local.y / inv.y() : 0.f,
                              inv.z() > 0 ? local.z / inv.z() : 0.f);
            AddAccumulated(Vec3(0.f), rotation() * scaled);
        }
        break;
    case ForceMode::Impulse:
        if (b) b->applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
        if (b) b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque) * b->getAngularFactor());
        else pendingAngular_ += torque;
        break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (isKinematic_) return;
    // The arm starts at the centre of mass, not the object's origin. A force (0, 0, 10) at arm (1,
    // 0, 0) yields the torque (0, -10, 0), while a force through the centre yields none.
    const Vec3 arm = worldPoint - worldCenterOfMass();
    switch (mode) {
    case ForceMode::Force: AddAccumulated(force, glm::cross(arm, force)); break;
    case ForceMode::Acceleration: AddAccumulated(force * mass_, glm::cross(arm, force * mass_)); break;
    case ForceMode::Impulse:
        if (btRigidBody* b = LiveBody(rec_)) b->applyImpulse(ToBt(force), ToBt(arm));
        else pendingVelocity_ += force / mass_;
        break;
    // The point plays no part in this mode: the velocity changes without adding spin.
    case ForceMode::VelocityChange: AddForce(force, ForceMode::VelocityChange); break;
    }
}

Vec3 Rigidbody::position() const {
    // A dynamic body's Transform may hold a drawn pose between steps, so the recorded step pose is
    // used. Kinematic bodies and those out of the world take the Transform.
    if (btRigidBody* b = LiveBody(rec_); b && !isKinematic_) return rec_->stepPosition;
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (btRigidBody* b = LiveBody(rec_); b && !isKinematic_) return rec_->stepRotation;
    return transform().rotation();
}
void Rigidbody::MovePosition(const Vec3& world) { transform().SetPosition(world); }
void Rigidbody::MoveRotation(const Quat& world) { transform().SetRotation(world); }

void Rigidbody::Reflect(Reflector& r) {
    r("mass", mass_);
    r("drag", drag_);
    r("angularDrag", angularDrag_);
    r("useGravity", useGravity_);
    r("isKinematic", isKinematic_);
    r("constraints", constraints_);
    r("centerOfMass", centerOfMass_);
    r("collisionDetection", collisionMode_);
    r("interpolate", interpolate);
    // Reflection reaches the fields without the setters, so their limits are applied again here.
    mass_ = std::max(mass_, 1e-4f);
    drag_ = std::max(drag_, 0.f);
    angularDrag_ = std::max(angularDrag_, 0.f);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (rec_) {
        // What it was doing, for when it comes back.
        pendingVelocity_ = velocity();
        pendingAngular_ = angularVelocity();
    }
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

} // namespace sr
