/*
 * Boots a headless game on a data folder, steps its loop on demand and turns object paths into
 * taps, clicks and texts. The constructor, Restart and Kill all go through Boot, which sets the
 * launch options before it makes the game. The data folder outlives each single game, so what one
 * run saved is there for the next. Taps travel through the frame loop, while clicks, presses and
 * releases call the script runner directly and run no frame.
 */
#include "tests/harness/TestGame.hpp"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/ScriptRunner.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"

namespace sr::test {

std::string TestResources() { return SKYRAMPS_TEST_RESOURCE_DIR; }

std::string MakeTempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // null character.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* dir = mkdtemp(buf.data());
    // On failure the template path comes back with its X's, and no folder has been made.
    return dir ? std::string(dir) : tmpl;
}

TestGame::TestGame(TestGameOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) {
        dataDir_ = MakeTempDir();
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }
    Boot();
}

TestGame::~TestGame() {
    // The game is shut down and destroyed before the folder is removed, so a save on the way out
    // still has its place.
    if (game_) game_->Shutdown();
    game_.reset();
    LaunchOptions::Clear();
    // Setting the variable to any value, even an empty one, keeps the folder. A folder given by
    // the caller is never removed.
    if (ownsDataDir_ && std::getenv("SKYRAMPS_KEEP_TEST_DATA") == nullptr) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void TestGame::Boot() {
    // Log checks therefore count from the latest boot, also after Restart or Kill.
    Log::ClearCapture();
    LaunchOptions::Clear();
    for (auto& [k, v] : options_.launch) LaunchOptions::Set(k, v);
    // Set after the caller's options, so it wins over an offline entry among them.
    if (options_.offline) LaunchOptions::Set("offline", "1");
    GameOptions o;
    o.headless = true;
    o.dataDir = dataDir_;
    o.resourceDir = options_.resources;
    o.scene = options_.scene;
    o.clock = options_.clock;
    o.seed = options_.seed;
    o.memoryMb = options_.memoryMb;
    o.offline = options_.offline;
    o.frameDt = options_.frameDt;
    o.echoLog = std::getenv("SKYRAMPS_TEST_ECHO") != nullptr;
    game_ = std::make_unique<Game>(o);
    booted_ = game_->Boot();
}

void TestGame::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) game_->Step();
}

void TestGame::RunSeconds(double seconds) {
    // The tiny slack keeps a rounding error just below the end from costing one more frame.
    const double end = Time::realtimeSinceStartup() + seconds - 1e-9;
    while (Time::realtimeSinceStartup() < end) game_->Step();
}

bool TestGame::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = Time::realtimeSinceStartup() + maxSeconds;
    // The condition is tested before the time limit, so one that already holds runs no frame and
    // one met by the last step still counts.
    while (!done()) {
        if (Time::realtimeSinceStartup() >= end) return false;
        game_->Step();
    }
    return true;
}

GameObject* TestGame::Find(const std::string& path) const { return GameObject::Find(path); }

GameObject* TestGame::FindAny(const std::string& path) const {
    const size_t slash = path.find('/');
    // Without a slash, substr takes the whole path as the root's name. The active scene's root
    // wins over a persistent one of the same name.
    const std::string root = path.substr(0, slash);
    Engine& e = Engine::Get();
    GameObject* r = e.ActiveScene().FindRoot(root);
    if (!r) r = e.PersistentScene().FindRoot(root);
    if (!r || slash == std::string::npos) return r;
    return r->FindChild(path.substr(slash + 1));
}

namespace {
bool RunAction(const std::string& verb, const std::string& path) {
    ScriptRunner::Action a;
    a.verb = verb;
    a.args = {path};
    return ScriptRunner::Run(a);
}
} // namespace

bool TestGame::Tap(const std::string& path) {
    Vec2 point{0.f};
    if (!ScriptRunner::TapPoint(path, point)) return false;
    TapAt(point.x, point.y);
    return true;
}

void TestGame::TapAt(float x, float y) {
    // The point is captured by value because the action runs later, inside the next frame.
    game_->QueueAction([p = Vec2(x, y)] { ScriptRunner::TapAt(p); });
    RunFrames(1);
}

bool TestGame::Click(const std::string& path) { return RunAction("click", path); }
bool TestGame::Press(const std::string& path) { return RunAction("press", path); }
bool TestGame::Release(const std::string& path) { return RunAction("release", path); }

std::string TestGame::Text(const std::string& path) const {
    GameObject* o = FindAny(path);
    // FindAny starts at scene roots only; Find also takes the plain name of an active object.
    if (!o) o = Find(path);
    if (!o) return {};
    for (auto& c : o->components()) {
        std::string t = c->DebugText();
        if (!t.empty()) return t;
    }
    return {};
}

bool TestGame::LogContains(const std::string& fragment) const { return Log::Contains(fragment); }
int TestGame::LogCount(const std::string& fragment) const { return Log::Count(fragment); }

void TestGame::Restart() {
    game_->Shutdown();
    // The old game must be gone before Boot makes the next, since the engine is one per process.
    game_.reset();
    Boot();
}

void TestGame::Kill() {
    // No quit events and no final save: the store holds what the last Save wrote.
    game_->Shutdown(false);
    game_.reset();
    Boot();
}

} // namespace sr::test
