// BareWorld: the floor the physics benchmarks measure against: a bare Bullet
// world holding copies of the shapes the game's physics world holds (every box
// of the course, its trigger zones, its platforms moving the same way) and a
// bare btRaycastVehicle with the car's chassis and wheels, stepped with the
// game's substep rule and its switches. Benchmarks only.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/MovingPlatform.hpp"

namespace sr::bench {

constexpr float kStep = 0.02f;
constexpr int kQueryGroup = 16; // the world's group for queries (its objects all accept it)

inline btVector3 Bt(const sr::Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion Bt(const sr::Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline sr::Vec3 Glm(const btVector3& v) { return sr::Vec3(v.x(), v.y(), v.z()); }

// The same shapes and car, straight in Bullet.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btTransform start;
    float engineForce = 0.f; // full throttle on each wheel
    std::vector<float> radii;
    // Platforms, moved the way the game's MovingPlatform moves them.
    struct Mover {
        btRigidBody* body;
        const sr::MovingPlatform* motion;
    };
    std::vector<Mover> movers;
    double time = 0.0;
    float maxTravelPerSubstep = 0.75f;
    int maxSubsteps = 8;

    // Rays that skip the car itself and trigger zones, as any game's would.
    struct Raycaster : btVehicleRaycaster {
        btCollisionWorld* world;
        const btCollisionObject* self;
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            struct Ray : btCollisionWorld::ClosestRayResultCallback {
                const btCollisionObject* self;
                Ray(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                    : ClosestRayResultCallback(a, b), self(s) {
                    // The copied objects keep the game's groups, whose masks let queries in.
                    m_collisionFilterGroup = kQueryGroup;
                }
                bool needsCollision(btBroadphaseProxy* p) const override {
                    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
                    return o != self && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(p);
                }
            } ray(from, to, self);
            world->rayTest(from, to, ray);
            if (!ray.hasHit()) return nullptr;
            result.m_hitPointInWorld = ray.m_hitPointWorld;
            result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
            result.m_distFraction = ray.m_closestHitFraction;
            return const_cast<btCollisionObject*>(ray.m_collisionObject);
        }
    };

    btCollisionShape* CopyShape(const btCollisionShape* s) {
        if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(s);
            auto copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
            copy->setMargin(box->getMargin());
            shapes.push_back(std::move(copy));
            return shapes.back().get();
        }
        const auto* compound = static_cast<const btCompoundShape*>(s);
        auto copy = std::make_unique<btCompoundShape>();
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            copy->addChildShape(compound->getChildTransform(i), CopyShape(compound->getChildShape(i)));
        }
        shapes.push_back(std::move(copy));
        return shapes.back().get();
    }

