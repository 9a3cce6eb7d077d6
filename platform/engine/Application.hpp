// Application-level facts and switches the game reads: identity and version,
// links, network reachability, memory size, quality level, screen sleep, the
// local clock and quitting. Backends and tests set what a phone would report.
// Links open only for http and https addresses, through SDL, never a shell;
// headless runs just record them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sr {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct LocalDateTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string ToString() const; // "YYYY-MM-DD HH:MM:SS"
    // Parses "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD"); false on anything else.
    static bool Parse(const std::string& text, LocalDateTime& out);
    // Seconds since 1970-01-01 00:00:00 of this date-time read as UTC; for differences.
    int64_t ToEpochSeconds() const;
    static LocalDateTime FromEpochSeconds(int64_t seconds);
};

class Application {
public:
    static std::string identifier();        // package identifier
    static std::string version();
    static void SetIdentifier(const std::string& id);

    // Opens an http(s) link; anything else is refused with one log line.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls(); // every link asked for, in order
    static void SetUrlOpener(std::function<bool(const std::string&)> opener); // the window backend's

    static NetworkReachability internetReachability();
    static void SetInternetReachable(bool reachable);

    static bool isFocused();
    static bool isPaused();
    // Sends pause/focus to the game when they change; the backend calls these.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);

    static void Quit();            // the loop ends after this frame (quit event sent)
    // Back to a fresh start: focused, not paused, no links opened. The app's boot.
    static void ResetState();
    static bool isHeadless();
    static void SetHeadless(bool headless);

    static const std::string& persistentDataPath(); // the data directory
    static void SetPersistentDataPath(const std::string& path);

    // The local clock; tests and --clock pin it, then it runs on with the loop.
    static LocalDateTime Now();
    static void SetClock(const LocalDateTime& start); // pinned, advancing with real loop time
    static void ResetClock();                          // the system clock
};

class SystemInfo {
public:
    static int systemMemorySize(); // MB
    static void SetSystemMemorySize(int mb);
    static std::string deviceModel();
    static std::string deviceUniqueIdentifier();
};

class QualitySettings {
public:
    static int GetQualityLevel();
    static void SetQualityLevel(int level);
    static int levelCount() { return 3; }
};

class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static int sleepTimeout();
    static void SetSleepTimeout(int value); // kNeverSleep keeps the screen on
    static int width();
    static int height();
    static void SetSize(int width, int height); // the backend reports the window size

    // Full screen and vsync: the settings screen asks, the window backend does
    // it (headless runs only remember). The backend reports changes it makes
    // itself (F11) through SetFullScreenState.
    static bool fullScreen();
    static void SetFullScreen(bool on);
    static bool vSync();
    static void SetVSync(bool on);
    static void SetFullScreenState(bool on);
    static void SetDisplayApplier(std::function<void(bool fullScreen, bool vSync)> apply);
};

} // namespace sr
