// One frame of a scene of 10,000 objects, each with one updating component,
// against a bare loop over the same 10,000 virtual calls (the baseline). The
// "per_object" counter is the engine's cost of one object in one frame (in
// seconds: 70n is 70 ns); "vs_bare_loop" is the ratio to the bare loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/engine/Engine.hpp"

namespace {

constexpr int kObjects = 10000;

struct Spinner : sr::Component {
    float angle = 0.f;
    void Update() override { angle += 0.5f; }
};

struct BareSpinner {
    virtual ~BareSpinner() = default;
    virtual void Update() { angle += 0.5f; }
    float angle = 0.f;
};

double gBareNsPerFrame = 0.0;

void BM_BareLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<BareSpinner>> all;
    for (int i = 0; i < kObjects; ++i) all.push_back(std::make_unique<BareSpinner>());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (auto& s : all) s->Update();
        benchmark::ClobberMemory();
    }
    const auto perFrame = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - start).count()) / double(state.iterations());
    gBareNsPerFrame = perFrame;
    state.counters["per_object"] =
        benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLoop);

void BM_EngineFrame(benchmark::State& state) {
    sr::Engine engine;
    sr::GameObject* root = sr::GameObject::Create("root");
    for (int i = 0; i < kObjects; ++i) {
        sr::GameObject* o = sr::GameObject::Create("spinner", i % 10 == 0 ? nullptr : &root->transform());
        o->AddComponent<Spinner>();
    }
    engine.Frame(1.f / 60.f); // runs every Start
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine.Frame(1.f / 60.f);
    const auto perFrame = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - start).count()) / double(state.iterations());
    state.counters["per_object"] =
        benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (gBareNsPerFrame > 0.0) state.counters["vs_bare_loop"] = perFrame / gBareNsPerFrame;
}
BENCHMARK(BM_EngineFrame);

} // namespace

BENCHMARK_MAIN();
