/*
 * Carries one run from set-up to tear-down. Boot prepares the log, application state and resources
 * first, then the engine with its modules, then the backend, the script and the first scene, since
 * each stage uses the ones before it. Run repeats Step until ShouldQuit, then takes the screenshot
 * and the monkey's verdict while the backend and the engine still exist. Shutdown ends every path,
 * and a flag makes it act once even though Run and the destructor both call it.
 */
#include "app/Game.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/Modules.hpp"
#include "app/Monkey.hpp"
#include "app/ScriptRunner.hpp"
#include "core/GameConfig.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/WindowBackend.hpp"
#include "platform/tween/AnimationSystem.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Random.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Time.hpp"

namespace sr {
namespace {

// SDL hands back an allocated string, or null when it has no path; it is copied before being
// freed. Trailing slashes are trimmed because Boot appends "/game.log", while the size test keeps
// a bare "/" whole.
std::string DefaultDataDir() {
    char* pref = SDL_GetPrefPath("SkyRamps", "skyramps");
    std::string dir = pref ? pref : "./skyramps-data/";
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

} // namespace

Game::Game(GameOptions options) : options_(std::move(options)) {}

// A booted game that nobody shut down still gets the graceful ending, with quit events and a save.
Game::~Game() { Shutdown(); }

bool Game::Boot() {
    Log::SetEcho(options_.echoLog);
    std::string dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    // The error_code form reports failure without throwing, and a directory that already exists is
    // no error.
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("cannot create the data directory " + dataDir + ": " + ec.message());
        return false;
    }
    // Stores the resolved path, so options() shows the directory in use even when none was given.
    options_.dataDir = dataDir;
    Log::OpenFile(dataDir + "/game.log");
    // Comes before the setters below, which then fill in this run's values.
    Application::ResetState();
    Application::SetPersistentDataPath(dataDir);
    Application::SetHeadless(options_.headless);
    Application::SetInternetReachable(!options_.offline);
    if (options_.memoryMb > 0) SystemInfo::SetSystemMemorySize(options_.memoryMb);
    if (options_.quality >= 0) {
        QualitySettings::SetQualityLevel(options_.quality);
        LaunchOptions::Set("quality", std::to_string(options_.quality)); // over the player's stored choice
    }
    if (!options_.resourceDir.empty()) Resources::SetRoot(options_.resourceDir);
    GameConfig::Reload(); // read from this run's resources
    Random::InitState(options_.seed);
    Input::Reset();

    engine_ = std::make_unique<Engine>();
    if (!options_.clock.empty()) {
        LocalDateTime t;
        if (LocalDateTime::Parse(options_.clock, t)) Application::SetClock(t);
        else Log::Warning("--clock wants \"YYYY-MM-DD HH:MM:SS\"; the system clock is used");
    }
    PlayerPrefs::Open(dataDir);
    // Runs the modules' start steps on the engine made above, so it cannot move before it.
    RegisterGameModules();
    // Made only on request, because Run takes the mere presence of this subsystem as the sign of a
    // monkey run. Its constructor reads the reachability set earlier.
    if (LaunchOptions::Has("monkey")) engine_->GetSubsystem<Monkey>();
    // Made now, not by the first tween or animation in the middle of a drive.
    // Their one phase runs its subsystems by their order alone (physics, tweens,
    // animation), so making them earlier moves them nowhere.
    engine_->GetSubsystem<TweenSystem>();
    engine_->GetSubsystem<AnimationSystem>();

