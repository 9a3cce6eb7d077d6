// WheelCollider: one wheel of a vehicle: a suspension ray from its mount point
// (the object's position plus `center`) straight down the body's up axis, a
// wheel of `radius` at its end, and tyre friction. Every enabled wheel under one
// Rigidbody makes that body a raycast vehicle (the PhysicsWorld builds the
// Bullet vehicle). Whoever drives the car (CarController) sets motor torque,
// brake torque and steer angle each fixed step; the wheel reports its ground
// contact, spin and pose after the step.
//
// Units: metres, newton-metres, degrees (positive steers right). Suspension
// stiffness and damping are per kilogram of the body's mass (Bullet's raycast
// vehicle convention), so one set of values suits light and heavy cars alike:
// a car of four wheels sags g / (4 × stiffness) metres at rest.
//
// Not for: body collisions (a wheel pushes only through its ray; give the body a
// BoxCollider as well).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class Collider;

namespace detail {
struct BodyRec;
void PoseWheels(BodyRec& rec);
} // namespace detail

// A wheel's ground contact.
struct WheelHit {
    Collider* collider = nullptr; // what the wheel stands on; valid until the end of the frame
    Vec3 point{0.f};              // contact point, world
    Vec3 normal{0.f, 1.f, 0.f};   // ground normal, world
    float force = 0.f;            // suspension force, newtons
    float skid = 0.f;             // 0 gripping .. 1 sliding
};

class WheelCollider : public Component {
    SR_CLASS(WheelCollider, Component)
public:
    // Shape and suspension (file fields of the same names). Changing them
    // rebuilds the vehicle before the next step.
    float radius = 0.35f;
    float suspensionDistance = 0.3f;   // rest length of the spring, metres
    float suspensionTravel = 0.25f;    // how far it may compress or extend from rest
    float suspensionStiffness = 30.f;  // per kg of body mass
    float suspensionCompression = 2.4f; // damping while compressing
    float suspensionRelaxation = 3.4f;  // damping while extending
    float frictionSlip = 2.f;          // tyre grip (friction coefficient)
    float rollInfluence = 0.1f;        // 0: side forces act at the centre of mass (no roll) .. 1: at the contact
    float maxSuspensionForce = 100000.f;
    float rollingResistance = 40.f;    // newtons holding a free-rolling wheel back
    Vec3 center{0.f};                  // mount point offset in the object's frame

    // Set by the driver each fixed step.
    float motorTorque = 0.f; // N·m, positive drives forward
    float brakeTorque = 0.f; // N·m
    float steerAngle = 0.f;  // degrees, positive right

    // After each step.
    bool isGrounded() const { return grounded_; }
    // The contact when grounded; false (and hit untouched) otherwise.
    bool GetGroundHit(WheelHit& hit) const;
    // Revolutions per minute, signed (forward positive).
    float rpm() const { return rpm_; }
    // Where the wheel is drawn: centre and rotation (steer and spin included).
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    // Suspension length now, metres (rest length when in the air).
    float suspensionLength() const { return suspensionLength_; }

    // Rebuilds the vehicle with changed shape or suspension fields.
    void ApplyChanges();

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend void detail::PoseWheels(detail::BodyRec& rec);
    bool grounded_ = false;
    float rpm_ = 0.f;
    float suspensionLength_ = 0.f;
    WheelHit hit_;
    Handle<Collider> hitCollider_;
    Vec3 posePosition_{0.f};
    Quat poseRotation_{1.f, 0.f, 0.f, 0.f};
    bool poseValid_ = false;
    detail::BodyRec* body_ = nullptr;
};

} // namespace sr
