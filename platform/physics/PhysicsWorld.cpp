#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Time.hpp"
#include "platform/engine/Log.hpp"
#include "platform/physics/PhysicsInternal.hpp"

namespace sr {

using namespace detail;

namespace {

// A jump this large of a kinematic body is a teleport, not a sweep: it lands
// there without pushing anything on the way.
constexpr float kKinematicSnapDistance = 5.f;
// Teleport detection of dynamic bodies: how far the object must have been moved
// by someone else (beyond float noise of re-reading a parented pose).
constexpr float kMovedDistanceSq = 1e-6f; // 1 mm
constexpr float kMovedDot = 0.9999999f;
// Static colliders checked for a move each step (all of a course in a few
// tenths of a second). Things that move should have a kinematic Rigidbody.
constexpr size_t kStaticChecksPerStep = 8;
// How far around its probes a query keeps the static objects for the next ones (metres).
constexpr float kProbeRoom = 3.f;

struct Touch {
    uint64_t triggerKey = 0;
    uint64_t otherKey = 0; // the other side's body, or its collider when static
    Handle<Collider> trigger;
    Handle<Collider> other;
    int part = 0;
};

uint64_t KeyOf(const Object* o) { return (uint64_t(o->Slot()) << 32) | uint64_t(o->Generation()); }

float MinComponent(const Vec3& v) { return std::min(v.x, std::min(v.y, v.z)); }

Rigidbody* NearestBody(const Component& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent()) {
        for (Rigidbody* rb : o->GetComponents<Rigidbody>()) {
            if (rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

std::unique_ptr<btBoxShape> MakeBox(const Vec3& half) {
    const Vec3 h = glm::max(half, Vec3(0.005f));
    auto box = std::make_unique<btBoxShape>(ToBt(h));
    // Bullet keeps the margin inside a box's extents; keep it small for thin boxes.
    box->setMargin(std::min(0.04f, 0.2f * MinComponent(h)));
    return box;
}

// World pose and half extents of a collider's box.
void ColliderWorldBox(const Collider& c, Vec3& position, Quat& rotation, Vec3& half) {
    Vec3 center{0.f}, size{1.f};
    c.LocalBox(center, size);
    const Transform& t = c.transform();
    position = t.TransformPoint(center);
    rotation = t.rotation();
    half = 0.5f * glm::abs(size * t.lossyScale());
}

void CaptureChain(const GameObject& object, std::vector<LocalPose>& chain) {
    chain.clear();
    for (const GameObject* o = &object; o; o = o->parent()) {
        const Transform& t = o->transform();
        chain.push_back({o, t.localPosition, t.localRotation, t.localScale});
    }
}

bool SamePose(const GameObject& o, const LocalPose& p) {
    const Transform& t = o.transform();
    return t.localPosition == p.position && t.localRotation == p.rotation && t.localScale == p.scale;
}

// One static collider's entry in the move check, kept together so the check
// reads little more than the object's own transform: its object, the pose
// and parent it had when last placed (chain[0] and chain[1] of its record).
struct SweepEntry {
    ColliderRec* rec = nullptr;
    const GameObject* object = nullptr; // null for triggers riding on a body
    const GameObject* parent = nullptr;
    LocalPose self;
};

void KeepSweepEntry(SweepEntry& e) {
    const std::vector<LocalPose>& chain = e.rec->chain;
    e.self = chain.empty() ? LocalPose{} : chain[0];
    e.parent = chain.size() < 2 ? nullptr : chain[1].object;
}

// Whether the object or a parent moved (or it was re-parented) since its
// record's chain was taken. Walks live parents only, so a stale entry is never
// dereferenced. Most static geometry shares its parents: their answer is kept
// in `memo` for the rest of the step.
bool ChainChanged(const SweepEntry& e, std::vector<std::pair<const GameObject*, bool>>& memo) {
    const GameObject& object = *e.object;
    const std::vector<LocalPose>& chain = e.rec->chain;
    if (e.self.object != &object || !SamePose(object, e.self)) return true;
    const GameObject* parent = object.parent();
    if (!e.parent) return parent != nullptr;
    if (parent != e.parent) return true;
    for (const auto& [p, changed] : memo) {
        if (p == parent) return changed;
    }
    bool changed = false;
    size_t i = 1;
    for (const GameObject* o = parent; o; o = o->parent(), ++i) {
        if (i >= chain.size() || chain[i].object != o || !SamePose(*o, chain[i])) {
            changed = true;
            break;
        }
    }
    changed = changed || i != chain.size();
    memo.emplace_back(parent, changed);
    return changed;
}

// Ray callback that keeps the closest accepted hit and the compound child it was on.
struct QueryRayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryRayCallback(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), layerMask_(layerMask), hitTriggers_(hitTriggers) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupStatic | kGroupDynamic | kGroupKinematic | (hitTriggers ? kGroupTrigger : 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResolveCollider(r.m_collisionObject, part);
        if (!c || !Accepts(*c)) return m_closestHitFraction;
        collider = Handle<Collider>(c);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    bool Accepts(const Collider& c) const {
        if (c.isTrigger() && !hitTriggers_) return false;
        return (layerMask_ & (1 << (c.gameObject().layer & 31))) != 0;
    }
    Handle<Collider> collider;
    int layerMask_;
    bool hitTriggers_;
};

// The collider a ray hit stands for, if a query with these settings counts it.
Collider* AcceptedHit(const btCollisionWorld::LocalRayResult& r, int layerMask, bool hitTriggers) {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ResolveCollider(r.m_collisionObject, part);
    if (!c || (c->isTrigger() && !hitTriggers)) return nullptr;
    if ((layerMask & (1 << (c->gameObject().layer & 31))) == 0) return nullptr;
    return c;
}

btVector3 HitNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    return normalInWorldSpace ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

struct AllRayCallback : btCollisionWorld::RayResultCallback {
    AllRayCallback(int layerMask, bool hitTriggers) : layerMask_(layerMask), hitTriggers_(hitTriggers) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupStatic | kGroupDynamic | kGroupKinematic | (hitTriggers ? kGroupTrigger : 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = AcceptedHit(r, layerMask_, hitTriggers_);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        hits.push_back({Handle<Collider>(c), r.m_hitFraction, HitNormal(r, normalInWorldSpace)});
        return m_closestHitFraction; // keep going: every hit counts
    }
    struct Hit {
        Handle<Collider> collider;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    int layerMask_;
    bool hitTriggers_;
};

// Every hit of one probe into a fixed buffer; when it is full, the farthest
// gives way to a nearer one.
struct ProbeRayCallback : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    static constexpr size_t kCapacity = 16;
    ProbeRayCallback(int layerMask, bool hitTriggers, const Rigidbody* ignore)
        : layerMask_(layerMask), hitTriggers_(hitTriggers), ignore_(ignore) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupStatic | kGroupDynamic | kGroupKinematic | (hitTriggers ? kGroupTrigger : 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = AcceptedHit(r, layerMask_, hitTriggers_);
        if (!c || (ignore_ && c->attachedRigidbody() == ignore_)) return m_closestHitFraction;
        const Hit hit{c, r.m_hitFraction, HitNormal(r, normalInWorldSpace)};
        if (count < kCapacity) {
            hits[count++] = hit;
        } else {
            Hit* far = std::max_element(hits, hits + count, [](auto& a, auto& b) { return a.fraction < b.fraction; });
            if (hit.fraction < far->fraction) *far = hit;
        }
        return m_closestHitFraction; // keep going: every hit counts
    }
    Hit hits[kCapacity];
    size_t count = 0;
    int layerMask_;
    bool hitTriggers_;
    const Rigidbody* ignore_;
};

// A ray as Bullet's broadphase ray test sees it. Its narrow test reports hits
// on some rays that only pass near a shape, so the broadphase's choice of which
// objects to test is part of the answer: a probe makes the same choice.
struct BroadphaseRay {
    btVector3 from, to, inverse;
    unsigned signs[3];
    btScalar lambdaMax;
    BroadphaseRay(const btVector3& a, const btVector3& b) : from(a), to(b) {
        btVector3 dir = b - a;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < btScalar(0);
        }
        lambdaMax = dir.dot(b - a);
    }
    bool Meets(const btVector3& lo, const btVector3& hi) const {
        const btVector3 bounds[2] = {lo, hi};
        btScalar tmin = 1, lambdaMin = 0;
        return btRayAabb2(from, inverse, signs, bounds, tmin, lambdaMin, lambdaMax);
    }
};

} // namespace

// ------------------------------------------------------------------ records

namespace detail {

Collider* ResolveCollider(const btCollisionObject* object, int part) {
    if (!object) return nullptr;
    const auto* rec = static_cast<const RecBase*>(object->getUserPointer());
    if (!rec) return nullptr;
    if (rec->kind == RecBase::kCollider) return static_cast<const ColliderRec*>(rec)->collider.Get();
    const auto* body = static_cast<const BodyRec*>(rec);
    if (part >= 0 && size_t(part) < body->colliders.size()) {
        if (Collider* c = body->colliders[size_t(part)].Get()) return c;
    }
    for (const auto& h : body->colliders) {
        if (Collider* c = h.Get()) return c;
    }
    return nullptr;
}

void PoseWheels(BodyRec& rec) {
    if (!rec.wheelPosesPending) return;
    rec.wheelPosesPending = false;
    if (!rec.vehicle) return;
    for (int i = 0; i < rec.vehicle->getNumWheels(); ++i) {
        WheelCollider* w = size_t(i) < rec.wheels.size() ? rec.wheels[size_t(i)].Get() : nullptr;
        if (!w) continue;
        // Posing the wheel clears Bullet's contact flag; the next step's ray sets it again.
        btWheelInfo& info = rec.vehicle->getWheelInfo(i);
        const bool contact = info.m_raycastInfo.m_isInContact;
        rec.vehicle->updateWheelTransform(i, false);
        info.m_raycastInfo.m_isInContact = contact;
        w->posePosition_ = ToGlm(info.m_worldTransform.getOrigin());
        w->poseRotation_ = glm::normalize(ToGlm(info.m_worldTransform.getRotation()));
    }
}

void VehicleRaycaster::BeginUpdate(int wheels) {
    hits_.assign(size_t(wheels), nullptr);
    parts_.assign(size_t(wheels), -1);
    next_ = 0;
}

namespace {

// A wheel's ray: the nearest solid object, the car's own body left out, and
// the compound child it was on.
struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& a, const btVector3& b, const btCollisionObject* self)
        : ClosestRayResultCallback(a, b), self_(self) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kMaskWheelRay;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self_) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    bool Take(WheelRayHit& hit) const {
        if (!hasHit()) return false;
        hit.object = m_collisionObject;
        hit.part = part;
        hit.fraction = m_closestHitFraction;
        hit.point = m_hitPointWorld;
        hit.normal = m_hitNormalWorld;
        return true;
    }
    const btCollisionObject* self_;
    int part = -1;
};

} // namespace

bool CastWheelRayThroughWorld(btCollisionWorld& world, const btCollisionObject* self, const btVector3& from,
                              const btVector3& to, WheelRayHit& hit) {
    WheelRayCallback ray(from, to, self);
    world.rayTest(from, to, ray);
    return ray.Take(hit);
}

const btCollisionObject* VehicleRaycaster::HitObject(int wheel) const {
    return wheel >= 0 && size_t(wheel) < hits_.size() ? hits_[size_t(wheel)] : nullptr;
}

int VehicleRaycaster::HitPart(int wheel) const {
    return wheel >= 0 && size_t(wheel) < parts_.size() ? parts_[size_t(wheel)] : -1;
}

void RaycastVehicle::updateVehicle(btScalar step) {
    raycaster_->BeginUpdate(getNumWheels());
    btRaycastVehicle::updateVehicle(step);
}

void RaycastVehicle::updateFriction(btScalar timeStep) {
    for (int i = 0; i < getNumWheels(); ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        if (!wheel.m_raycastInfo.m_isInContact) continue;
        const btCollisionObject* hit = raycaster_->HitObject(i);
        btRigidBody* ground = hit ? const_cast<btRigidBody*>(btRigidBody::upcast(hit)) : nullptr;
        if (ground) wheel.m_raycastInfo.m_groundObject = ground;
    }
    btRaycastVehicle::updateFriction(timeStep);
}

} // namespace detail

