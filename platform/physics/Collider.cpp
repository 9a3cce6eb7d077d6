/*
 * Holds the settings common to all shapes and passes enabling, disabling and shape changes to the
 * current PhysicsWorld, doing nothing more when there is none. The own_ and body_ records link a
 * placed collider to that world.
 */
#include "platform/physics/Collider.hpp"

#include <algorithm>

#include "platform/engine/Reflect.hpp"
#include "platform/physics/PhysicsInternal.hpp"

namespace sr {

SR_DEFINE_CLASS(Collider)

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    friction_ = std::max(friction, 0.f);
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.f, 1.f);
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // A solid part of a compound finds its Rigidbody through body_; a trigger has its own record
    // and goes through follow, which stays null for static geometry.
    if (body_) return body_->rb.Get();
    if (own_ && own_->follow) return own_->follow->rb.Get();
    return nullptr;
}

void Collider::Reflect(Reflector& r) {
    r("isTrigger", isTrigger_);
    r("friction", friction_);
    r("bounciness", bounciness_);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

void Collider::ShapeChanged() {
    if (!own_ && !body_) return; // not placed yet: it is read when it is
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(this);
}

} // namespace sr
