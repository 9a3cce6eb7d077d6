// Collider: the base of every shape the physics world collides with. A collider
// belongs to the nearest enabled Rigidbody among its object and its parents (all
// the solid colliders of one body form one compound shape); without one it is
// static geometry, placed where its Transform is when enabled. Static geometry
// should stay put: a moved one is found within a few steps (a sweep looks at a
// few each step; Physics::SyncTransforms places all at once). Give anything
// that moves a kinematic Rigidbody.
//
// Trigger zones: a collider with isTrigger set pushes nothing; it reports
// OnTriggerEnter (first fixed step touching), OnTriggerStay (every fixed step
// touching, the first included) and OnTriggerExit (first step apart) to the
// enabled components of both objects, and to the rigid body's object when the
// touching collider is one of its children. A rigid body meets a trigger once,
// however many of its colliders touch it. Disabling or destroying either side
// ends the touch without an exit. Static colliders and triggers never meet each
// other; bodies (dynamic or kinematic) meet both.
//
// The enabled switch is the component's: SetEnabled(false) takes the shape out
// of the world at once (a checkpoint that must not fire twice does this).
//
// Not for: wheels (WheelCollider.hpp). Concrete shapes: BoxCollider.hpp.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class Rigidbody;

namespace detail {
struct ColliderRec;
struct BodyRec;
} // namespace detail

class Collider : public Component {
    SR_CLASS(Collider, Component)
public:
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Surface friction (0..) and bounciness (0..1) against bodies.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider moves with; null for static geometry. Valid until
    // the end of the frame.
    Rigidbody* attachedRigidbody() const;

    // File fields: "isTrigger", "friction", "bounciness".
    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The shape as a box in the object's local frame: centre and full size
    // (before the object's scale). Every collider kind the world builds is a box.
    virtual void LocalBox(Vec3& center, Vec3& size) const = 0;

protected:
    // Tells the world the shape changed; it is rebuilt before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.f;
    detail::ColliderRec* own_ = nullptr; // its own collision object (static or trigger)
    detail::BodyRec* body_ = nullptr;    // or a child of this body's compound
};

} // namespace sr
