// How fast the whole game plays a level by itself, headless: the autoplay of
// the first level of the first mode (Levels/Mode1/Course_00) from the opening
// of the gameplay scene through its vehicle panel, start show, countdown,
// tutorial and the autopilot's drive to the finish sequence.
//
// The floor, measured in the same run: a bare Bullet world with copies of the
// same course's colliders and the same car (bench/BareWorld.hpp, the game's
// switches and substep rule), stepped through the same fixed steps with the
// wheel controls recorded from the autoplay.
//
//   autoplay_vs_floor  wall time of the autoplay over the floor's (goal 1.5 or less): the median
//                      over seven runs of each run's ratio to the floor's run just after it
//                      (first_run_vs_floor: the first pair alone; medians_vs_floor: the
//                      median run of the game over the median run of the floor)
//   game_s_per_wall_s  game seconds played per wall-clock second (goal 1,000 or more)
//   allocs_per_frame   heap allocations per frame after the first game second of the first run (goal 0)
//   reload_rss_headless  resident memory after 20 loads of the level over after the first (goal 1.02 or less)
//
// Also, for finding where the time goes: frame_us split into physics_us (the
// world's fixed steps), triggers_us (the vehicle's zone handling) and rest_us
// (components, HUD, cameras, tweens, UI layout, audio), and the autopilot's
// drive in a bare engine (no scene, HUD or services) as vs_bare_engine.
#include <benchmark/benchmark.h>

#include <unistd.h>
#ifdef __GLIBC__
#include <execinfo.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "app/Game.hpp"
#include "app/Modules.hpp"
#include "bench/BareWorld.hpp"
#include "core/Constants.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Time.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/CourseBuilder.hpp"

// Every heap allocation of the process, counted.
//
// SKYRAMPS_BENCH_ALLOC_TRACE=1 prints a backtrace to stderr of each allocation
// counted in the steady frames (glibc only; resolve the addresses with
// addr2line, or build with -rdynamic / -g for names).
namespace {
std::atomic<uint64_t> gAllocations{0};
bool gTraceAllocs = false; // set once, in main, from the environment
bool gTracing = false;     // inside a counted frame
thread_local bool tInTrace = false;

void TraceAllocation([[maybe_unused]] std::size_t n) {
#ifdef __GLIBC__
    if (tInTrace) return;
    tInTrace = true;
    void* frames[48];
    const int depth = backtrace(frames, 48);
    char head[64];
    const int len = std::snprintf(head, sizeof head, "--- allocation of %zu bytes\n", n);
    if (len > 0) (void)!write(2, head, size_t(len));
    backtrace_symbols_fd(frames, depth, 2);
    tInTrace = false;
#endif
}
} // namespace
// Out of line, so the compiler never pairs an inlined free with a new.
[[gnu::noinline]] void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTracing) TraceAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCourse = "Levels/Mode1/Course_00";
constexpr double kMaxGameSeconds = 400.0;
constexpr int kReloads = 20;

double gBareEngineRate = 0.0; // game seconds per wall second of the bare engine's drive
double gRate = 0.0;
double gVsFloor = 0.0;
double gAllocsPerFrame = -1.0;
double gReloadRss = 0.0;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Brackets the physics world's fixed step (order -100): one subsystem just
// before it, one just after. The one before also records the car's wheel
// controls as the world will read them.
struct Wheel {
    bool on = false;
    float engine = 0.f; // newtons
    float brake = 0.f;  // newtons; the world applies it times the substep
    float steer = 0.f;  // radians
};
constexpr size_t kMaxWheels = 8;
struct StepRecord {
    float dt = 0.f;
    size_t wheelCount = 0; // 0: no car yet
    std::array<Wheel, kMaxWheels> wheels;
};
std::vector<StepRecord> gSteps;
bool gRecording = false;