    // Copies of what the current physics world holds; `car` is the one dynamic
    // body, `platforms` the moving platforms that carry cars.
    BareWorld(const sr::CarController& car, const std::vector<sr::MovingPlatform*>& platforms) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false); // the game's world runs with it off too
        btDiscreteDynamicsWorld* ours = sr::PhysicsWorld::Current()->bulletWorld();
        const btCollisionObjectArray& all = ours->getCollisionObjectArray();
        const btCollisionObject* carObject = nullptr;
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            const btRigidBody* rb = btRigidBody::upcast(o);
            const bool dynamic = rb && !rb->isStaticOrKinematicObject();
            if (dynamic) {
                carObject = o;
                continue;
            }
            btCollisionShape* shape = CopyShape(o->getCollisionShape());
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (o->hasContactResponse()) {
                // Solid geometry as mass-0 bodies, the usual bare set-up.
                btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shape);
                info.m_startWorldTransform = o->getWorldTransform();
                auto body = std::make_unique<btRigidBody>(info);
                body->setCollisionFlags(o->getCollisionFlags());
                body->setFriction(o->getFriction());
                if (rb && rb->isKinematicObject()) {
                    body->setActivationState(DISABLE_DEACTIVATION);
                    for (sr::MovingPlatform* m : platforms) {
                        if (glm::distance(m->transform().position(), Glm(o->getWorldTransform().getOrigin())) < 1e-3f) {
                            movers.push_back({body.get(), m});
                        }
                    }
                }
                world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
                objects.push_back(std::move(body));
            } else {
                auto zone = std::make_unique<btCollisionObject>();
                zone->setCollisionShape(shape);
                zone->setWorldTransform(o->getWorldTransform());
                zone->setCollisionFlags(o->getCollisionFlags());
                zone->setActivationState(ISLAND_SLEEPING); // never moves: no bounds update per step
                world.addCollisionObject(zone.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
                objects.push_back(std::move(zone));
            }
        }
        const btRigidBody* ourCar = btRigidBody::upcast(carObject);
        btCollisionShape* carShape = CopyShape(ourCar->getCollisionShape());
        const float mass = 1.f / ourCar->getInvMass();
        btVector3 inertia(0, 0, 0);
        carShape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, carShape, inertia);
        start = ourCar->getWorldTransform();
        info.m_startWorldTransform = start;
        chassis = std::make_unique<btRigidBody>(info);
        chassis->setDamping(ourCar->getLinearDamping(), ourCar->getAngularDamping());
        chassis->setCcdMotionThreshold(ourCar->getCcdMotionThreshold());
        chassis->setCcdSweptSphereRadius(ourCar->getCcdSweptSphereRadius());
        chassis->setActivationState(DISABLE_DEACTIVATION);
        const btBroadphaseProxy* proxy = ourCar->getBroadphaseHandle();
        world.addRigidBody(chassis.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);

        auto* ray = new Raycaster();
        ray->world = &world;
        ray->self = chassis.get();
        raycaster.reset(ray);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        const sr::Transform& ct = car.transform();
        const sr::Vec3 com = car.rigidbody()->centerOfMass();
        const sr::Quat inv = glm::inverse(ct.rotation());
        for (const auto& h : car.wheels()) {
            const sr::WheelCollider* w = h.Get();
            const sr::Vec3 mount = inv * (w->transform().TransformPoint(w->center) - ct.position()) - com;
            tuning.m_suspensionStiffness = w->suspensionStiffness;
            tuning.m_suspensionCompression = w->suspensionCompression;
            tuning.m_suspensionDamping = w->suspensionRelaxation;
            tuning.m_maxSuspensionTravelCm = w->suspensionTravel * 100.f;
            tuning.m_frictionSlip = w->frictionSlip;
            tuning.m_maxSuspensionForce = w->maxSuspensionForce;
            btWheelInfo& wi = vehicle->addWheel(Bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                w->suspensionDistance, w->radius, tuning, mount.z > 0.f);
            wi.m_rollInfluence = w->rollInfluence;
        }
        world.addAction(vehicle.get());
        maxTravelPerSubstep = sr::PhysicsWorld::Current()->maxTravelPerSubstep;
        maxSubsteps = sr::PhysicsWorld::Current()->maxSubsteps;
        for (const auto& h : car.wheels()) radii.push_back(std::max(h.Get()->radius, 0.01f));
        engineForce = car.engineTorque * car.gearRatio / float(vehicle->getNumWheels()) / radii[0];
    }
    ~BareWorld() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(chassis.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Reset() {
        chassis->setWorldTransform(start);
        chassis->setInterpolationWorldTransform(start);
        chassis->setLinearVelocity(btVector3(0, 0, 0));
        chassis->setAngularVelocity(btVector3(0, 0, 0));
        vehicle->resetSuspension();
    }
    // One fixed step with the engine force on every wheel.
    void Step(float dt = kStep) {
        Step(dt, [&](int i, float) { vehicle->applyEngineForce(engineForce, i); });
    }
    // One fixed step; `controls(i, h)` sets wheel i's engine force, brake and
    // steering (the vehicle's own calls) before each substep of h seconds.
    template <class Controls>
    void Step(float dt, Controls&& controls) {
        time += dt;
        for (const Mover& m : movers) {
            sr::Vec3 p{0.f};
            sr::Quat q{1.f, 0.f, 0.f, 0.f};
            m.motion->PoseAt(time, p, q); // the course root sits at the origin
            m.body->setWorldTransform(btTransform(Bt(q), Bt(p)));
        }
        // The same substep rule as the game's world.
        const float travel = chassis->getLinearVelocity().length() * dt;
        const int n = std::clamp(int(std::ceil(travel / maxTravelPerSubstep)), 1, maxSubsteps);
        const float h = dt / float(n);
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < vehicle->getNumWheels(); ++i) controls(i, h);
            world.stepSimulation(h, 0, h);
        }
    }
};

} // namespace sr::bench
