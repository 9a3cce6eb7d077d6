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
#include "bench/BareWorld.hpp"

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

using sr::bench::kStep;
constexpr int kEpisode = 400; // steps before the car goes back to the start

double gBareSecondsPerStep = 0.0;
double gFrameRatio = 0.0;
double gStepRatio = 0.0;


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

void BM_BareBulletStep(benchmark::State& state) {
    GameRun game; // the shapes to copy
    sr::bench::BareWorld bare(*game.car, game.platforms);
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
    sr::bench::BareWorld bare(*game.car, game.platforms);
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
        std::printf("test course fixed step vs bare Bullet: %.2f (whole frame, goal 1.3 or less), %.2f (physics step, "
                    "goal 1.15 or less)\n",
                    gFrameRatio, gStepRatio);
        std::printf("ratio step_vs_bare %.3f\n", gStepRatio);
        std::printf("ratio frame_vs_bare %.3f\n", gFrameRatio);
    }
    return 0;
}
