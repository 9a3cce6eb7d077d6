/*
 * Keeps the application's process-wide state in one AppState, reached through S(), and answers the
 * Application, Screen, SystemInfo and QualitySettings calls. Pause and focus changes are also
 * passed to the running engine, and display changes to the applier when one is set. Now() reads
 * the system clock, or a pinned one that moves on with Time::realtimeSinceStartup(); LocalDateTime
 * does its calendar arithmetic with no time zone. The state has no lock, so it must not be changed
 * from several threads at once.
 */
#include "platform/engine/Application.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Time.hpp"

namespace sr {
namespace {

struct AppState {
    std::string identifier = "com.skyramps.game";
    std::vector<std::string> urls;
    std::function<bool(const std::string&)> opener;
    bool reachable = true;
    bool focused = true;
    bool paused = false;
    bool headless = true;
    std::string dataPath;
    // The next two fields count only while this is set: the pinned date as epoch seconds, and the
    // Time::realtimeSinceStartup() value when it was pinned.
    bool clockPinned = false;
    int64_t clockStart = 0;
    double clockStartLoop = 0.0;
    int memoryMb = 4096;
    int quality = 2;
    bool fullScreen = false;
    bool vSync = true;
    std::function<void(bool, bool)> displayApplier;
    int sleepTimeout = -2; // system setting
    int width = 1920;
    int height = 1080;
};

AppState& S() {
    static AppState s;
    return s;
}

// Days since 1970-01-01. The year is counted from March, which puts the leap day last; January and
// February belong to the year before. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080,
// and 4 * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

} // namespace

std::string LocalDateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

bool LocalDateTime::Parse(const std::string& text, LocalDateTime& out) {
    LocalDateTime t;
    t.hour = t.minute = t.second = 0;
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                              &t.second, &tail);
    // 3 is a date alone, 6 a date with a full time. A cut-off time gives 4 or 5 and text after the
    // seconds gives 7; these are refused, and out stays untouched.
    if (!(n == 3 || n == 6)) return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    // A day past the month's end rolls over in the conversion: 2023-02-31 comes back as 3 March,
    // and 3 is not 31.
    if (FromEpochSeconds(t.ToEpochSeconds()).day != t.day) return false; // 31 February and friends
    out = t;
    return true;
}

int64_t LocalDateTime::ToEpochSeconds() const {
    return DaysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::FromEpochSeconds(int64_t s) {
    // Rounds down, also before 1970: for s = -1, z is -1 and secs 86399, which is 23:59:59 on 31
    // December 1969.
    int64_t z = (s >= 0 ? s : s - 86399) / 86400;
    const int64_t secs = s - z * 86400;
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last day of an era, doe 146096, gives
    // 145999 / 365 = 399; dividing it directly would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    LocalDateTime t;
    t.year = int(y + (m <= 2));
    t.month = int(m);
    t.day = int(d);
    t.hour = int(secs / 3600);
    t.minute = int(secs % 3600 / 60);
    t.second = int(secs % 60);
    return t;
}

std::string Application::identifier() { return S().identifier; }
std::string Application::version() { return SKYRAMPS_VERSION; }
void Application::SetIdentifier(const std::string& id) { S().identifier = id; }

bool Application::OpenURL(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \t\r\n\"'`") != std::string::npos) {
        Log::Warning("OpenURL refused (only http and https links open): " + url);
        return false;
    }
    // Recorded before the opener runs, so openedUrls() lists a link even when opening it fails.
    // With no opener the link is just logged and counts as opened.
    S().urls.push_back(url);
    if (S().opener) return S().opener(url);
    Log::Info("OpenURL " + url);
    return true;
}

const std::vector<std::string>& Application::openedUrls() { return S().urls; }
void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { S().opener = std::move(opener); }

NetworkReachability Application::internetReachability() {
    return S().reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
void Application::SetInternetReachable(bool reachable) { S().reachable = reachable; }

bool Application::isFocused() { return S().focused; }
bool Application::isPaused() { return S().paused; }

void Application::NotifyPause(bool paused) {
    if (S().paused == paused) return;
    // Set before the engine is told, so handlers that ask isPaused() get the new value.
    S().paused = paused;
    if (Engine* e = Engine::Current()) e->SendApplicationPause(paused);
    // What the game wrote on pause or resume reaches the disk now: a phone may
    // kill a paused app without another word.
    PlayerPrefs::Save();
}

void Application::NotifyFocus(bool focused) {
    if (S().focused == focused) return;
    S().focused = focused;
    if (Engine* e = Engine::Current()) e->SendApplicationFocus(focused);
}

void Application::Quit() {
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

// The identifier, URL opener, headless flag, data path, reachability, quality and screen size
// survive a reset. Full screen and vSync go back to their defaults without a call to the display
// applier.
void Application::ResetState() {
    S().paused = false;
    S().focused = true;
    S().urls.clear();
    S().clockPinned = false;
    S().fullScreen = false;
    S().vSync = true;
}

bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }
const std::string& Application::persistentDataPath() { return S().dataPath; }
void Application::SetPersistentDataPath(const std::string& path) { S().dataPath = path; }

LocalDateTime Application::Now() {
    if (S().clockPinned) {
        const double elapsed = Time::realtimeSinceStartup() - S().clockStartLoop;
        // Counts whole seconds: a clock pinned at 23:59:58 reads 00:00:01 of the next day after
        // 3.7 seconds.
        return LocalDateTime::FromEpochSeconds(S().clockStart + int64_t(elapsed));
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

void Application::SetClock(const LocalDateTime& start) {
    S().clockPinned = true;
    S().clockStart = start.ToEpochSeconds();
    S().clockStartLoop = Time::realtimeSinceStartup();
}

void Application::ResetClock() { S().clockPinned = false; }

int SystemInfo::systemMemorySize() { return S().memoryMb; }
void SystemInfo::SetSystemMemorySize(int mb) { S().memoryMb = mb; }
std::string SystemInfo::deviceModel() { return std::string("Desktop ") + SDL_GetPlatform(); }
std::string SystemInfo::deviceUniqueIdentifier() { return "local-device"; }

int QualitySettings::GetQualityLevel() { return S().quality; }
void QualitySettings::SetQualityLevel(int level) { S().quality = level < 0 ? 0 : (level > 2 ? 2 : level); }

int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int value) {
    S().sleepTimeout = value;
    // Headless runs keep the value but leave SDL's screen saver alone. Any value other than
    // kNeverSleep turns the saver back on.
    if (!S().headless) {
        if (value == kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}
bool Screen::fullScreen() { return S().fullScreen; }
bool Screen::vSync() { return S().vSync; }
// Stores the flag without running the applier, so the applier itself may call this; calling
// SetFullScreen there would recurse.
void Screen::SetFullScreenState(bool on) { S().fullScreen = on; }
void Screen::SetDisplayApplier(std::function<void(bool, bool)> apply) { S().displayApplier = std::move(apply); }
void Screen::SetFullScreen(bool on) {
    S().fullScreen = on;
    if (S().displayApplier) S().displayApplier(S().fullScreen, S().vSync);
}
void Screen::SetVSync(bool on) {
    S().vSync = on;
    if (S().displayApplier) S().displayApplier(S().fullScreen, S().vSync);
}
int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int width, int height) {
    S().width = width;
    S().height = height;
}

} // namespace sr