// ------------------------------------------------------------------ the world

namespace {
// Bullet's default pools hold 4096 contact manifolds and 4096 pair
// algorithms (4.4 MB, all written at start). A course's drives use at most
// a few dozen of each; past the pools Bullet takes the same objects from the
// heap, so the sizes change memory, never the simulation.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRec>> own;   // static geometry and triggers
    std::vector<SweepEntry> sweep;                   // own[i]'s move check entry
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<Handle<Collider>> pendingColliders;
    std::vector<Handle<Rigidbody>> pendingBodies;
    std::vector<Handle<WheelCollider>> pendingWheels;
    bool dirty = false;

    std::vector<Touch> touches;   // trigger touches as of the last step
    std::vector<Touch> collected; // touches seen during this step
    std::vector<Touch> spareTouches; // the third list of the two above, kept for its room
    std::vector<std::pair<const GameObject*, bool>> chainMemo; // parents checked this step
    size_t sweepNext = 0;                 // next static geometry to check for a move
    std::vector<ColliderRec*> followers;  // triggers riding on bodies
    // Probe queries: the objects near the probes and the broadphase walk's
    // stack, kept so a query allocates nothing once they have grown.
    struct ProbeCandidate {
        btCollisionObject* object;
        btVector3 lo, hi; // its broadphase bounds
    };
    std::vector<ProbeCandidate> probeCandidates;
    btNodeStack probeStack;
    // The static geometry and fixed triggers whose broadphase bounds meet a
    // box around the last probes (or wheel rays), kept while later ones stay inside that box
    // and nothing there is added, moved or removed (bodies and the triggers
    // riding on them move by themselves: they are looked at each query).
    // Without a move Bullet only ever shrinks a static object's broadphase
    // bounds, so a list taken from the box still holds every static object a
    // probe inside it can meet; each is tested with its bounds as they are now.
    struct NearStatics {
        explicit NearStatics(bool solid) : solidOnly(solid) {}
        bool valid = false;
        bool solidOnly; // trigger zones left out
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        std::vector<btDbvtProxy*> proxies;
    };
    NearStatics nearStatics{false}; // for the probes
    NearStatics nearWheels{true};   // for the wheels' rays
    // A static object was added or moved: a list is stale if it lies in its box.
    void StaticPlaced(const btCollisionObject& o) {
        for (NearStatics* near : {&nearStatics, &nearWheels}) {
            if (!near->valid) continue;
            const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
            const btDbvtVolume box = btDbvtVolume::FromMM(near->lo, near->hi);
            if (!proxy || !proxy->leaf || Intersect(proxy->leaf->volume, box)) near->valid = false;
        }
    }
    void ForgetNearStatics() { nearStatics.valid = nearWheels.valid = false; }
    // Whether `near` holds a list taken for a box around the one from lo to hi.
    static bool Covers(const NearStatics& near, const btVector3& lo, const btVector3& hi) {
        return near.valid && near.lo.x() <= lo.x() && near.lo.y() <= lo.y() && near.lo.z() <= lo.z() &&
               hi.x() <= near.hi.x() && hi.y() <= near.hi.y() && hi.z() <= near.hi.z();
    }
    // Calls `f(object, proxy)` for each object whose broadphase bounds meet
    // `box`, from the probes' kept list, the bodies and the triggers riding on
    // them, with the group filter Bullet's ray test uses; stops when f returns
    // false. `skip` (may be null) is left out.
    template <class F>
    void ForEachProbeCandidate(const btDbvtVolume& box, int mask, const btCollisionObject* skip, F&& f);
    // Makes `near` hold what lies around the box from lo to hi (taken afresh
    // when the box is not inside the one it was taken for).
    void KeepNear(NearStatics& near, const btVector3& lo, const btVector3& hi);
    bool CastWheelRay(const btCollisionObject* self, const btVector3& from, const btVector3& to, WheelRayHit& hit);

    // Room for what a course's steps collect, made with the world rather than
    // grown in the middle of a drive.
    Impl() {
        for (std::vector<Touch>* list : {&touches, &collected, &spareTouches}) list->reserve(64);
        probeCandidates.reserve(128);
        nearStatics.proxies.reserve(512);
        nearWheels.proxies.reserve(512);
    }
    ~Impl() {
        for (auto& b : bodies) {
            if (b->vehicle) world.removeAction(b->vehicle.get());
            if (b->inWorld) world.removeRigidBody(b->body.get());
        }
        for (auto& c : own) world.removeCollisionObject(c->object.get());
    }

    // --- building ---
    void CreateOwn(Collider& c, BodyRec* follow);
    void DestroyOwn(ColliderRec* rec);
    void DetachCollider(Collider& c);
    BodyRec* CreateBody(Rigidbody& rb);
    void DestroyBody(BodyRec* rec);
    void RebuildShape(BodyRec& rec);
    void RebuildVehicle(BodyRec& rec);
    void AddToWorld(BodyRec& rec);
    void RemoveFromWorld(BodyRec& rec);
    void ApplySettings(BodyRec& rec);
    void ApplyMass(BodyRec& rec);
    btTransform BodyPoseFromObject(const BodyRec& rec) const;
    void WriteObjectFromBody(BodyRec& rec);
    void Flush();

