// Frame cost of the demo scene with 2,000 more boxes (8 materials, one mesh),
// headless and then in a real GL window (under a private Xvfb when no display
// is set, on Mesa's software rasteriser), in the same run. Both build and
// count the same frame plan; the window also draws and presents it, so
// `vs_headless` (window time per frame over headless time per frame) is what
// drawing costs on top of the game's own frame. `draw_calls` is per frame.
// The window part is skipped, with a message, when no display can be had.
// BM_BusiestCourse builds every course of the three modes with its car and
// looks down it from behind the spawn point, as the drive starts (the whole
// course ahead in view): `draw_calls` and `triangles` are the largest frame's,
// the sun's shadow map of the car included.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.hpp"
#include "app/Modules.hpp"
#include "gameplay/DriveEffects.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/vehicle/CourseBuilder.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/render/XvfbServer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kBoxes = 2000;
constexpr int kColumns = 50;

double gHeadlessSecondsPerFrame = 0.0;

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "bench_render_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The boxes stand in rows in front of the demo camera, most of them in view.
void AddBoxes() {
    auto mesh = sr::Mesh::Box(sr::Vec3{0.8f});
    std::vector<std::shared_ptr<sr::Material>> materials;
    for (int i = 0; i < 8; ++i) {
        materials.push_back(sr::Material::Make(sr::Color{0.2f + 0.1f * float(i), 0.8f - 0.08f * float(i), 0.5f, 1.f}));
    }
    for (int i = 0; i < kBoxes; ++i) {
        sr::GameObject* o = sr::GameObject::Create("Box" + std::to_string(i));
        const int row = i / kColumns, col = i % kColumns;
        o->transform().SetPosition(sr::Vec3{float(col - kColumns / 2) * 1.2f, 0.4f, 3.f + float(row) * 1.5f});
        auto* r = o->AddComponent<sr::MeshRenderer>();
        r->mesh = mesh;
        r->material = materials[size_t(i * 7 % 8)];
    }
}

struct Run {
    std::string dataDir;
    std::unique_ptr<sr::Game> game;

    bool Boot(bool headless) {
        dataDir = MakeTempDir();
        sr::GameOptions o;
        o.headless = headless;
        o.scene = "Demo";
        o.dataDir = dataDir;
        o.echoLog = false;
        game = std::make_unique<sr::Game>(o);
        if (!game->Boot()) return false;
        // A headless game builds no plan of its own: this compares the plan.
        if (sr::Renderer* r = sr::Renderer::Get()) r->SetSkipsUnusedPlans(false);
        AddBoxes();
        return headless || !sr::Application::isHeadless();
    }
    ~Run() {
        game.reset();
        std::error_code ec;
        if (!dataDir.empty()) fs::remove_all(dataDir, ec);
    }
};

double FrameLoop(benchmark::State& state, sr::Game& game) {
    game.Step(); // first uploads and text outside the timing
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        game.Step();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const sr::RenderStats& s = sr::Renderer::Get()->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["objects"] = s.objects;
    state.counters["culled"] = s.culled;
    return frames > 0 ? seconds / double(frames) : 0.0;
}

void BM_DemoFrame_Headless(benchmark::State& state) {
    Run run;
    if (!run.Boot(true)) {
        state.SkipWithError("the game did not boot");
        return;
    }
    gHeadlessSecondsPerFrame = FrameLoop(state, *run.game);
}

void BM_DemoFrame_Window(benchmark::State& state) {
    static sr::test::XvfbServer xvfb; // one display for every repetition, stopped at exit
    std::string why;
    if (xvfb.display().empty() && !xvfb.Start(why)) {
        state.SkipWithError(("no display for the window: " + why).c_str());
        return;
    }
    if (xvfb.startedHere()) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Vsync would measure the display's refresh rate, not the frame.
    sr::LaunchOptions::Set("vsync", "0");
    Run run;
    if (!run.Boot(false)) {
        state.SkipWithError("no GL window could be opened");
        return;
    }
    const double perFrame = FrameLoop(state, *run.game);
    if (gHeadlessSecondsPerFrame > 0.0) state.counters["vs_headless"] = perFrame / gHeadlessSecondsPerFrame;
}

// One frame of a course from behind its spawn point, in a bare engine.
sr::RenderStats CourseFrame(const std::string& course) {
    sr::Engine engine;
    sr::RegisterGameModules();
    sr::GameObject* root = sr::GameObject::Create("Course");
    auto* builder = root->AddComponent<sr::CourseBuilder>();
    builder->course = course;
    if (!builder->Build()) return {};
    sr::GameObject* spawn = root->FindChild("CarSpawnLevel");
    const sr::Vec3 at = spawn->transform().position();
    const sr::Quat rot = spawn->transform().rotation();
    sr::GameObject* car = sr::Instantiate(sr::Resources::Load<sr::Prefab>("Prefabs/Vehicles/Vehicle_0"), at, rot);
    if (car) car->AddComponent<DriveEffects>(); // as the game's car: its shadow is drawn
    sr::GameObject* cam = sr::GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<sr::Camera>();
    camera->farClipPlane = 2500.f;
    cam->transform().SetPosition(at + rot * sr::Vec3(0.f, 4.f, -9.f));
    cam->transform().SetRotation(rot * sr::QuatFromEuler(sr::Vec3(10.f, 0.f, 0.f)));
    sr::GameObject* sun = sr::GameObject::Create("Sun");
    sun->transform().SetRotation(sr::QuatFromEuler(sr::Vec3(50.f, 30.f, 0.f)));
    sun->AddComponent<sr::Light>();
    auto* env = sr::GameObject::Create("Environment")->AddComponent<sr::RenderSettings>();
    env->skybox = sr::Resources::Load<sr::Material>("Materials/Sky_0");
    if (sr::Renderer* r = sr::Renderer::Get()) r->SetSkipsUnusedPlans(false);
    engine.Frame(1.f / 60.f);
    engine.Render();
    engine.Frame(1.f / 60.f);
    engine.Render();
    sr::Renderer* r = sr::Renderer::Get();
    return r ? r->stats() : sr::RenderStats{};
}

void BM_BusiestCourse(benchmark::State& state) {
    sr::Log::SetEcho(false);
    sr::RenderStats busiest;
    std::string which;
    for (auto _ : state) {
        for (int mode = 1; mode <= 3; ++mode) {
            for (int n = 0; n < 10; ++n) {
                char path[64];
                std::snprintf(path, sizeof path, "Levels/Mode%d/Course_%02d", mode, n);
                const sr::RenderStats s = CourseFrame(path);
                if (s.drawCalls > busiest.drawCalls || (s.drawCalls == busiest.drawCalls && s.triangles > busiest.triangles)) {
                    busiest = s;
                    which = path;
                }
            }
        }
    }
    state.counters["draw_calls"] = busiest.drawCalls;
    state.counters["triangles"] = double(busiest.triangles);
    state.SetLabel(which);
}

} // namespace

// Headless first: the window's ratio needs its time.
BENCHMARK(BM_DemoFrame_Headless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DemoFrame_Window)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_BusiestCourse)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
