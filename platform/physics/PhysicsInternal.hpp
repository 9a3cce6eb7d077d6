// Inside the physics layer only: the PhysicsWorld's records of what it built in
// Bullet for each component, conversions between our maths and Bullet's, and the
// collision groups. Components and the world's .cpp files include this; no other
// layer should (the benchmark reads Bullet through PhysicsWorld::bulletWorld()).
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>
#include <vector>

#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"

namespace sr::detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToGlm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Broadphase groups. Queries carry kGroupQuery so every object accepts them and
// their own callbacks decide what counts.
enum CollisionGroup : int {
    kGroupStatic = 1,
    kGroupDynamic = 2,
    kGroupKinematic = 4,
    kGroupTrigger = 8,
    kGroupQuery = 16,
};
constexpr int kMaskStatic = kGroupDynamic | kGroupQuery;
constexpr int kMaskDynamic = kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTrigger | kGroupQuery;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger | kGroupQuery;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupQuery;
constexpr int kMaskWheelRay = kGroupStatic | kGroupDynamic | kGroupKinematic;

struct BodyRec;

// What a Bullet collision object's user pointer points at.
struct RecBase {
    enum Kind { kCollider, kBody } kind;
    explicit RecBase(Kind k) : kind(k) {}
};

// One object's local pose, to notice when it or a parent moved.
struct LocalPose {
    const GameObject* object = nullptr;
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
};

// A collider with a collision object of its own: static geometry, or a
// trigger zone (which may follow a body).
struct ColliderRec : RecBase {
    ColliderRec() : RecBase(kCollider) {}
    Handle<Collider> collider;
    // The same collider, for the per-step move check: valid while the record
    // exists (the collider removes it when it is disabled or destroyed).
    Collider* raw = nullptr;
    bool trigger = false;
    BodyRec* follow = nullptr;       // trigger riding on a body
    Vec3 relPosition{0.f};           // pose in the followed body's object frame
    Quat relRotation{1.f, 0.f, 0.f, 0.f};
    std::vector<LocalPose> chain;    // static: the object and its parents as last placed
    Vec3 half{0.5f};                 // half extents the shape was built with
    // Followers: the body pose they were last placed from and the bounds that
    // gave, so a body that did not move does not have them worked out again.
    bool placed = false;
    btTransform placedFrom = btTransform::getIdentity();
    btVector3 placedMin{0, 0, 0}, placedMax{0, 0, 0};
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

// The nearest solid object a wheel's ray meets, leaving out the car's own body.
struct WheelRayHit {
    const btCollisionObject* object = nullptr;
    int part = -1; // compound child, or -1
    btScalar fraction = 1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0}; // as Bullet reports it (not normalised)
};
// Bullet's own answer: a ray test over the whole world.
bool CastWheelRayThroughWorld(btCollisionWorld& world, const btCollisionObject* self, const btVector3& from,
                              const btVector3& to, WheelRayHit& hit);
// The same answer from the objects the world keeps near the ray (see
// PhysicsWorld::Impl::CastWheelRay).
bool CastWheelRay(PhysicsWorld& world, const btCollisionObject* self, const btVector3& from, const btVector3& to,
                  WheelRayHit& hit);

// Records which object each wheel ray hit in the current vehicle update, so the
// wheel can name what it stands on and drive on moving platforms.
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsWorld::Impl* world, const btCollisionObject* self) : world_(world), self_(self) {}
    void BeginUpdate(int wheels);
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    const btCollisionObject* HitObject(int wheel) const;
    int HitPart(int wheel) const;

private:
    PhysicsWorld::Impl* world_;
    const btCollisionObject* self_;
    std::vector<const btCollisionObject*> hits_;
    std::vector<int> parts_;
    int next_ = 0;
};

// Bullet's raycast vehicle, with wheel friction taken against the body the wheel
// stands on (Bullet's own always uses a fixed ground), so a platform that moves
// sideways carries the car.
class RaycastVehicle : public btRaycastVehicle {
public:
    RaycastVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, VehicleRaycaster* raycaster)
        : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster) {}
    void updateVehicle(btScalar step) override;
    void updateFriction(btScalar timeStep) override;

private:
    VehicleRaycaster* raycaster_;
};

struct BodyRec : RecBase {
    BodyRec() : RecBase(kBody) {}
    Handle<Rigidbody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<Handle<Collider>> colliders; // child i of the compound; null once removed
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool shapeDirty = true;
    Vec3 com{0.f};          // centre of mass the shape was built with
    float minHalfExtent = 0.f;

    std::vector<Handle<WheelCollider>> wheels; // vehicle wheel i; null once removed
    bool wheelsDirty = false;
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<RaycastVehicle> vehicle;
    // The wheels' poses after the last step are worked out when first asked
    // for (most steps nobody does); anything that changes the vehicle or moves
    // the body between steps works them out first (PoseWheels).
    bool wheelPosesPending = false;
    // The body and wheels resolved once per step after the flush (PlaceMoved
    // through the pose read-back): no game code runs in between, so nothing
    // can destroy them there. Not to be read outside that stretch.
    Rigidbody* stepRb = nullptr;
    std::vector<WheelCollider*> stepWheels;

    // The object pose the world last wrote (dynamic) or read (kinematic).
    Vec3 writtenPosition{0.f};
    Quat writtenRotation{1.f, 0.f, 0.f, 0.f};
    // Dynamic bodies: the object pose before and after the last step, for
    // drawing in between.
    Vec3 prevPosition{0.f};
    Quat prevRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 stepPosition{0.f};
    Quat stepRotation{1.f, 0.f, 0.f, 0.f};
    btTransform kinematicFrom = btTransform::getIdentity();
    btTransform kinematicTo = btTransform::getIdentity();
};

// The wheels' drawn poses from the vehicle as the last step left it, if not
// worked out yet.
void PoseWheels(BodyRec& rec);

// Resolves what a Bullet object (and compound child) stands for.
Collider* ResolveCollider(const btCollisionObject* object, int part);

} // namespace sr::detail