    // --- stepping ---
    void ResolveStep();
    void PlaceMoved(bool allStatics);
    void SyncFollowers();
    void ApplyControls(float h);
    void HoldLocks();
    void CollectTouches();
    void ReadWheels(float h);
    void DispatchTouches();
};

void PhysicsWorld::Impl::CreateOwn(Collider& c, BodyRec* follow) {
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = Handle<Collider>(&c);
    rec->raw = &c;
    rec->trigger = c.isTrigger();
    rec->follow = follow;
    Vec3 pos{0.f}, half{0.5f};
    Quat rot{1.f, 0.f, 0.f, 0.f};
    ColliderWorldBox(c, pos, rot, half);
    rec->shape = MakeBox(half);
    rec->half = half;
    rec->object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rec->object;
    o.setCollisionShape(rec->shape.get());
    o.setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    o.setUserPointer(static_cast<RecBase*>(rec.get()));
    o.setFriction(c.friction());
    o.setRestitution(c.bounciness());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (rec->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Static: its bounds are refreshed by hand when it moves, never every step.
    o.setActivationState(ISLAND_SLEEPING);
    if (follow) {
        if (Rigidbody* rb = follow->rb.Get()) {
            const Transform& bt = rb->transform();
            const Quat inv = glm::inverse(bt.rotation());
            rec->relPosition = inv * (pos - bt.position());
            rec->relRotation = inv * rot;
        }
    } else {
        CaptureChain(c.gameObject(), rec->chain);
    }
    world.addCollisionObject(&o, rec->trigger ? kGroupTrigger : kGroupStatic, rec->trigger ? kMaskTrigger : kMaskStatic);
    StaticPlaced(o);
    c.own_ = rec.get();
    if (follow) followers.push_back(rec.get());
    SweepEntry e;
    e.rec = rec.get();
    if (!follow) {
        e.object = &c.gameObject();
        KeepSweepEntry(e);
    }
    sweep.push_back(e);
    own.push_back(std::move(rec));
}

void PhysicsWorld::Impl::DestroyOwn(ColliderRec* rec) {
    ForgetNearStatics(); // it may be on a list
    world.removeCollisionObject(rec->object.get());
    std::erase(followers, rec);
    if (Collider* c = rec->collider.Get()) c->own_ = nullptr;
    auto it = std::find_if(own.begin(), own.end(), [&](auto& p) { return p.get() == rec; });
    if (it != own.end()) {
        sweep.erase(sweep.begin() + (it - own.begin()));
        own.erase(it);
    }
}

void PhysicsWorld::Impl::DetachCollider(Collider& c) {
    if (c.own_) DestroyOwn(c.own_);
    if (BodyRec* b = c.body_) {
        for (auto& h : b->colliders) {
            if (h.Is(&c)) h.Reset();
        }
        b->shapeDirty = true;
        c.body_ = nullptr;
        dirty = true;
    }
}

BodyRec* PhysicsWorld::Impl::CreateBody(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRec>();
    rec->rb = Handle<Rigidbody>(&rb);
    rec->com = rb.centerOfMass();
    rec->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic() ? 0.f : rb.mass(), nullptr, rec->compound.get());
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(static_cast<RecBase*>(rec.get()));
    rec->body->setWorldTransform(BodyPoseFromObject(*rec));
    rec->body->setInterpolationWorldTransform(rec->body->getWorldTransform());
    rec->body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    rec->body->setAngularVelocity(ToBt(rb.pendingAngular_));
    rec->writtenPosition = rec->prevPosition = rec->stepPosition = rb.transform().position();
    rec->writtenRotation = rec->prevRotation = rec->stepRotation = rb.transform().rotation();
    rec->kinematicFrom = rec->kinematicTo = rec->body->getWorldTransform();
    rb.rec_ = rec.get();
    BodyRec* raw = rec.get();
    bodies.push_back(std::move(rec));
    return raw;
}

void PhysicsWorld::Impl::DestroyBody(BodyRec* rec) {
    PoseWheels(*rec);
    if (rec->vehicle) world.removeAction(rec->vehicle.get());
    RemoveFromWorld(*rec);
    for (auto& h : rec->colliders) {
        if (Collider* c = h.Get()) {
            c->body_ = nullptr;
            pendingColliders.emplace_back(c);
        }
    }
    for (auto& h : rec->wheels) {
        if (WheelCollider* w = h.Get()) {
            w->body_ = nullptr;
            w->grounded_ = false;
            pendingWheels.emplace_back(w);
        }
    }
    // Triggers riding on it find a new owner (or stay put) at the next flush.
    std::vector<Collider*> riders;
    for (auto& o : own) {
        if (o->follow == rec) {
            if (Collider* c = o->collider.Get()) riders.push_back(c);
        }
    }
    for (Collider* c : riders) {
        DestroyOwn(c->own_);
        pendingColliders.emplace_back(c);
    }
    if (Rigidbody* rb = rec->rb.Get()) {
        const uint64_t key = KeyOf(rb);
        std::erase_if(touches, [&](const Touch& t) { return t.otherKey == key; });
        rb->rec_ = nullptr;
    }
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == rec; });
    if (it != bodies.end()) bodies.erase(it);
    dirty = true;
}

btTransform PhysicsWorld::Impl::BodyPoseFromObject(const BodyRec& rec) const {
    const Rigidbody* rb = rec.rb.Get();
    if (!rb) return rec.body->getWorldTransform();
    const Transform& t = rb->transform();
    const Quat q = t.rotation();
    return btTransform(ToBt(q), ToBt(t.position() + q * rec.com));
}

void PhysicsWorld::Impl::WriteObjectFromBody(BodyRec& rec) {
    Rigidbody* rb = rec.stepRb;
    if (!rb) return;
    const btTransform& x = rec.body->getWorldTransform();
    const Quat q = glm::normalize(ToGlm(x.getRotation()));
    const Vec3 p = ToGlm(x.getOrigin()) - q * rec.com;
    Transform& t = rb->transform();
    t.SetPosition(p);
    t.SetRotation(q);
    rec.writtenPosition = p;
    rec.writtenRotation = q;
    rec.prevPosition = rec.stepPosition;
    rec.prevRotation = rec.stepRotation;
    rec.stepPosition = p;
    rec.stepRotation = q;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRec& rec) {
    if (!rec.inWorld) return;
    world.removeRigidBody(rec.body.get());
    rec.inWorld = false;
}

void PhysicsWorld::Impl::AddToWorld(BodyRec& rec) {
    const Rigidbody* rb = rec.rb.Get();
    if (!rb || rec.inWorld) return;
    btRigidBody& b = *rec.body;
    const bool kinematic = rb->isKinematic();
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    ApplyMass(rec);
    world.addRigidBody(&b, kinematic ? kGroupKinematic : kGroupDynamic, kinematic ? kMaskKinematic : kMaskDynamic);
    // Cars and platforms never sleep: a sleeping body would miss the forces and
    // wheel controls set on it.
    b.setActivationState(DISABLE_DEACTIVATION);
    ApplySettings(rec);
    rec.inWorld = true;
}

