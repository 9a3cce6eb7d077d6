// Game: one run of Sky Ramps: reads the options, sets up the platform (data
// directory, log, preference store, resources, random seed, clock), loads the
// first scene and runs the loop on a backend (the SDL window, or headless with a
// fixed frame step). main() and the test harness both drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"

namespace sr {

struct GameOptions {
    bool headless = false;
    std::string dataDir;          // empty: the platform's preference path
    std::string resourceDir;      // empty: the built-in resource folder
    uint64_t seed = 1;
    double seconds = -1.0;        // quit after this much loop time (< 0: never)
    int64_t frames = -1;          // quit after this many frames (< 0: never)
    float frameDt = 1.f / 60.f;   // headless frame time, kMinFrameDt to kMaxFrameDt
    static constexpr float kMinFrameDt = 1e-4f;
    static constexpr float kMaxFrameDt = 1.f;
    std::string scene;            // build index or scene name; empty: 0
    int memoryMb = -1;
    bool offline = false;
    std::string clock;            // "YYYY-MM-DD HH:MM:SS"
    std::string script;           // timed actions file
    std::string screenshot;       // window: PNG written after the last frame
    int quality = -1;
    bool echoLog = true;
};

class ScriptRunner;

class Game {
public:
    explicit Game(GameOptions options);
    ~Game();

    // Sets up everything and loads the first scene; false when it cannot start.
    bool Boot();
    // Runs until quit, the time or frame limit, or the end of a script. The exit
    // status: 0, or kExitSaveFailed when the final save could not be written.
    int Run();
    static constexpr int kExitSaveFailed = 3;
    // One frame: events, the engine's frame, rendering.
    void Step();
    bool ShouldQuit() const;
    // Ends the run. graceful: quit events and a final save, as on a normal exit;
    // otherwise neither, as when the process is killed.
    void Shutdown(bool graceful = true);

    // Runs an action (a tap, a key) at the start of the next frame, after that
    // frame's input reset, as the window's own events would arrive.
    void QueueAction(std::function<void()> action) { queued_.push_back(std::move(action)); }

    Engine& engine() { return *engine_; }
    const GameOptions& options() const { return options_; }
    Backend& backend() { return *backend_; }

private:
    GameOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<ScriptRunner> script_;
    std::vector<std::function<void()>> queued_;
    bool shutDown_ = false;
    bool finalSaveFailed_ = false;
};


} // namespace sr
