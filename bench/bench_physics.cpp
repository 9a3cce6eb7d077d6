// Cost of a fixed step of the test course with one car, against a baseline
// measured in the same run: a bare Bullet world holding copies of the same shapes
// (every box of the course, its trigger zones, its platforms moving the same
// way) and a bare btRaycastVehicle with the same chassis and wheels, stepped
// with the same substep rule and the engine force the car uses. Both cars drive
// flat out from the spawn point and are put back there every few seconds.
//
// Two ratios over the baseline (goal: 1.3 or less), from BM_InterleavedRatio,
// which runs both sides in alternating turns so a busy machine slows both alike:
//   step_vs_bare   the physics of a fixed step: the car controller, the moving
//                  platforms and the physics world's step (substeps, trigger
//                  dispatch, pose write-back, wheel read-back)
//   frame_vs_bare  the engine's whole frame of one step: the above plus every
//                  component's FixedUpdate, Update and LateUpdate (the course's
//                  two hundred components, the spinning coins, the wheel poses)
// The other two benchmarks give each side's time per step on its own.
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/CourseBuilder.hpp"
#include "platform/vehicle/MovingPlatform.hpp"
#include "platform/vehicle/VehicleModule.hpp"
#include "platform/render/RenderModule.hpp"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kEpisode = 400; // steps before the car goes back to the start
constexpr int kQueryGroup = 16; // the world's group for queries (its objects all accept it)

double gBareSecondsPerStep = 0.0;
double gFrameRatio = 0.0;
double gStepRatio = 0.0;