void PhysicsWorld::Impl::ApplyMass(BodyRec& rec) {
    const Rigidbody* rb = rec.rb.Get();
    if (!rb) return;
    btRigidBody& b = *rec.body;
    if (rb->isKinematic()) {
        b.setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        const float mass = std::max(rb->mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (rec.compound->getNumChildShapes() > 0) rec.compound->calculateLocalInertia(mass, inertia);
        // A body without shapes (or flat ones) still turns like a small ball.
        const float fallback = 0.4f * mass * 0.25f;
        for (int i = 0; i < 3; ++i) {
            if (!(inertia[i] > 1e-6f)) inertia[i] = fallback;
        }
        b.setMassProps(mass, inertia);
    }
    b.updateInertiaTensor();
}

void PhysicsWorld::Impl::ApplySettings(BodyRec& rec) {
    const Rigidbody* rb = rec.rb.Get();
    if (!rb) return;
    btRigidBody& b = *rec.body;
    // e^(-drag t) per second, whatever the substep length.
    b.setDamping(1.f - std::exp(-std::max(rb->drag(), 0.f)), 1.f - std::exp(-std::max(rb->angularDrag(), 0.f)));
    const RigidbodyConstraints c = rb->constraints();
    const btVector3 lin(HasLock(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                        HasLock(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                        HasLock(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f);
    const btVector3 ang(HasLock(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                        HasLock(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                        HasLock(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f);
    b.setLinearFactor(lin);
    b.setAngularFactor(ang);
    // A lock stops motion about its axis at once.
    b.setLinearVelocity(b.getLinearVelocity() * lin);
    b.setAngularVelocity(b.getAngularVelocity() * ang);
    if (rb->useGravity()) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    if (rb->collisionDetectionMode() == CollisionDetectionMode::Continuous && rec.minHalfExtent > 0.f) {
        b.setCcdMotionThreshold(rec.minHalfExtent);
        b.setCcdSweptSphereRadius(0.8f * rec.minHalfExtent);
    } else {
        b.setCcdMotionThreshold(0.f);
        b.setCcdSweptSphereRadius(0.f);
    }
    float friction = 0.f, bounce = 0.f;
    int n = 0;
    for (auto& h : rec.colliders) {
        if (const Collider* col = h.Get()) {
            friction += col->friction();
            bounce += col->bounciness();
            ++n;
        }
    }
    b.setFriction(n ? friction / float(n) : 0.5f);
    b.setRestitution(n ? bounce / float(n) : 0.f);
}

void PhysicsWorld::Impl::RebuildShape(BodyRec& rec) {
    rec.shapeDirty = false;
    PoseWheels(rec);
    Rigidbody* rb = rec.rb.Get();
    if (!rb) return;
    const bool wasIn = rec.inWorld;
    const btVector3 v = rec.body->getLinearVelocity();
    const btVector3 w = rec.body->getAngularVelocity();
    RemoveFromWorld(rec);

    std::erase_if(rec.colliders, [](const Handle<Collider>& h) { return !h.Get(); });
    const Transform& bt = rb->transform();
    const Vec3 bodyPos = bt.position();
    const Quat bodyRot = bt.rotation();
    const Quat inv = glm::inverse(bodyRot);
    // Keep the body where it is if only the centre of mass moved.
    if (rec.com != rb->centerOfMass()) rec.com = rb->centerOfMass();
    // Triggers riding on it are placed from the centre of mass: place them afresh.
    for (ColliderRec* o : followers) {
        if (o->follow == &rec) o->placed = false;
    }

    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    float minHalf = 0.f;
    for (auto& h : rec.colliders) {
        Collider* c = h.Get();
        Vec3 pos{0.f}, half{0.5f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        ColliderWorldBox(*c, pos, rot, half);
        auto box = MakeBox(half);
        const Vec3 local = inv * (pos - bodyPos) - rec.com;
        compound->addChildShape(btTransform(ToBt(inv * rot), ToBt(local)), box.get());
        const float m = MinComponent(glm::max(half, Vec3(0.005f)));
        minHalf = boxes.empty() ? m : std::min(minHalf, m);
        boxes.push_back(std::move(box));
    }
    rec.body->setCollisionShape(compound.get());
    rec.compound = std::move(compound);
    rec.boxes = std::move(boxes);
    rec.minHalfExtent = minHalf;
    ++rb->shapeVersion_;
    rec.body->setWorldTransform(BodyPoseFromObject(rec));
    rec.body->setInterpolationWorldTransform(rec.body->getWorldTransform());
    rec.kinematicFrom = rec.kinematicTo = rec.body->getWorldTransform();
    rec.writtenPosition = rec.prevPosition = rec.stepPosition = bodyPos;
    rec.writtenRotation = rec.prevRotation = rec.stepRotation = bodyRot;
    (void)wasIn;
    AddToWorld(rec);
    if (!rb->isKinematic()) {
        rec.body->setLinearVelocity(v);
        rec.body->setAngularVelocity(w);
    }
    // Wheel mounts are relative to the centre of mass.
    if (!rec.wheels.empty()) rec.wheelsDirty = true;
}

void PhysicsWorld::Impl::RebuildVehicle(BodyRec& rec) {
    rec.wheelsDirty = false;
    PoseWheels(rec);
    if (rec.vehicle) {
        world.removeAction(rec.vehicle.get());
        rec.vehicle.reset();
        rec.raycaster.reset();
    }
    std::erase_if(rec.wheels, [](const Handle<WheelCollider>& h) { return !h.Get(); });
    Rigidbody* rb = rec.rb.Get();
    if (rec.wheels.empty() || !rb) return;
    rec.raycaster = std::make_unique<VehicleRaycaster>(this, rec.body.get());
    btRaycastVehicle::btVehicleTuning tuning;
    rec.vehicle = std::make_unique<RaycastVehicle>(tuning, rec.body.get(), rec.raycaster.get());
    rec.vehicle->setCoordinateSystem(0, 1, 2);
    const Transform& bt = rb->transform();
    const Vec3 bodyPos = bt.position();
    const Quat inv = glm::inverse(bt.rotation());
    for (auto& h : rec.wheels) {
        WheelCollider* w = h.Get();
        const Vec3 mount = inv * (w->transform().TransformPoint(w->center) - bodyPos) - rec.com;
        tuning.m_suspensionStiffness = w->suspensionStiffness;
        tuning.m_suspensionCompression = w->suspensionCompression;
        tuning.m_suspensionDamping = w->suspensionRelaxation;
        tuning.m_maxSuspensionTravelCm = std::max(w->suspensionTravel, 0.f) * 100.f;
        tuning.m_frictionSlip = w->frictionSlip;
        tuning.m_maxSuspensionForce = w->maxSuspensionForce;
        btWheelInfo& info = rec.vehicle->addWheel(ToBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                  std::max(w->suspensionDistance, 0.f), std::max(w->radius, 0.01f),
                                                  tuning, mount.z > 0.f);
        info.m_rollInfluence = w->rollInfluence;
        w->suspensionLength_ = w->suspensionDistance;
    }
    rec.vehicle->resetSuspension();
    world.addAction(rec.vehicle.get());
}

void PhysicsWorld::Impl::Flush() {
    if (!dirty) return;
    dirty = false;

    std::vector<Handle<Rigidbody>> newBodies;
    newBodies.swap(pendingBodies);
    for (auto& h : newBodies) {
        Rigidbody* rb = h.Get();
        if (!rb || rb->rec_ || !rb->isActiveAndEnabled()) continue;
        CreateBody(*rb);
        // Colliders and wheels below it now belong to it.
        for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>()) {
            if (!c->isActiveAndEnabled() || NearestBody(*c) != rb) continue;
            if (c->own_ || c->body_) {
                DetachCollider(*c);
                pendingColliders.emplace_back(c);
            }
        }
        for (WheelCollider* w : rb->gameObject().GetComponentsInChildren<WheelCollider>()) {
            if (!w->isActiveAndEnabled() || NearestBody(*w) != rb) continue;
            if (BodyRec* old = w->body_) {
                PoseWheels(*old);
                for (auto& wh : old->wheels) {
                    if (wh.Is(w)) wh.Reset();
                }
                old->wheelsDirty = true;
                w->body_ = nullptr;
                pendingWheels.emplace_back(w);
            }
        }
    }

    std::vector<Handle<Collider>> newColliders;
    newColliders.swap(pendingColliders);
    for (auto& h : newColliders) {
        Collider* c = h.Get();
        if (!c || c->own_ || c->body_ || !c->isActiveAndEnabled()) continue;
        Rigidbody* rb = NearestBody(*c);
        BodyRec* owner = rb ? rb->rec_ : nullptr;
        if (c->isTrigger() || !owner) {
            CreateOwn(*c, owner);
        } else {
            owner->colliders.emplace_back(c);
            owner->shapeDirty = true;
            c->body_ = owner;
        }
    }

    std::vector<Handle<WheelCollider>> newWheels;
    newWheels.swap(pendingWheels);
    for (auto& h : newWheels) {
        WheelCollider* w = h.Get();
        if (!w || w->body_ || !w->isActiveAndEnabled()) continue;
        Rigidbody* rb = NearestBody(*w);
        if (!rb || !rb->rec_) {
            Log::Warning("WheelCollider on '" + w->gameObject().name + "' has no Rigidbody above it; it does nothing");
            continue;
        }
        rb->rec_->wheels.emplace_back(w);
        rb->rec_->wheelsDirty = true;
        w->body_ = rb->rec_;
    }

    for (auto& b : bodies) {
        if (b->shapeDirty) RebuildShape(*b);
    }
    for (auto& b : bodies) {
        if (b->wheelsDirty) RebuildVehicle(*b);
    }
    // Anything the rebuilds queued again waits for the next flush.
    if (!pendingBodies.empty() || !pendingColliders.empty() || !pendingWheels.empty()) dirty = true;
}

void PhysicsWorld::Impl::ResolveStep() {
    for (auto& b : bodies) {
        b->stepRb = b->rb.Get();
        b->stepWheels.resize(b->wheels.size());
        for (size_t i = 0; i < b->wheels.size(); ++i) b->stepWheels[i] = b->wheels[i].Get();
    }
}

void PhysicsWorld::Impl::PlaceMoved(bool allStatics) {
    // Static geometry someone moved. Looking at all of it every step costs more
    // than the rest of our step (the objects are all over memory), and it
    // hardly ever moves: a few are looked at per step, in turn.
    chainMemo.clear();
    const size_t n = own.size();
    const size_t budget = allStatics ? n : std::min(n, kStaticChecksPerStep);
    for (size_t k = 0; k < budget; ++k) {
        if (sweepNext >= n) sweepNext = 0;
        SweepEntry& e = sweep[sweepNext++];
        if (!e.object) continue;
        if (!ChainChanged(e, chainMemo)) continue;
        ColliderRec* o = e.rec;
        Collider* c = o->raw;
        Vec3 pos{0.f}, half{0.5f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        ColliderWorldBox(*c, pos, rot, half);
        if (half != o->half) {
            world.removeCollisionObject(o->object.get());
            o->shape = MakeBox(half);
            o->half = half;
            o->object->setCollisionShape(o->shape.get());
            o->object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
            world.addCollisionObject(o->object.get(), o->trigger ? kGroupTrigger : kGroupStatic,
                                     o->trigger ? kMaskTrigger : kMaskStatic);
            ForgetNearStatics(); // a new broadphase proxy: a list may hold the old one
        } else {
            o->object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
            world.updateSingleAabb(o->object.get());
            StaticPlaced(*o->object);
        }
        CaptureChain(c->gameObject(), o->chain);
        KeepSweepEntry(e);
    }
    // Bodies: kinematic ones aim at their Transform; dynamic ones moved by
    // someone else are teleported there.
    for (auto& b : bodies) {
        Rigidbody* rb = b->stepRb;
        if (!rb || !b->inWorld) continue;
        const Transform& t = rb->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (rb->isKinematic()) {
            b->kinematicFrom = b->body->getWorldTransform();
            b->kinematicTo = btTransform(ToBt(q), ToBt(p + q * b->com));
            if ((b->kinematicTo.getOrigin() - b->kinematicFrom.getOrigin()).length() > kKinematicSnapDistance) {
                PoseWheels(*b); // the wheels as the last step left them
                b->kinematicFrom = b->kinematicTo;
                b->body->setWorldTransform(b->kinematicTo);
                b->body->setInterpolationWorldTransform(b->kinematicTo);
                world.updateSingleAabb(b->body.get()); // queries before the next step see it there
            }
            b->writtenPosition = p;
            b->writtenRotation = q;
            continue;
        }
        const Vec3 d = p - b->writtenPosition;
        if (glm::dot(d, d) > kMovedDistanceSq || std::abs(glm::dot(q, b->writtenRotation)) < kMovedDot) {
            const btTransform x(ToBt(q), ToBt(p + q * b->com));
            PoseWheels(*b); // the wheels as the last step left them
            b->body->setWorldTransform(x);
            b->body->setInterpolationWorldTransform(x);
            world.updateSingleAabb(b->body.get());
            b->writtenPosition = p;
            b->writtenRotation = q;
            b->stepPosition = b->prevPosition = p;
            b->stepRotation = b->prevRotation = q;
        }
    }
}

namespace {
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
bool SameBits(const btTransform& a, const btTransform& b) {
    const btMatrix3x3& p = a.getBasis();
    const btMatrix3x3& q = b.getBasis();
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(p[0], q[0]) && SameBits(p[1], q[1]) &&
           SameBits(p[2], q[2]);
}
} // namespace

void PhysicsWorld::Impl::SyncFollowers() {
    for (ColliderRec* o : followers) {
        const btTransform& bx = o->follow->body->getWorldTransform();
        btBroadphaseProxy* proxy = o->object->getBroadphaseHandle();
        if (o->placed && proxy && SameBits(bx, o->placedFrom)) {
            // The body did not move: the same pose and bounds as last time,
            // handed to the broadphase again just as a fresh update would be.
            broadphase.setAabb(proxy, o->placedMin, o->placedMax, &dispatcher);
            continue;
        }
        const Quat bq = ToGlm(bx.getRotation());
        const Vec3 origin = ToGlm(bx.getOrigin()) - bq * o->follow->com;
        const btTransform x(ToBt(bq * o->relRotation), ToBt(origin + bq * o->relPosition));
        o->object->setWorldTransform(x);
        world.updateSingleAabb(o->object.get());
        o->placed = proxy != nullptr;
        if (proxy) {
            o->placedFrom = bx;
            o->placedMin = proxy->m_aabbMin;
            o->placedMax = proxy->m_aabbMax;
        }
    }
}

void PhysicsWorld::Impl::ApplyControls(float h) {
    for (auto& b : bodies) {
        Rigidbody* rb = b->stepRb;
        if (!rb || !b->inWorld || rb->isKinematic()) continue;
        if (rb->force_ != Vec3(0.f)) b->body->applyCentralForce(ToBt(rb->force_));
        if (rb->torque_ != Vec3(0.f)) b->body->applyTorque(ToBt(rb->torque_));
        if (!b->vehicle) continue;
        for (int i = 0; i < b->vehicle->getNumWheels(); ++i) {
            const WheelCollider* w = size_t(i) < b->stepWheels.size() ? b->stepWheels[size_t(i)] : nullptr;
            if (!w || !w->isActiveAndEnabled()) {
                b->vehicle->applyEngineForce(0.f, i);
                b->vehicle->setBrake(0.f, i);
                continue;
            }
            const float radius = std::max(w->radius, 0.01f);
            const float engine = w->motorTorque / radius;
            // Bullet's brake is an impulse limit per update; ours is a torque.
            float brake = std::max(w->brakeTorque, 0.f) / radius;
            if (engine == 0.f) brake += std::max(w->rollingResistance, 0.f);
            b->vehicle->applyEngineForce(engine, i);
            b->vehicle->setBrake(brake * h, i);
            b->vehicle->setSteeringValue(glm::radians(w->steerAngle), i);
        }
    }
}

void PhysicsWorld::Impl::HoldLocks() {
    // Bullet's solver keeps locked axes still up to rounding (gyroscopic terms
    // leak a little); a lock should hold exactly.
    for (auto& b : bodies) {
        const Rigidbody* rb = b->stepRb;
        if (!rb || !b->inWorld || rb->constraints() == RigidbodyConstraints::None || rb->isKinematic()) continue;
        b->body->setLinearVelocity(b->body->getLinearVelocity() * b->body->getLinearFactor());
        b->body->setAngularVelocity(b->body->getAngularVelocity() * b->body->getAngularFactor());
    }
}

void PhysicsWorld::Impl::CollectTouches() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const auto* ra = static_cast<const RecBase*>(m->getBody0()->getUserPointer());
        const auto* rb = static_cast<const RecBase*>(m->getBody1()->getUserPointer());
        if (!ra || !rb) continue;
        const bool ta = ra->kind == RecBase::kCollider && static_cast<const ColliderRec*>(ra)->trigger;
        const bool tb = rb->kind == RecBase::kCollider && static_cast<const ColliderRec*>(rb)->trigger;
        if (ta == tb) continue;
        int part = -1;
        bool touching = false;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() >= 0.f) continue;
            const int idx = ta ? pt.m_index1 : pt.m_index0;
            if (!touching || idx < part) part = idx;
            touching = true;
        }
        if (!touching) continue;
        const auto* trig = static_cast<const ColliderRec*>(ta ? ra : rb);
        const btCollisionObject* otherObject = ta ? m->getBody1() : m->getBody0();
        const RecBase* otherRec = ta ? rb : ra;
        Collider* t = trig->collider.Get();
        Collider* o = ResolveCollider(otherObject, part);
        if (!t || !o) continue;
        Touch touch;
        touch.triggerKey = KeyOf(t);
        touch.otherKey = KeyOf(o);
        if (otherRec->kind == RecBase::kBody) {
            if (const Rigidbody* body = static_cast<const BodyRec*>(otherRec)->stepRb) touch.otherKey = KeyOf(body);
        } else if (const BodyRec* f = static_cast<const ColliderRec*>(otherRec)->follow) {
            if (const Rigidbody* body = f->stepRb) touch.otherKey = KeyOf(body);
        }
        touch.trigger = Handle<Collider>(t);
        touch.other = Handle<Collider>(o);
        touch.part = part;
        auto same = std::find_if(collected.begin(), collected.end(), [&](const Touch& x) {
            return x.triggerKey == touch.triggerKey && x.otherKey == touch.otherKey;
        });
        if (same == collected.end()) collected.push_back(touch);
    }
}

void PhysicsWorld::Impl::ReadWheels(float h) {
    for (auto& b : bodies) {
        if (!b->vehicle) continue;
        for (int i = 0; i < b->vehicle->getNumWheels(); ++i) {
            WheelCollider* w = size_t(i) < b->stepWheels.size() ? b->stepWheels[size_t(i)] : nullptr;
            if (!w) continue;
            // The contact first: posing the wheel clears Bullet's contact flag.
            btWheelInfo& info = b->vehicle->getWheelInfo(i);
            w->grounded_ = info.m_raycastInfo.m_isInContact;
            w->suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
            w->rpm_ = h > 0.f ? info.m_deltaRotation / h * 60.f / (2.f * glm::pi<float>()) : 0.f;
            if (w->grounded_) {
                w->hit_.point = ToGlm(info.m_raycastInfo.m_contactPointWS);
                w->hit_.normal = ToGlm(info.m_raycastInfo.m_contactNormalWS);
                w->hit_.force = info.m_wheelsSuspensionForce;
                w->hit_.skid = std::clamp(1.f - info.m_skidInfo, 0.f, 1.f);
                w->hitCollider_ = Handle<Collider>(ResolveCollider(b->raycaster->HitObject(i), b->raycaster->HitPart(i)));
            } else {
                w->hitCollider_.Reset();
            }
            w->poseValid_ = true;
        }
        b->wheelPosesPending = true;
    }
}

namespace {

enum class TouchEvent { Enter, Stay, Exit };

// The every-step touch goes only to classes with a handler of their own; most
// objects have none.
bool HearsStay(const GameObject& object) {
    return std::any_of(object.components().begin(), object.components().end(),
                       [](const auto& c) { return c->handlesTriggerStay(); });
}

void SendTo(GameObject& object, TouchEvent event, Collider& other) {
    if (object.IsDestroying()) return;
    if (event == TouchEvent::Stay && !HearsStay(object)) return;
    // Handles, not pointers: a handler may add or destroy components. Most
    // objects have a handful, so no allocation in the common case.
    constexpr size_t kInline = 16;
    Handle<Component> inlineComps[kInline];
    std::vector<Handle<Component>> manyComps;
    const size_t n = object.components().size();
    Handle<Component>* comps = inlineComps;
    if (n > kInline) {
        manyComps.resize(n);
        comps = manyComps.data();
    }
    for (size_t i = 0; i < n; ++i) comps[i] = Handle<Component>(object.components()[i].get());
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i].Get();
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        if (event == TouchEvent::Stay && !c->handlesTriggerStay()) continue;
        switch (event) {
        case TouchEvent::Enter: c->OnTriggerEnter(other); break;
        case TouchEvent::Stay: c->OnTriggerStay(other); break;
        case TouchEvent::Exit: c->OnTriggerExit(other); break;
        }
    }
}

bool Live(const Handle<Collider>& h) {
    const Collider* c = h.Get();
    return c && !c->IsDestroying() && c->isActiveAndEnabled();
}

// Both objects of a touch, and the bodies' objects when the colliders are
// their children. Each side hears about the other's collider.
void Deliver(TouchEvent event, const Touch& touch) {
    struct Target {
        Handle<GameObject> object;
        bool triggerSide = false;
    };
    if (!Live(touch.trigger) || !Live(touch.other)) return;
    Collider* t = touch.trigger.Get();
    Collider* o = touch.other.Get();
    Target targets[4];
    int count = 0;
    targets[count++] = {Handle<GameObject>(&t->gameObject()), true};
    if (Rigidbody* rb = t->attachedRigidbody(); rb && &rb->gameObject() != &t->gameObject()) {
        targets[count++] = {Handle<GameObject>(&rb->gameObject()), true};
    }
    targets[count++] = {Handle<GameObject>(&o->gameObject()), false};
    if (Rigidbody* rb = o->attachedRigidbody(); rb && &rb->gameObject() != &o->gameObject()) {
        targets[count++] = {Handle<GameObject>(&rb->gameObject()), false};
    }
    if (event == TouchEvent::Stay && std::none_of(targets, targets + count, [](const Target& x) {
            const GameObject* obj = x.object.Get();
            return obj && HearsStay(*obj);
        })) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!Live(touch.trigger) || !Live(touch.other)) return;
        GameObject* obj = targets[i].object.Get();
        if (!obj) continue;
        SendTo(*obj, event, targets[i].triggerSide ? *touch.other.Get() : *touch.trigger.Get());
    }
}

} // namespace

