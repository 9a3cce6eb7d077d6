// Rigidbody: makes its object (and every collider under it that has no nearer
// body) move under physics. Owned by its GameObject; the Bullet body behind it
// is the PhysicsWorld's, built before the first fixed step after it is enabled,
// so fields set right after AddComponent take effect.
//
// Pose: a dynamic body writes its object's world position and rotation after
// each fixed step. Moving the object (SetPosition, re-parenting under a moving
// platform) teleports the body there before the next step, keeping its velocity.
// A kinematic body follows its object: move the Transform (or MovePosition) and
// the body sweeps there over the next step, pushing dynamic bodies it meets.
//
// Locks (`constraints`): freeze position and rotation about world axes. Setting
// a lock set replaces the previous one; None removes every lock.
//
// Drag: velocity decays as e^(-drag t) (angular likewise with angularDrag).
// Forces (ForceMode::Force/Acceleration) act over the next fixed step and are
// then cleared; impulses (Impulse/VelocityChange) change the velocity at once.
//
// Not for: static geometry (a collider alone), wheels (WheelCollider.hpp).
#pragma once

#include <cstdint>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

namespace detail {
struct BodyRec;
} // namespace detail

// Bit values are the ones common engines use, so files written for them read the same.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
constexpr bool HasLock(RigidbodyConstraints set, RigidbodyConstraints lock) {
    return (int(set) & int(lock)) == int(lock);
}

enum class ForceMode {
    Force,          // newtons, over the step
    Acceleration,   // m/s², over the step, mass ignored
    Impulse,        // N·s, at once
    VelocityChange, // m/s, at once, mass ignored
};

// Continuous sweeps the body's motion against static geometry each substep, so
// a fast car cannot pass through a thin ramp between two steps.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

class Rigidbody : public Component {
    SR_CLASS(Rigidbody, Component)
public:
    float mass() const { return mass_; }
    void SetMass(float kg);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    // Kinematic: held where its Transform is, velocity zeroed. Back to dynamic:
    // starts at rest from where it is.
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints locks);
    // Local offset of the centre of mass from the object's origin, metres.
    const Vec3& centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vec3& local);
    Vec3 worldCenterOfMass() const;
    CollisionDetectionMode collisionDetectionMode() const { return collisionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // World velocity, m/s, and angular velocity, rad/s about world axes.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // Velocity of a world point moving with the body.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Force along the body's own axes (x right, y up, z forward).
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Draw between steps in a window (PhysicsWorld.hpp); cars want it.
    bool interpolate = false;

    // The body's stepped pose (of the object's origin). Differs from the
    // Transform only while an interpolated body is drawn between steps.
    Vec3 position() const;
    Quat rotation() const;
    // Moves the object; a kinematic body sweeps there over the next step, a
    // dynamic one is teleported.
    void MovePosition(const Vec3& world);
    void MoveRotation(const Quat& world);

    // Changes each time the world rebuilds the body's shape from its colliders
    // (one added, removed, resized): something that measured them can tell
    // when to measure again.
    uint32_t shapeVersion() const { return shapeVersion_; }

    // File fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic",
    // "constraints" (the bit values above), "centerOfMass", "collisionDetection"
    // (0 discrete, 1 continuous), "interpolate".
    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void AddAccumulated(const Vec3& force, const Vec3& torque);

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vec3 centerOfMass_{0.f};
    CollisionDetectionMode collisionMode_ = CollisionDetectionMode::Discrete;

    // Until the world builds the body: what it starts with.
    Vec3 pendingVelocity_{0.f};
    Vec3 pendingAngular_{0.f};
    // Forces for the next step (world axes, through the centre of mass).
    Vec3 force_{0.f};
    Vec3 torque_{0.f};
    detail::BodyRec* rec_ = nullptr;
    uint32_t shapeVersion_ = 0;
};

} // namespace sr