btVector3 Bt(const sr::Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(const sr::Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
sr::Vec3 Glm(const btVector3& v) { return sr::Vec3(v.x(), v.y(), v.z()); }

// The game's test drive: course, car at the spawn point, gas held.
struct GameRun {
    std::unique_ptr<sr::Engine> engine;
    sr::CarController* car = nullptr;
    sr::Vec3 spawnPos{0.f};
    sr::Quat spawnRot{1.f, 0.f, 0.f, 0.f};
    std::vector<sr::MovingPlatform*> platforms; // the ones that carry cars

    GameRun() {
        sr::Log::SetEcho(false);
        engine = std::make_unique<sr::Engine>();
        sr::RegisterRenderModule();
        sr::RegisterPhysicsModule();
        sr::RegisterVehicleModule();
        sr::GameObject* course = sr::GameObject::Create("Course");
        auto* builder = course->AddComponent<sr::CourseBuilder>();
        builder->course = "Levels/TestTrack";
        builder->Build();
        for (sr::MovingPlatform* m : course->GetComponentsInChildren<sr::MovingPlatform>()) {
            if (m->inFixedStep) platforms.push_back(m);
        }
        sr::GameObject* spawn = sr::GameObject::Find("CarSpawnLevel");
        spawnPos = spawn->transform().position();
        spawnRot = spawn->transform().rotation();
        sr::GameObject* o = sr::Instantiate(sr::Resources::Load<sr::Prefab>("Prefabs/Vehicles/Vehicle_0"), spawnPos,
                                            spawnRot);
        car = o->GetComponent<sr::CarController>();
        car->useSharedInput = false;
        car->input.gas = 1.f;
        engine->Frame(kStep);
    }
    void Reset() {
        car->transform().SetPosition(spawnPos);
        car->transform().SetRotation(spawnRot);
        car->rigidbody()->SetVelocity(sr::Vec3(0.f));
        car->rigidbody()->SetAngularVelocity(sr::Vec3(0.f));
    }
};

// The same shapes and car, straight in Bullet.
struct BareRun {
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
    float engineForce = 0.f;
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

    explicit BareRun(GameRun& game) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btDiscreteDynamicsWorld* ours = sr::PhysicsWorld::Current()->bulletWorld();
        const btCollisionObjectArray& all = ours->getCollisionObjectArray();
        const btCollisionObject* car = nullptr;
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            const btRigidBody* rb = btRigidBody::upcast(o);
            const bool dynamic = rb && !rb->isStaticOrKinematicObject();
            if (dynamic) {
                car = o;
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
                    for (sr::MovingPlatform* m : game.platforms) {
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
        const btRigidBody* ourCar = btRigidBody::upcast(car);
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
        const sr::Transform& ct = game.car->transform();
        const sr::Vec3 com = game.car->rigidbody()->centerOfMass();
        const sr::Quat inv = glm::inverse(ct.rotation());
        for (const auto& h : game.car->wheels()) {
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
        const sr::CarController& c = *game.car;
        engineForce = c.engineTorque * c.gearRatio / float(vehicle->getNumWheels()) / game.car->wheels()[0]->radius;
    }
    ~BareRun() {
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
    void Step() {
        time += kStep;
        for (const Mover& m : movers) {
            sr::Vec3 p{0.f};
            sr::Quat q{1.f, 0.f, 0.f, 0.f};
            m.motion->PoseAt(time, p, q); // the course root sits at the origin
            m.body->setWorldTransform(btTransform(Bt(q), Bt(p)));
        }
        // The same substep rule as the game's world.
        const float travel = chassis->getLinearVelocity().length() * kStep;
        const int n = std::clamp(int(std::ceil(travel / maxTravelPerSubstep)), 1, maxSubsteps);
        const float h = kStep / float(n);
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < vehicle->getNumWheels(); ++i) vehicle->applyEngineForce(engineForce, i);
            world.stepSimulation(h, 0, h);
        }
    }
};

void BM_BareBulletStep(benchmark::State& state) {
    GameRun game; // the shapes to copy
    BareRun bare(game);
    int n = 0;
    for (auto _ : state) {
        if (++n % kEpisode == 0) bare.Reset();
        bare.Step();
    }
    state.counters["objects"] = double(bare.world.getNumCollisionObjects());
}

void BM_TestCourseFrame(benchmark::State& state) {
    GameRun game;
    int n = 0;
    for (auto _ : state) {
        if (++n % kEpisode == 0) game.Reset();
        game.engine->Frame(kStep);
    }
    state.counters["objects"] = double(sr::PhysicsWorld::Current()->bulletWorld()->getNumCollisionObjects());
    state.counters["components"] = double(game.engine->liveComponentCount());
    state.counters["gameobjects"] = double(game.engine->objectCount());
}

// Both in turns of 200 steps, timed apart, so a busy machine slows both alike.
void BM_InterleavedRatio(benchmark::State& state) {
    GameRun game;
    BareRun bare(game);
    sr::PhysicsWorld& world = *sr::PhysicsWorld::Current();
    sr::TimeState& time = sr::Time::State();
    using Clock = std::chrono::steady_clock;
    double tBare = 0.0, tFrame = 0.0, tStep = 0.0;
    long steps = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            game.Reset();
            bare.Reset();
            auto t0 = Clock::now();
            for (int i = 0; i < 200; ++i) bare.Step();
            auto t1 = Clock::now();
            for (int i = 0; i < 200; ++i) game.engine->Frame(kStep);
            auto t2 = Clock::now();
            game.Reset();
            bare.Reset();
            for (int i = 0; i < 200; ++i) bare.Step();
            auto t3 = Clock::now();
            for (int i = 0; i < 200; ++i) {
                time.inFixedStep = true;
                game.car->FixedUpdate();
                for (sr::MovingPlatform* m : game.platforms) m->FixedUpdate();
                world.FixedStep(kStep);
                time.inFixedStep = false;
            }
            auto t4 = Clock::now();
            tBare += std::chrono::duration<double>(t1 - t0).count() + std::chrono::duration<double>(t3 - t2).count();
            tFrame += std::chrono::duration<double>(t2 - t1).count();
            tStep += std::chrono::duration<double>(t4 - t3).count();
            steps += 200;
        }
    }
    gFrameRatio = tFrame / (tBare * 0.5);
    gStepRatio = tStep / (tBare * 0.5);
    gBareSecondsPerStep = tBare / double(2 * steps);
    state.counters["bare_us"] = gBareSecondsPerStep * 1e6;
    state.counters["frame_vs_bare"] = gFrameRatio;
    state.counters["step_vs_bare"] = gStepRatio;
}

} // namespace

BENCHMARK(BM_BareBulletStep)->MinTime(1.0);
BENCHMARK(BM_TestCourseFrame)->MinTime(1.0);
BENCHMARK(BM_InterleavedRatio)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gBareSecondsPerStep > 0.0) {
        std::printf("test course fixed step vs bare Bullet: %.2f (whole frame), %.2f (physics step); goal 1.3 or less\n",
                    gFrameRatio, gStepRatio);
    }
    return 0;
}