void PhysicsWorld::Impl::DispatchTouches() {
    // Handlers may enable or disable colliders (which edits the lists), so the
    // step's sets are moved out first; their buffers come back for reuse.
    std::vector<Touch> now;
    now.swap(collected);
    std::vector<Touch> before;
    before.swap(touches);
    auto contains = [](const std::vector<Touch>& set, const Touch& t) {
        return std::any_of(set.begin(), set.end(), [&](const Touch& x) {
            return x.triggerKey == t.triggerKey && x.otherKey == t.otherKey;
        });
    };
    touches.swap(spareTouches); // an emptied list with room
    touches.assign(now.begin(), now.end());
    for (const Touch& t : now) {
        if (!contains(before, t)) Deliver(TouchEvent::Enter, t);
    }
    for (const Touch& t : now) Deliver(TouchEvent::Stay, t);
    for (const Touch& t : before) {
        if (!contains(now, t)) Deliver(TouchEvent::Exit, t);
    }
    if (collected.empty()) {
        before.clear();
        collected.swap(before);
    }
    if (spareTouches.empty()) {
        now.clear();
        spareTouches.swap(now);
    }
}

void PhysicsWorld::Impl::KeepNear(NearStatics& near, const btVector3& boxLo, const btVector3& boxHi) {
    if (Covers(near, boxLo, boxHi)) return;
    // One walk of the broadphase for a box with room around the one asked for.
    struct Collect : btDbvt::ICollide {
        Collect(std::vector<btDbvtProxy*>* o, bool s) : out(o), solidOnly(s) {}
        std::vector<btDbvtProxy*>* out;
        bool solidOnly;
        using btDbvt::ICollide::Process;
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btDbvtProxy*>(leaf->data);
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* rec = static_cast<const RecBase*>(o->getUserPointer());
            if (!rec || rec->kind != RecBase::kCollider) return;
            const auto* c = static_cast<const ColliderRec*>(rec);
            if (c->follow || (solidOnly && c->trigger)) return;
            out->push_back(proxy);
        }
    } collect(&near.proxies, near.solidOnly);
    const btVector3 room(kProbeRoom, kProbeRoom, kProbeRoom);
    near.proxies.clear();
    near.lo = boxLo - room;
    near.hi = boxHi + room;
    near.valid = true;
    const btDbvtVolume wide = btDbvtVolume::FromMM(near.lo, near.hi);
    for (const btDbvt& set : broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, wide, probeStack, collect);
}

