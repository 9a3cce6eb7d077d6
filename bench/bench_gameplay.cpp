// How fast the whole game plays a level by itself, headless: the autoplay of
// the first level of the first mode (Levels/Mode1/Course_00) from the opening
// of the gameplay scene through its vehicle panel, start show, countdown,
// tutorial and the autopilot's drive to the finish sequence.
//
//   game_s_per_wall_s  game seconds played per wall-clock second (goal: 200)
//   vs_bare            that speed over a baseline measured in the same run:
//                      the same course and car driven by the same autopilot in
//                      a bare engine (no scene, HUD, cameras or services, so the
//                      zones do nothing), as tools/drive_course drives it
//   frame_us           one gameplay frame (1/60 s of game time), split into
//     physics_us       the physics world's fixed steps (bodies, wheels, touches),
//                      without the game's handling of the zones
//     triggers_us      the vehicle's handling of zone events (VehicleTriggerHandler)
//     rest_us          everything else: components' updates, HUD, cameras, tweens,
//                      animation, UI, audio and the headless renderer
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Game.hpp"
#include "app/Modules.hpp"
#include "core/Constants.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/CourseBuilder.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCourse = "Levels/Mode1/Course_00";
constexpr double kGoal = 200.0;
constexpr double kMaxGameSeconds = 400.0;

double gBareRate = 0.0; // game seconds per wall second of the baseline

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Brackets the physics world's fixed step (order -100): one subsystem just
// before it, one just after.
double gPhysicsSeconds = 0.0;
Clock::time_point gPhysicsStart;
struct BeforePhysics : sr::Subsystem {
    int Order() const override { return -1000; }
    void FixedStep(float) override { gPhysicsStart = Clock::now(); }
};
struct AfterPhysics : sr::Subsystem {
    int Order() const override { return -99; }
    void FixedStep(float) override { gPhysicsSeconds += Seconds(Clock::now() - gPhysicsStart); }
};

std::string TempDataDir() {
    const auto dir = std::filesystem::temp_directory_path() / "skyramps-bench-gameplay";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The baseline: course, car and autopilot in a bare engine, to the line's end.
void BM_BareDrive(benchmark::State& state) {
    sr::Log::SetEcho(false);
    double game = 0.0, wall = 0.0;
    for (auto _ : state) {
        sr::Engine engine;
        sr::RegisterGameModules();
        sr::GameObject* course = sr::GameObject::Create("Course");
        auto* builder = course->AddComponent<sr::CourseBuilder>();
        builder->course = kCourse;
        if (!builder->Build()) {
            state.SkipWithError("no course to drive");
            return;
        }
        sr::GameObject* spawn = course->FindChild("CarSpawnLevel");
        auto prefab = sr::Resources::Load<sr::Prefab>("Prefabs/Vehicles/Vehicle_0");
        sr::GameObject* car = sr::Instantiate(prefab, spawn->transform().position(), spawn->transform().rotation());
        auto* pilot = car->AddComponent<sr::Autopilot>();
        const double start = sr::Time::timeAsDouble();
        const auto t0 = Clock::now();
        while (!pilot->finished() && sr::Time::timeAsDouble() - start < kMaxGameSeconds) engine.Frame(1.f / 60.f);
        wall += Seconds(Clock::now() - t0);
        game += sr::Time::timeAsDouble() - start;
    }
    gBareRate = game / wall;
    state.counters["game_s_per_wall_s"] = gBareRate;
}

// The real game, headless, playing the level by itself.
void BM_AutoplayLevel(benchmark::State& state) {
    double game = 0.0, wall = 0.0, physics = 0.0, triggers = 0.0;
    int64_t frames = 0;
    bool finished = true;
    for (auto _ : state) {
        sr::LaunchOptions::Clear();
        sr::LaunchOptions::Set("autoplay", "1");
        sr::LaunchOptions::Set("mode", "0");
        sr::LaunchOptions::Set("level", "0");
        sr::LaunchOptions::Set("ads-speed", "1000");
        Constants::isCarPanelActive = true;
        sr::GameOptions o;
        o.headless = true;
        o.scene = "2";
        o.dataDir = TempDataDir();
        o.echoLog = false;
        sr::Game game_(o);
        if (!game_.Boot()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        game_.engine().GetSubsystem<BeforePhysics>();
        game_.engine().GetSubsystem<AfterPhysics>();
        auto* director = game_.engine().FindSubsystem<AutoplayDirector>();
        gPhysicsSeconds = 0.0;
        VehicleTriggerHandler::handlingSeconds = 0.0;
        const double start = sr::Time::timeAsDouble();
        const int64_t firstFrame = sr::Time::frameCount();
        const auto t0 = Clock::now();
        while (!director->done() && sr::Time::timeAsDouble() - start < kMaxGameSeconds) game_.Step();
        wall += Seconds(Clock::now() - t0);
        game += sr::Time::timeAsDouble() - start;
        frames += sr::Time::frameCount() - firstFrame;
        physics += gPhysicsSeconds;
        triggers += VehicleTriggerHandler::handlingSeconds;
        finished = finished && !director->results().empty() && director->results().front().finished;
        game_.Shutdown();
    }
    if (!finished) state.SkipWithError("the autopilot did not finish the level");
    const double rate = game / wall;
    const double perFrame = 1e6 / double(std::max<int64_t>(frames, 1));
    state.counters["game_s_per_wall_s"] = rate;
    state.counters["vs_goal"] = rate / kGoal;
    if (gBareRate > 0.0) state.counters["vs_bare"] = rate / gBareRate;
    state.counters["frame_us"] = wall * perFrame;
    state.counters["physics_us"] = (physics - triggers) * perFrame;
    state.counters["triggers_us"] = triggers * perFrame;
    state.counters["rest_us"] = (wall - physics) * perFrame;
    std::printf("autoplay of %s: %.0f game s per wall s (goal %.0f); frame %.0f us = physics %.0f + triggers %.1f + "
                "rest %.0f\n",
                kCourse, rate, kGoal, wall * perFrame, (physics - triggers) * perFrame, triggers * perFrame,
                (wall - physics) * perFrame);
}

} // namespace

BENCHMARK(BM_BareDrive)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