double gPhysicsSeconds = 0.0;
Clock::time_point gPhysicsStart;
struct BeforePhysics : sr::Subsystem {
    int Order() const override { return -1000; }
    void FixedStep(float dt) override {
        if (gRecording) {
            StepRecord r;
            r.dt = dt;
            if (sr::CarController* car = GameplayLink::SpawnedCar()) {
                for (const auto& h : car->wheels()) {
                    if (r.wheelCount == kMaxWheels) break;
                    Wheel w;
                    if (const sr::WheelCollider* c = h.Get(); c && c->isActiveAndEnabled()) {
                        const float radius = std::max(c->radius, 0.01f);
                        w.on = true;
                        w.engine = c->motorTorque / radius;
                        w.brake = std::max(c->brakeTorque, 0.f) / radius;
                        if (w.engine == 0.f) w.brake += std::max(c->rollingResistance, 0.f);
                        w.steer = glm::radians(c->steerAngle);
                    }
                    r.wheels[r.wheelCount++] = w;
                }
            }
            gSteps.push_back(r); // room reserved: no allocation in the measured frames
        }
        gPhysicsStart = Clock::now();
    }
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

// The course and car in a bare engine (no scene), as tools/drive_course has them.
struct BareCourse {
    sr::Engine engine;
    sr::CarController* car = nullptr;
    std::vector<sr::MovingPlatform*> platforms;
    BareCourse() {
        sr::Log::SetEcho(false);
        sr::RegisterGameModules();
        sr::GameObject* course = sr::GameObject::Create("Course");
        auto* builder = course->AddComponent<sr::CourseBuilder>();
        builder->course = kCourse;
        if (!builder->Build()) return;
        for (sr::MovingPlatform* m : course->GetComponentsInChildren<sr::MovingPlatform>()) {
            if (m->inFixedStep) platforms.push_back(m);
        }
        sr::GameObject* spawn = course->FindChild("CarSpawnLevel");
        auto prefab = sr::Resources::Load<sr::Prefab>("Prefabs/Vehicles/Vehicle_0");
        sr::GameObject* o = sr::Instantiate(prefab, spawn->transform().position(), spawn->transform().rotation());
        car = o->GetComponent<sr::CarController>();
    }
};

// The autopilot's drive in a bare engine, to the line's end.
void BM_BareEngineDrive(benchmark::State& state) {
    double game = 0.0, wall = 0.0;
    for (auto _ : state) {
        BareCourse c;
        if (!c.car) {
            state.SkipWithError("no course to drive");
            return;
        }
        auto* pilot = c.car->gameObject().AddComponent<sr::Autopilot>();
        const double start = sr::Time::timeAsDouble();
        const auto t0 = Clock::now();
        while (!pilot->finished() && sr::Time::timeAsDouble() - start < kMaxGameSeconds) c.engine.Frame(1.f / 60.f);
        wall += Seconds(Clock::now() - t0);
        game += sr::Time::timeAsDouble() - start;
    }
    gBareEngineRate = game / wall;
    state.counters["game_s_per_wall_s"] = gBareEngineRate;
}

sr::GameOptions HeadlessLevel() {
    sr::LaunchOptions::Clear();
    sr::LaunchOptions::Set("mode", "0");
    sr::LaunchOptions::Set("level", "0");
    sr::LaunchOptions::Set("ads-speed", "1000");
    sr::GameOptions o;
    o.headless = true;
    o.scene = "2";
    o.dataDir = TempDataDir();
    o.echoLog = false;
    return o;
}

// The median of a few wall times (they are sorted in place).
double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The real game, headless, playing the level by itself, and the floor. The
// whole drive is short (well under a tenth of a second), so one run swings
// with the machine's load: the game and the floor take turns, seven runs each,
// and the median of each pair's ratio is taken (a pair sees the same spell of
// load). Each run of the game is a fresh boot; each run of the floor a fresh
// bare world stepped through the steps just recorded.
// SKYRAMPS_BENCH_RUNS=1 runs each once (for a profiler).
int Runs() {
    const char* n = std::getenv("SKYRAMPS_BENCH_RUNS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 7;
}

void BM_AutoplayLevel(benchmark::State& state) {
    struct Run {
        double wall = 0.0, game = 0.0, physics = 0.0, triggers = 0.0;
        int64_t frames = 0;
    };
    std::vector<Run> runs;
    std::vector<double> walls, floorWalls;
    uint64_t steadyAllocs = 0;
    int64_t steadyFrames = 0;
    bool finished = true, sameSteps = true;
    size_t stepCount = 0;
    // The recording's room, written once now so that no run pays the kernel
    // for fresh pages of the bench's own record.
    gSteps.assign(size_t(kMaxGameSeconds * 60.0), StepRecord{});
    // The floor: the steps just recorded, with their wheel controls, in bare Bullet.
    auto floorRun = [&]() -> bool {
        BareCourse c;
        if (!c.car) return false;
        c.engine.Frame(1.f / 60.f);
        sr::PhysicsWorld::Current()->Flush(); // the world takes in the course and car
        sr::bench::BareWorld bare(*c.car, c.platforms);
        const auto t0 = Clock::now();
        for (const StepRecord& r : gSteps) {
            bare.Step(r.dt, [&](int i, float h) {
                const Wheel w = size_t(i) < r.wheelCount ? r.wheels[size_t(i)] : Wheel{};
                bare.vehicle->applyEngineForce(w.on ? w.engine : 0.f, i);
                bare.vehicle->setBrake(w.on ? w.brake * h : 0.f, i);
                if (w.on) bare.vehicle->setSteeringValue(w.steer, i);
            });
        }
        floorWalls.push_back(Seconds(Clock::now() - t0));
        return true;
    };
    for (auto _ : state) {
        for (int run = 0, count = Runs(); run < count; ++run) {
            sr::GameOptions o = HeadlessLevel();
            sr::LaunchOptions::Set("autoplay", "1");
            Constants::isCarPanelActive = true;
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
            gSteps.clear(); // keeps its room
            gRecording = true;
            const double start = sr::Time::timeAsDouble();
            const int64_t firstFrame = sr::Time::frameCount();
            const auto t0 = Clock::now();
            while (!director->done() && sr::Time::timeAsDouble() - start < kMaxGameSeconds) {
                const uint64_t before = gAllocations.load(std::memory_order_relaxed);
                // Traced from a little before the first second: whether a frame counts is known after it.
                gTracing = gTraceAllocs && run == 0 && sr::Time::timeAsDouble() - start > 0.95;
                game_.Step();
                const bool traced = gTracing;
                gTracing = false;
                if (run == 0 && sr::Time::timeAsDouble() - start > 1.0) {
                    steadyAllocs += gAllocations.load(std::memory_order_relaxed) - before;
                    ++steadyFrames;
                } else if (traced && gAllocations.load(std::memory_order_relaxed) != before) {
                    std::fprintf(stderr, "--- (the frame above ends before the first second: not counted)\n");
                }
            }
            const double wall = Seconds(Clock::now() - t0);
            gRecording = false;
            walls.push_back(wall);
            runs.push_back({wall, sr::Time::timeAsDouble() - start, gPhysicsSeconds,
                            VehicleTriggerHandler::handlingSeconds, sr::Time::frameCount() - firstFrame});
            if (run > 0 && gSteps.size() != stepCount) sameSteps = false;
            stepCount = gSteps.size();
            finished = finished && !director->results().empty() && director->results().front().finished;
            game_.Shutdown();
            // Each side's runs alternate with the other's, so both see the same spells of load.
            if (!floorRun()) {
                state.SkipWithError("no course for the floor");
                return;
            }
        }
    }
    if (!finished) state.SkipWithError("the autopilot did not finish the level");
    if (!sameSteps) state.SkipWithError("the runs of the drive did not take the same steps");

    if (runs.empty()) return;
    std::vector<double> pairs; // each run of the game over the floor's run just after it
    for (size_t i = 0; i < walls.size() && i < floorWalls.size(); ++i) {
        if (floorWalls[i] > 0.0) pairs.push_back(walls[i] / floorWalls[i]);
    }
    const double firstWall = walls.front(), firstFloor = floorWalls.front();
    const double wall = Median(walls);
    const double floorWall = Median(floorWalls);
    // The figures per frame are the median run's.
    const Run& median = *std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.wall == wall; });
    const double game = median.game, physics = median.physics, triggers = median.triggers;
    const int64_t frames = median.frames;
    gRate = game / wall;
    gVsFloor = Median(pairs);
    gAllocsPerFrame = steadyFrames > 0 ? double(steadyAllocs) / double(steadyFrames) : -1.0;
    const double perFrame = 1e6 / double(std::max<int64_t>(frames, 1));
    state.counters["game_s_per_wall_s"] = gRate;
    state.counters["autoplay_vs_floor"] = gVsFloor;
    state.counters["first_run_vs_floor"] = firstFloor > 0.0 ? firstWall / firstFloor : 0.0;
    state.counters["medians_vs_floor"] = floorWall > 0.0 ? wall / floorWall : 0.0;
    state.counters["allocs_per_frame"] = gAllocsPerFrame;
    if (gBareEngineRate > 0.0) state.counters["vs_bare_engine"] = gRate / gBareEngineRate;
    state.counters["frame_us"] = wall * perFrame;
    state.counters["physics_us"] = (physics - triggers) * perFrame;
    state.counters["triggers_us"] = triggers * perFrame;
    state.counters["rest_us"] = (wall - physics) * perFrame;
    std::printf("autoplay of %s, median of %d runs (%.1f to %.1f ms; floor %.1f to %.1f ms): %.0f game s per wall s; "
                "frame %.1f us = physics %.1f + triggers %.1f + rest %.1f; floor %.1f us per frame over %zu fixed "
                "steps\n",
                kCourse, int(walls.size()), walls.front() * 1e3, walls.back() * 1e3, floorWalls.front() * 1e3,
                floorWalls.back() * 1e3, gRate, wall * perFrame, (physics - triggers) * perFrame,
                triggers * perFrame, (wall - physics) * perFrame, floorWall * perFrame, gSteps.size());
}