// Bullet's ray test walks the whole broadphase for each wheel's ray; the same
// objects are found here from a list of those near the car. Each object the
// broadphase would hand to the narrow test (same bounds test, same filter) is
// tested with Bullet's own narrow test, so each gives the same hit; the
// nearest one wins. Bullet keeps the first of equally near hits in the order
// its tree hands them out, so a tie is settled by its own ray test.
bool PhysicsWorld::Impl::CastWheelRay(const btCollisionObject* self, const btVector3& from, const btVector3& to,
                                      WheelRayHit& hit) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // A little room: the broadphase's ray test may take a box the ray only grazes.
    const btVector3 slack(1e-2f, 1e-2f, 1e-2f);
    KeepNear(nearWheels, lo - slack, hi + slack);
    const BroadphaseRay ray(from, to);
    btTransform fromX, toX;
    fromX.setIdentity();
    toX.setIdentity();
    fromX.setOrigin(from);
    toX.setOrigin(to);
    bool found = false, tie = false;
    auto test = [&](btBroadphaseProxy* handle) {
        const auto* proxy = static_cast<const btDbvtProxy*>(handle);
        if (!(proxy->m_collisionFilterGroup & kMaskWheelRay) || !(kGroupQuery & proxy->m_collisionFilterMask)) return;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !ray.Meets(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs())) return;
        WheelRayCallback cb(from, to, self);
        btCollisionWorld::rayTestSingle(fromX, toX, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        if (!cb.hasHit()) return;
        if (found && !(cb.m_closestHitFraction < hit.fraction)) {
            tie = tie || cb.m_closestHitFraction == hit.fraction;
            return;
        }
        tie = false;
        found = cb.Take(hit);
    };
    for (btDbvtProxy* proxy : nearWheels.proxies) test(proxy);
    for (const auto& b : bodies) {
        if (b->inWorld && b->body->getBroadphaseHandle()) test(b->body->getBroadphaseHandle());
    }
    if (!tie) return found;
    hit = WheelRayHit{};
    return CastWheelRayThroughWorld(world, self, from, to, hit);
}

