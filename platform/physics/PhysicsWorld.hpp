// PhysicsWorld: the one owner of every Bullet object of the game (world,
// broadphase, solver, bodies, shapes, collision objects, raycast vehicles). An
// engine Subsystem: the engine creates it on first use and steps it in each
// fixed step, after every component's FixedUpdate.
//
// One fixed step (FixedStep):
//   1. place what changed since the last step: new or removed colliders, bodies
//      and wheels; dynamic bodies someone moved (teleports); a few static
//      colliders in turn, in case one was moved
//   2. split the step into substeps so that no body travels more than
//      maxTravelPerSubstep in one (fast cars keep touching thin triggers)
//   3. per substep: kinematic bodies sweep towards their Transform, forces and
//      wheel controls are applied, Bullet steps once (continuous bodies are
//      swept against what they could pass through), trigger touches are noted
//   4. dynamic bodies write their object's pose; wheels report contacts
//   5. trigger enter/stay/exit go out to components, after Bullet is done:
//      handlers may create, destroy, enable or move anything
// Nothing is created or destroyed inside a Bullet callback.
//
// Determinism: same inputs in the same order give the same poses bit for bit
// (single thread, no wall clock, fixed step from the engine).
//
// Drawing between steps: in a window, bodies with `interpolate` set have their
// Transform put between the last two stepped poses after Update (so cameras in
// LateUpdate and the renderer see smooth motion at any frame rate). The body
// itself is not moved by this; Rigidbody::position() is the stepped pose.
//
// Not for game code beyond the settings below: use Physics.hpp for queries and
// the components (Rigidbody, BoxCollider, WheelCollider) for bodies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Math.hpp"
#include "platform/physics/Physics.hpp"

class btDiscreteDynamicsWorld;

namespace sr {

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, created on first use; null without an engine.
    static PhysicsWorld* Current();

    int Order() const override { return -100; } // before other fixed-step work
    void EarlyUpdate() override;
    void FixedStep(float dt) override;
    // Bodies with `interpolate` set are drawn between their last two steps (in
    // a window only: headless runs see the stepped poses).
    void PostUpdate(float dt) override;

    // Settings.
    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    float maxTravelPerSubstep = 0.75f; // metres per substep for the fastest body
    int maxSubsteps = 8;
    bool queriesHitTriggers = true;
    // Whether a query with this setting hits trigger zones.
    bool HitsTriggers(QueryTriggerInteraction triggers) const;

    // Queries (Physics.hpp forwards here). `hit` may be null.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    size_t RaycastProbes(std::span<const RayProbe> probes, std::span<ProbeHit> hits, const Rigidbody* ignore,
                         int layerMask, QueryTriggerInteraction triggers);
    bool ProbesMayHit(const Vec3& lo, const Vec3& hi, const Rigidbody* ignore, QueryTriggerInteraction triggers);

    // Counters for tests, benchmarks and the debug overlay.
    int lastSubsteps() const { return lastSubsteps_; }
    uint64_t stepCount() const { return stepCount_; }
    size_t bodyCount() const;
    size_t staticObjectCount() const;
    // The Bullet world itself, for benchmarks that copy its shapes into a bare
    // world. Read only: adding or removing objects through it breaks the records.
    btDiscreteDynamicsWorld* bulletWorld();

    // Places pending changes now (the step and queries do this themselves).
    void Flush();
    // Also puts every static collider where its Transform is now (the step
    // checks only a few of them each time: Physics::SyncTransforms).
    void SyncTransforms();

    // --- Called by the physics components; not for game code. ---
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderChanged(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodySettingsChanged(Rigidbody* rb); // mass, drag, gravity, locks, mode
    void BodyKinematicChanged(Rigidbody* rb);
    void BodyShapeChanged(Rigidbody* rb);    // centre of mass
    void AddWheel(WheelCollider* w);
    void RemoveWheel(WheelCollider* w);
    void WheelChanged(WheelCollider* w);

    struct Impl;
    // The world's records and Bullet objects, for the physics layer and its tests.
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    int lastSubsteps_ = 0;
    uint64_t stepCount_ = 0;
    double accumulator_ = 0.0; // scaled time not yet stepped, as the engine keeps it
};

} // namespace sr
