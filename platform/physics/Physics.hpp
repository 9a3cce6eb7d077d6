// Physics: the queries game code asks of the physics world (ray and line casts
// against layer masks) and its global settings (gravity). Every call goes to the
// running engine's PhysicsWorld (PhysicsWorld.hpp); without an engine they find
// nothing. Queries see the world as of the last fixed step, plus any collider
// enabled since (those are placed before the query runs).
//
// Layers: a GameObject's `layer` (0..31); a mask has bit (1 << layer) set for
// each layer a query should see. Layer 2 is "Ignore Raycast": the default mask
// leaves it out, as common engines do.
//
// Not for: moving things (Rigidbody.hpp), wheels (WheelCollider.hpp).
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "platform/engine/Math.hpp"

namespace sr {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger zones.
enum class QueryTriggerInteraction {
    UseGlobal, // PhysicsWorld::queriesHitTriggers (true unless changed)
    Ignore,
    Collide,
};

// One hit of a ray or line cast. `collider` is valid until the end of the frame.
struct RaycastHit {
    Vec3 point{0.f};     // world position of the hit
    Vec3 normal{0.f};    // world surface normal at the hit, unit length
    float distance = 0.f; // from the ray's origin, metres
    Collider* collider = nullptr;

    // The rigid body the hit collider belongs to (null for static geometry).
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// One short ray of Physics::RaycastProbes.
struct RayProbe {
    Vec3 origin{0.f};
    Vec3 direction{0.f}; // need not be unit length
    float maxDistance = 0.f;
};

// One hit of Physics::RaycastProbes: the probe (its index) and the hit.
struct ProbeHit {
    int probe = 0;
    RaycastHit hit;
};

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest hit along `direction` (need not be unit length) within maxDistance.
    // Cost: one broadphase walk plus the narrow tests it finds.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Closest hit on the segment from start to end.
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A few short rays close together (a body's feelers), without allocating:
    // for each probe, in order, the hits RaycastAll would give it (nearest
    // first, each collider once), leaving out the colliders of `ignore` (may be
    // null). Writes at most hits.size() and returns how many it wrote; a probe
    // with more hits than there is room for keeps its nearest. Cost: one
    // broadphase walk for all of them, then the narrow tests of the objects
    // each probe actually crosses.
    static size_t RaycastProbes(std::span<const RayProbe> probes, std::span<ProbeHit> hits,
                                const Rigidbody* ignore = nullptr, int layerMask = kDefaultRaycastLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether probes lying wholly inside the box from lo to hi may hit
    // anything. False only when RaycastProbes (same ignore and triggers)
    // surely finds nothing for them, which this tells for less than the
    // probes cost, and without their work of laying them out; true whenever
    // it cannot tell cheaply (changes not yet placed, nothing kept for the
    // box). Changes nothing, not even by placing what is pending.
    static bool ProbesMayHit(const Vec3& lo, const Vec3& hi, const Rigidbody* ignore = nullptr,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Static colliders (no Rigidbody) are placed when they are enabled. One
    // moved afterwards is noticed within a few steps; this places every one
    // now. Anything that keeps moving should have a kinematic Rigidbody.
    static void SyncTransforms();

    // World gravity, m/s². Default (0, -9.81, 0).
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
};

} // namespace sr