namespace detail {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    WheelRayHit hit;
    const bool found = world_->CastWheelRay(self_, from, to, hit);
    const int wheel = next_++;
    if (!found) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal.normalized();
    result.m_distFraction = hit.fraction;
    if (wheel >= 0 && size_t(wheel) < hits_.size()) {
        hits_[size_t(wheel)] = hit.object;
        parts_[size_t(wheel)] = hit.part;
    }
    return const_cast<btCollisionObject*>(hit.object);
}

bool CastWheelRay(PhysicsWorld& world, const btCollisionObject* self, const btVector3& from, const btVector3& to,
                  WheelRayHit& hit) {
    world.Flush();
    return world.impl().CastWheelRay(self, from, to, hit);
}

} // namespace detail

// ------------------------------------------------------------------ public

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(ToBt(gravity_));
    // Bullet refreshes the bounds of the bodies (which never sleep) each
    // substep; static geometry and triggers sleep and have theirs refreshed
    // here whenever they move (PlaceMoved, SyncFollowers), teleports included.
    impl_->world.setForceUpdateAllAabbs(false);
}

namespace {
// The last engine asked for its world and that world (queries ask many times a
// step); the world forgets itself here when it goes.
const Engine* gCurrentEngine = nullptr;
PhysicsWorld* gCurrentWorld = nullptr;
} // namespace

PhysicsWorld::~PhysicsWorld() {
    if (gCurrentWorld == this) gCurrentWorld = nullptr, gCurrentEngine = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (gCurrentWorld && gCurrentEngine == e) return gCurrentWorld;
    gCurrentWorld = &e->GetSubsystem<PhysicsWorld>();
    gCurrentEngine = e;
    return gCurrentWorld;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies) {
        if (b->inWorld) impl_->ApplySettings(*b);
    }
}

void PhysicsWorld::Flush() { impl_->Flush(); }

void PhysicsWorld::SyncTransforms() {
    impl_->Flush();
    impl_->ResolveStep();
    impl_->PlaceMoved(true);
}

void PhysicsWorld::EarlyUpdate() { accumulator_ += double(Time::deltaTime()); }

void PhysicsWorld::PostUpdate(float) {
    const float fixed = Time::fixedDeltaTime();
    if (Application::isHeadless() || fixed <= 0.f) return;
    const float alpha = std::clamp(float(accumulator_ / double(fixed)), 0.f, 1.f);
    for (auto& b : impl_->bodies) {
        Rigidbody* rb = b->rb.Get();
        if (!rb || !rb->interpolate || !b->inWorld || rb->isKinematic()) continue;
        const Vec3 p = glm::mix(b->prevPosition, b->stepPosition, alpha);
        const Quat q = glm::slerp(b->prevRotation, b->stepRotation, alpha);
        Transform& t = rb->transform();
        t.SetPosition(p);
        t.SetRotation(q);
        b->writtenPosition = p;
        b->writtenRotation = q;
    }
}

void PhysicsWorld::FixedStep(float dt) {
    accumulator_ = std::max(0.0, accumulator_ - double(dt));
    if (dt <= 0.f) return;
    Impl& s = *impl_;
    s.Flush();
    s.ResolveStep();
    s.PlaceMoved(false);

    // Substeps: enough that the fastest body moves at most maxTravelPerSubstep.
    float fastest = 0.f;
    for (auto& b : s.bodies) {
        const Rigidbody* rb = b->stepRb;
        if (!rb || !b->inWorld || rb->isKinematic()) continue;
        fastest = std::max(fastest, float(b->body->getLinearVelocity().length()));
    }
    int n = 1;
    if (maxTravelPerSubstep > 0.f) n = int(std::ceil(fastest * dt / maxTravelPerSubstep));
    n = std::clamp(n, 1, std::max(maxSubsteps, 1));
    const float h = dt / float(n);
    lastSubsteps_ = n;

    for (int k = 1; k <= n; ++k) {
        const float f = float(k) / float(n);
        for (auto& b : s.bodies) {
            const Rigidbody* rb = b->stepRb;
            if (!rb || !b->inWorld || !rb->isKinematic()) continue;
            btTransform x;
            x.setOrigin(b->kinematicFrom.getOrigin().lerp(b->kinematicTo.getOrigin(), f));
            x.setRotation(b->kinematicFrom.getRotation().slerp(b->kinematicTo.getRotation(), f));
            b->body->setWorldTransform(x);
        }
        s.SyncFollowers();
        s.ApplyControls(h);
        s.world.stepSimulation(h, 0, h);
        s.HoldLocks();
        s.CollectTouches();
    }
    ++stepCount_;

    for (auto& b : s.bodies) {
        Rigidbody* rb = b->stepRb;
        if (!rb) continue;
        rb->force_ = Vec3(0.f);
        rb->torque_ = Vec3(0.f);
        if (b->inWorld && !rb->isKinematic()) s.WriteObjectFromBody(*b);
    }
    s.SyncFollowers();
    s.ReadWheels(h);
    s.DispatchTouches();
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                          : triggers == QueryTriggerInteraction::Collide;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 0.f) || !(maxDistance > 0.f)) return false;
    impl_->Flush();
    const Vec3 dir = direction / len;
    // Bullet needs a finite segment.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    const bool hitTriggers = HitsTriggers(triggers);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    QueryRayCallback cb(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider.Get()) return false;
    if (hit) {
        hit->point = ToGlm(cb.m_hitPointWorld);
        hit->normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        hit->distance = cb.m_closestHitFraction * reach;
        hit->collider = cb.collider.Get();
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (!(len > 0.f) || !(maxDistance > 0.f)) return out;
    impl_->Flush();
    const Vec3 dir = direction / len;
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    const bool hitTriggers = HitsTriggers(triggers);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    AllRayCallback cb(layerMask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        Collider* c = h.collider.Get();
        if (!c) continue;
        // A box reports its entry once; a collider appears once, at its nearest hit.
        if (std::any_of(out.begin(), out.end(), [&](const RaycastHit& r) { return r.collider == c; })) continue;
        RaycastHit r;
        r.distance = h.fraction * reach;
        r.point = origin + dir * r.distance;
        r.normal = h.normal.length2() > 0 ? glm::normalize(ToGlm(h.normal)) : Vec3(0.f);
        r.collider = c;
        out.push_back(r);
    }
    return out;
}

template <class F>
void PhysicsWorld::Impl::ForEachProbeCandidate(const btDbvtVolume& box, int mask, const btCollisionObject* skip,
                                               F&& f) {
    auto consider = [&](btBroadphaseProxy* handle) {
        const auto* proxy = static_cast<const btDbvtProxy*>(handle);
        if (!(proxy->m_collisionFilterGroup & mask) || !(kGroupQuery & proxy->m_collisionFilterMask)) return true;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || !Intersect(proxy->leaf->volume, box)) return true;
        return f(o, *proxy);
    };
    for (btDbvtProxy* proxy : nearStatics.proxies) {
        if (!consider(proxy)) return;
    }
    for (const auto& b : bodies) {
        if (b->inWorld && b->body->getBroadphaseHandle() && !consider(b->body->getBroadphaseHandle())) return;
    }
    for (ColliderRec* o : followers) {
        if (o->object->getBroadphaseHandle() && !consider(o->object->getBroadphaseHandle())) return;
    }
}

namespace {
// The group filter of a probe query.
int ProbeMask(bool hitTriggers) {
    return kGroupStatic | kGroupDynamic | kGroupKinematic | (hitTriggers ? kGroupTrigger : 0);
}
// A little room: the broadphase's ray test may take a box the ray only grazes.
const btVector3 kProbeSlack(1e-2f, 1e-2f, 1e-2f);
} // namespace

bool PhysicsWorld::ProbesMayHit(const Vec3& lo, const Vec3& hi, const Rigidbody* ignore,
                                QueryTriggerInteraction triggers) {
    Impl& s = *impl_;
    // Pending changes are placed by the probes (which may be measured for
    // the world as it is before that), and a list is taken afresh only by
    // them: this tells only from a kept list that covers the box, in a world
    // with nothing pending, and so changes nothing.
    if (s.dirty) return true;
    const btVector3 boxLo = ToBt(lo) - kProbeSlack, boxHi = ToBt(hi) + kProbeSlack;
    if (!Impl::Covers(s.nearStatics, boxLo, boxHi)) return true;
    bool any = false;
    const btCollisionObject* skip = ignore && ignore->rec_ ? ignore->rec_->body.get() : nullptr;
    s.ForEachProbeCandidate(btDbvtVolume::FromMM(boxLo, boxHi), ProbeMask(HitsTriggers(triggers)), skip,
                            [&](btCollisionObject*, const btDbvtProxy&) { return !(any = true); });
    return any;
}