// Loads of the level one after another (the pause screen's Restart loads the
// scene again the same way): memory after the last over after the first.
void BM_ReloadLevel(benchmark::State& state) {
    for (auto _ : state) {
        sr::Game game_(HeadlessLevel());
        if (!game_.Boot()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        size_t first = 0;
        for (int i = 0; i <= kReloads; ++i) {
            for (int f = 0; f < 120; ++f) game_.Step();
            if (i == 1) first = ResidentBytes();
            if (i < kReloads) game_.engine().LoadSceneNow(2);
        }
        const size_t last = ResidentBytes();
        gReloadRss = first > 0 ? double(last) / double(first) : 0.0;
        state.counters["rss_first_mb"] = double(first) / 1e6;
        state.counters["rss_last_mb"] = double(last) / 1e6;
        game_.Shutdown();
    }
    state.counters["reload_rss"] = gReloadRss;
}

} // namespace

BENCHMARK(BM_BareEngineDrive)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayLevel)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const char* trace = std::getenv("SKYRAMPS_BENCH_ALLOC_TRACE");
    gTraceAllocs = trace && *trace && *trace != '0';
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gRate > 0.0) {
        std::printf("ratio autoplay_vs_floor %.3f\n", gVsFloor);
        std::printf("ratio game_s_per_wall_s %.1f\n", gRate);
        // Enough digits that a handful of allocations over the drive never reads as 0.
        std::printf("ratio allocs_per_frame %.4f\n", gAllocsPerFrame);
    }
    if (gReloadRss > 0.0) std::printf("ratio reload_rss_headless %.3f\n", gReloadRss);
    return 0;
}
