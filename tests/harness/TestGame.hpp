// TestGame: boots the real game headless for a test, with a fresh temporary
// data directory, and drives it the way a player or a script would: frames or
// seconds of the loop, presses on UI objects by path, texts read back, log lines
// seen. One TestGame at a time per process (the engine is one per process).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "platform/engine/GameObject.hpp"

namespace sr::test {

struct TestGameOptions {
    std::string resources = SKYRAMPS_RESOURCE_DIR; // or test::TestResources()
    std::string scene = "0";
    std::string dataDir;              // empty: a new temporary folder, removed afterwards
    std::string clock;                // "YYYY-MM-DD HH:MM:SS"
    uint64_t seed = 1;
    int memoryMb = -1;
    bool offline = false;
    float frameDt = 1.f / 60.f;
    std::vector<std::pair<std::string, std::string>> launch; // LaunchOptions, e.g. {"ads-speed", "100"}
};

// The folder of small resources the engine tests load (tests/resources).
std::string TestResources();
// A new empty temporary folder.
std::string MakeTempDir(const std::string& prefix = "skyramps-test");

class TestGame {
public:
    explicit TestGame(TestGameOptions options = {});
    ~TestGame();

    bool booted() const { return booted_; }
    Game& game() { return *game_; }
    Engine& engine() { return game_->engine(); }
    const std::string& dataDir() const { return dataDir_; }

    void RunFrames(int frames);
    // Runs frames until `seconds` of the loop's clock have passed.
    void RunSeconds(double seconds);
    // Runs until `done` holds or `maxSeconds` of loop time pass; returns done().
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    // Active objects by name or "Root/Child" path (GameObject::Find).
    GameObject* Find(const std::string& path) const;
    // Any object, shown or hidden, by "Root/Child" path.
    GameObject* FindAny(const std::string& path) const;
    // Press and release on the UI object at `path`: false when nothing there.
    // A finger's tap at the centre of the UI object's screen rect, through the
    // hit test (whatever is topmost there takes it), then one frame so it lands.
    // False when the object is not on screen. Prefer it to Click for screens.
    bool Tap(const std::string& path);
    // A tap at a window point (origin top left), then one frame.
    void TapAt(float x, float y);
    // Calls the object's button handlers directly, whatever covers it.
    bool Click(const std::string& path);
    bool Press(const std::string& path);
    bool Release(const std::string& path);
    // The first non-empty DebugText of the object's components ("" when none).
    std::string Text(const std::string& path) const;

    bool LogContains(const std::string& fragment) const;
    int LogCount(const std::string& fragment) const;

    // Quits (quit events, final save) and boots again on the same data folder.
    void Restart();
    // Quits without any quit event or save: like the process being killed.
    void Kill();

private:
    void Boot();
    TestGameOptions options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool booted_ = false;
    std::unique_ptr<Game> game_;
};

} // namespace sr::test