size_t PhysicsWorld::RaycastProbes(std::span<const RayProbe> probes, std::span<ProbeHit> out, const Rigidbody* ignore,
                                   int layerMask, QueryTriggerInteraction triggers) {
    // A handful at a time, so the rays live on the stack.
    constexpr size_t kBatch = 16;
    if (probes.size() > kBatch) {
        const size_t n = RaycastProbes(probes.first(kBatch), out, ignore, layerMask, triggers);
        const size_t m = RaycastProbes(probes.subspan(kBatch), out.subspan(n), ignore, layerMask, triggers);
        for (size_t i = n; i < n + m; ++i) out[i].probe += int(kBatch);
        return n + m;
    }
    Impl& s = *impl_;
    s.Flush();
    const bool hitTriggers = HitsTriggers(triggers);
    struct Ray {
        btVector3 from, to;
        Vec3 dir{0.f};
        float reach = 0.f;
        bool live = false;
    };
    Ray rays[kBatch];
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    bool any = false;
    for (size_t i = 0; i < probes.size(); ++i) {
        const RayProbe& p = probes[i];
        const float len = glm::length(p.direction);
        if (!(len > 0.f) || !(p.maxDistance > 0.f)) continue;
        Ray& r = rays[i];
        r.dir = p.direction / len;
        r.reach = std::isfinite(p.maxDistance) ? p.maxDistance : 1e5f;
        r.from = ToBt(p.origin);
        r.to = ToBt(p.origin + r.dir * r.reach);
        r.live = true;
        btVector3 a = r.from, b = r.from;
        a.setMin(r.to);
        b.setMax(r.to);
        if (!any) lo = a, hi = b;
        lo.setMin(a);
        hi.setMax(b);
        any = true;
    }
    if (!any) return 0;

    // One walk of the broadphase for every probe: the objects whose bounds
    // meet the box around them, with the group filter Bullet's ray test uses.
    s.probeCandidates.clear();
    const btVector3 boxLo = lo - kProbeSlack, boxHi = hi + kProbeSlack;
    s.KeepNear(s.nearStatics, boxLo, boxHi);
    const btCollisionObject* skip = ignore && ignore->rec_ ? ignore->rec_->body.get() : nullptr;
    s.ForEachProbeCandidate(btDbvtVolume::FromMM(boxLo, boxHi), ProbeMask(hitTriggers), skip,
                            [&](btCollisionObject* o, const btDbvtProxy& proxy) {
                                s.probeCandidates.push_back({o, proxy.leaf->volume.Mins(), proxy.leaf->volume.Maxs()});
                                return true;
                            });
    if (s.probeCandidates.empty()) return 0; // nothing near: no probe can hit

    // Each probe against the candidates its ray meets, the way Bullet's own
    // ray test chooses them, with its narrow test: the same hits.
    size_t written = 0;
    for (size_t i = 0; i < probes.size(); ++i) {
        const Ray& r = rays[i];
        if (!r.live) continue;
        ProbeRayCallback cb(layerMask, hitTriggers, ignore);
        const BroadphaseRay ray(r.from, r.to);
        btTransform fromX, toX;
        fromX.setIdentity();
        toX.setIdentity();
        fromX.setOrigin(r.from);
        toX.setOrigin(r.to);
        for (const Impl::ProbeCandidate& c : s.probeCandidates) {
            if (!ray.Meets(c.lo, c.hi)) continue;
            btCollisionWorld::rayTestSingle(fromX, toX, c.object, c.object->getCollisionShape(),
                                            c.object->getWorldTransform(), cb);
        }
        auto* first = cb.hits;
        auto* last = cb.hits + cb.count;
        std::sort(first, last, [](auto& a, auto& b) { return a.fraction < b.fraction; });
        const size_t start = written;
        for (auto* h = first; h != last && written < out.size(); ++h) {
            // A collider appears once, at its nearest hit.
            bool seen = false;
            for (size_t k = start; k < written; ++k) seen = seen || out[k].hit.collider == h->collider;
            if (seen) continue;
            ProbeHit& o = out[written++];
            o.probe = int(i);
            o.hit.distance = h->fraction * r.reach;
            o.hit.point = probes[i].origin + r.dir * o.hit.distance;
            o.hit.normal = h->normal.length2() > 0 ? glm::normalize(ToGlm(h->normal)) : Vec3(0.f);
            o.hit.collider = h->collider;
        }
    }
    return written;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::staticObjectCount() const { return impl_->own.size(); }
btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() { return &impl_->world; }

// --- component hooks

void PhysicsWorld::AddCollider(Collider* c) {
    impl_->pendingColliders.emplace_back(c);
    impl_->dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    Impl& s = *impl_;
    std::erase_if(s.pendingColliders, [&](const Handle<Collider>& h) { return h.Is(c) || !h.Get(); });
    const bool wasBodyPart = c->body_ != nullptr;
    s.DetachCollider(*c);
    const uint64_t key = KeyOf(c);
    std::erase_if(s.touches, [&](const Touch& t) { return t.triggerKey == key || (!wasBodyPart && t.otherKey == key); });
    std::erase_if(s.collected, [&](const Touch& t) { return t.trigger.Is(c) || t.other.Is(c); });
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (!c->isActiveAndEnabled()) return;
    impl_->DetachCollider(*c);
    AddCollider(c);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    impl_->pendingBodies.emplace_back(rb);
    impl_->dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    std::erase_if(impl_->pendingBodies, [&](const Handle<Rigidbody>& h) { return h.Is(rb) || !h.Get(); });
    if (rb->rec_) impl_->DestroyBody(rb->rec_);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    BodyRec* rec = rb->rec_;
    if (!rec || !rec->inWorld) return;
    impl_->ApplyMass(*rec);
    impl_->ApplySettings(*rec);
}

void PhysicsWorld::BodyKinematicChanged(Rigidbody* rb) {
    BodyRec* rec = rb->rec_;
    if (!rec || !rec->inWorld) return;
    Impl& s = *impl_;
    PoseWheels(*rec);
    s.RemoveFromWorld(*rec);
    rec->body->setLinearVelocity(btVector3(0, 0, 0));
    rec->body->setAngularVelocity(btVector3(0, 0, 0));
    rec->body->setWorldTransform(s.BodyPoseFromObject(*rec));
    rec->body->setInterpolationWorldTransform(rec->body->getWorldTransform());
    rec->kinematicFrom = rec->kinematicTo = rec->body->getWorldTransform();
    rec->writtenPosition = rec->prevPosition = rec->stepPosition = rb->transform().position();
    rec->writtenRotation = rec->prevRotation = rec->stepRotation = rb->transform().rotation();
    s.AddToWorld(*rec);
}

void PhysicsWorld::BodyShapeChanged(Rigidbody* rb) {
    if (BodyRec* rec = rb->rec_) {
        rec->shapeDirty = true;
        impl_->dirty = true;
    }
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
    impl_->pendingWheels.emplace_back(w);
    impl_->dirty = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
    std::erase_if(impl_->pendingWheels, [&](const Handle<WheelCollider>& h) { return h.Is(w) || !h.Get(); });
    if (BodyRec* rec = w->body_) {
        PoseWheels(*rec);
        for (auto& h : rec->wheels) {
            if (h.Is(w)) h.Reset();
        }
        rec->wheelsDirty = true;
        impl_->dirty = true;
        w->body_ = nullptr;
    }
    w->grounded_ = false;
}

void PhysicsWorld::WheelChanged(WheelCollider* w) {
    if (BodyRec* rec = w->body_) {
        rec->wheelsDirty = true;
        impl_->dirty = true;
    }
}

// ------------------------------------------------------------------ Physics

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

size_t Physics::RaycastProbes(std::span<const RayProbe> probes, std::span<ProbeHit> hits, const Rigidbody* ignore,
                              int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->RaycastProbes(probes, hits, ignore, layerMask, triggers) : 0;
}

bool Physics::ProbesMayHit(const Vec3& lo, const Vec3& hi, const Rigidbody* ignore, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->ProbesMayHit(lo, hi, ignore, triggers);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, int layerMask, QueryTriggerInteraction triggers) {
    return Raycast(start, end - start, glm::length(end - start), layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const Vec3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

} // namespace sr