    if (!options_.headless) {
        backend_ = CreateWindowBackend();
        // A backend that fails to start is dropped, so no backend and a failed one both take the
        // headless path below.
        if (backend_ && !backend_->Init()) backend_.reset();
        if (!backend_) {
            Log::Warning("no window could be opened; running headless");
            options_.headless = true;
            Application::SetHeadless(true);
        }
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is replaced
    // too. Options filled in code have not passed the parser's check.
    if (!(options_.frameDt >= GameOptions::kMinFrameDt && options_.frameDt <= GameOptions::kMaxFrameDt)) {
        Log::Warning("frame time " + std::to_string(options_.frameDt) + " s is outside " +
                     std::to_string(GameOptions::kMinFrameDt) + " to " + std::to_string(GameOptions::kMaxFrameDt) +
                     " s; 1/60 s is used");
        options_.frameDt = 1.f / 60.f;
    }
    // Any negative value means no limit; NaN and plus infinity get the warning and become -1.
    if (!(options_.seconds < 0.0 || std::isfinite(options_.seconds))) {
        Log::Warning("run length is not a number of seconds; the run has no time limit");
        options_.seconds = -1.0;
    }
    if (!backend_) {
        backend_ = std::make_unique<HeadlessBackend>(options_.frameDt);
        backend_->Init();
        // Nothing shows a headless frame: no render plan or UI list unless asked.
        if (Renderer* r = Renderer::Get()) r->SetSkipsUnusedPlans(true);
    }

    if (!options_.script.empty()) {
        script_ = std::make_unique<ScriptRunner>();
        if (!script_->Load(options_.script)) script_.reset();
    }

    int index = 0;
    if (!options_.scene.empty()) {
        char* end = nullptr;
        const long n = std::strtol(options_.scene.c_str(), &end, 10);
        // A whole number is a build index and anything else a name: "3" gives 3, while "3x" leaves
        // end at the x and is looked up.
        index = (end && *end == '\0') ? int(n) : SceneManager::BuildIndexOf(options_.scene);
        if (index < 0 && !(end && *end == '\0')) {
            // A scene file that is not in the build list (the demo scene, say).
            Log::Info("start scene " + options_.scene);
            return engine_->LoadSceneFromFile(options_.scene, -1);
        }
    }
    Log::Info("start scene " + std::to_string(index));
    return engine_->LoadSceneNow(index);
}

// The 1e-9 lets a clock that has summed to a hair under the limit count as having reached it. A
// limit of 0 frames is met before the first Step.
bool Game::ShouldQuit() const {
    if (engine_->quitRequested()) return true;
    if (options_.seconds >= 0.0 && Time::realtimeSinceStartup() >= options_.seconds - 1e-9) return true;
    if (options_.frames >= 0 && Time::frameCount() >= options_.frames) return true;
    return false;
}

// BeginFrame must come first, since it would reset input delivered before it. Events, script and
// queued actions then all arrive before the engine's frame reads them.
void Game::Step() {
    Input::BeginFrame();
    backend_->PollEvents();
    if (script_) script_->Tick(Time::realtimeSinceStartup());
    // The queue is emptied before the actions run, so an action that queues another one leaves it
    // for the next frame and does not disturb this loop.
    for (auto& action : std::exchange(queued_, {})) action();
    engine_->Frame(backend_->FrameTime());
    engine_->Render();
    backend_->Present();
}

int Game::Run() {
    Monkey* monkey = engine_->FindSubsystem<Monkey>();
    if (monkey) {
        // Only a monkey run turns an exception into a result; in a normal run it passes on to the
        // caller.
        try {
            while (!ShouldQuit()) Step();
        } catch (const std::exception& e) {
            monkey->Violation(std::string("exception out of a frame: ") + e.what());
        }
    } else {
        while (!ShouldQuit()) Step();
    }
    char stopped[96];
    std::snprintf(stopped, sizeof stopped, "run stopped after %lld frames, %.2f s", (long long)Time::frameCount(),
                  Time::realtimeSinceStartup());
    Log::Info(stopped);
    // Has to precede Shutdown, which destroys the backend.
    if (!options_.screenshot.empty()) {
        if (!backend_->SaveScreenshot(options_.screenshot)) Log::Warning("no screenshot: this backend has no picture");
    }
    int status = 0;
    if (monkey) {
        monkey->LogSummary();
        if (monkey->broken()) status = Monkey::kExitViolation;
    }
    Shutdown();
    // A broken rule outranks a failed save: with both, the status is 4 and not 3.
    if (status != 0) return status;
    return finalSaveFailed_ ? kExitSaveFailed : 0;
}

void Game::Shutdown(bool graceful) {
    if (shutDown_ || !engine_) return;
    shutDown_ = true;
    if (graceful) {
        // Quit handlers run before the save, so preferences they change are still written.
        engine_->SendApplicationQuit();
        finalSaveFailed_ = !PlayerPrefs::Save();
        if (finalSaveFailed_) Log::Error("the final save failed: progress since the last good save is not on disk");
    }
    script_.reset();
    // The engine goes while the backend is still there, and the log closes last so that messages
    // from the tear-down reach the file.
    engine_.reset();
    backend_.reset();
    // Saved above when graceful; a second try would only log the same failure.
    PlayerPrefs::Close(false);
    ResetGameStatics();
    Log::CloseFile();
}

} // namespace sr
