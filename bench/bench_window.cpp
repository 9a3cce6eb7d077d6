// The game in a real window (under a private Xvfb, as the window tests run),
// against a floor measured in the same run: a minimal SDL2 + OpenGL 3.3 window
// on the same display and driver that only clears and presents. Each side runs
// in a process of its own (forked before anything starts), so each has its own
// peak memory and its own first frame.
//
//   window_rss_vs_floor   peak resident memory of the gameplay scene (--scene 2),
//                         the larger of 600 frames from its start (the vehicle
//                         panel) and the autoplay's drive, over the floor's
//                         (goal 1.3 or less)
//   first_frame_vs_floor  process start to the first presented frame of
//                         --scene 2, over the floor's to its first clear, the
//                         best of three turns each (goal 2 or less)
//   frame_p99_vs_median   the 99th percentile frame time over the median, over
//                         600 frames of the autoplay's drive (goal 2 or less)
//   reload_rss_window     resident memory after 20 loads of the level over
//                         after the first (goal 1.02 or less)
//
// Frames run free (launch option vsync=0), so frame times are the game's work.
#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "core/Constants.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "tests/render/XvfbServer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 600;
constexpr int kReloads = 20;
constexpr int kFramesPerLoad = 30;
constexpr int kFirstFrameTurns = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double PeakResidentBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) * 1024.0;
}

double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Runs `work` in a child process; its figures come back through a pipe.
// Empty when the child failed.
std::vector<double> InChild(const std::function<std::vector<double>()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::vector<double> out = work();
        if (!out.empty()) {
            const ssize_t n = write(fds[1], out.data(), out.size() * sizeof(double));
            (void)n;
        }
        close(fds[1]);
        _exit(out.empty() ? 1 : 0); // no teardown: the figures are taken
    }
    close(fds[1]);
    std::vector<double> out;
    double v = 0.0;
    while (read(fds[0], &v, sizeof v) == ssize_t(sizeof v)) out.push_back(v);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

// The floor: a window that clears and presents. {first frame s, peak rss}.
std::vector<double> Floor(int frames) {
    const auto t0 = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return {};
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) return {};
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) return {};
    SDL_GL_SetSwapInterval(0);
    double first = 0.0;
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        if (i == 0) first = Seconds(Clock::now() - t0);
    }
    return {first, PeakResidentBytes()};
}

sr::GameOptions WindowLevel(const std::string& dir, bool autoplay) {
    sr::LaunchOptions::Clear();
    sr::LaunchOptions::Set("vsync", "0");
    sr::LaunchOptions::Set("mode", "0");
    sr::LaunchOptions::Set("level", "0");
    sr::LaunchOptions::Set("ads-speed", "1000");
    if (autoplay) sr::LaunchOptions::Set("autoplay", "1");
    Constants::isCarPanelActive = true;
    sr::GameOptions o;
    o.headless = false;
    o.scene = "2";
    o.dataDir = dir;
    o.echoLog = false;
    return o;
}

// The gameplay scene straight from the start. {first frame s, peak rss}.
std::vector<double> GameFrames(const std::string& dir, int frames) {
    const auto t0 = Clock::now();
    sr::Game game(WindowLevel(dir, false));
    if (!game.Boot() || game.backend().headless()) return {};
    game.Step();
    const double first = Seconds(Clock::now() - t0);
    for (int i = 1; i < frames; ++i) game.Step();
    return {first, PeakResidentBytes()};
}

// Frame times of the autoplay's drive: {p99 over median, median s, peak rss}.
std::vector<double> AutoplayFrames(const std::string& dir) {
    sr::Game game(WindowLevel(dir, true));
    if (!game.Boot() || game.backend().headless()) return {};
    auto* director = game.engine().FindSubsystem<AutoplayDirector>();
    // Past the vehicle panel and the start show, into the drive.
    for (int i = 0; i < 240 && !(director && director->done()); ++i) game.Step();
    std::vector<double> times;
    for (int i = 0; i < kFrames && !(director && director->done()); ++i) {
        const auto t0 = Clock::now();
        game.Step();
        times.push_back(Seconds(Clock::now() - t0));
    }
    if (times.size() < 100) return {};
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    return {p99 / median, median, PeakResidentBytes()};
}

// Loads of the level one after another. {rss after the last over after the first}.
std::vector<double> Reloads(const std::string& dir) {
    sr::Game game(WindowLevel(dir, false));
    if (!game.Boot() || game.backend().headless()) return {};
    double first = 0.0;
    for (int i = 0; i <= kReloads; ++i) {
        for (int f = 0; f < kFramesPerLoad; ++f) game.Step();
        if (i == 1) first = ResidentBytes();
        if (i < kReloads) game.engine().LoadSceneNow(2);
    }
    return {ResidentBytes() / first, first};
}

} // namespace

int main() {
    sr::test::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(why)) {
        std::fprintf(stderr, "no display for the window benchmark: %s\n", why.c_str());
        return 1;
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    sr::Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / ("skyramps-bench-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto fresh = [&](const char* name) {
        const auto d = dir / name;
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d.string();
    };

    // First frames: the best of a few turns each, taken in turns, so neither
    // side pays alone for a cold display or cold caches.
    double floorFirst = 1e30, gameFirst = 1e30;
    for (int turn = 0; turn < kFirstFrameTurns; ++turn) {
        const std::vector<double> f = InChild([] { return Floor(1); });
        const std::vector<double> g = InChild([&] { return GameFrames(fresh("first"), 1); });
        if (f.size() == 2) floorFirst = std::min(floorFirst, f[0]);
        if (g.size() == 2) gameFirst = std::min(gameFirst, g[0]);
    }
    std::vector<double> floor = InChild([] { return Floor(kFrames); });
    std::vector<double> game = InChild([&] { return GameFrames(fresh("game"), kFrames); });
    if (floor.size() == 2 && floorFirst < 1e29) floor[0] = floorFirst;
    else floor.clear();
    if (game.size() == 2 && gameFirst < 1e29) game[0] = gameFirst;
    else game.clear();
    const std::vector<double> frames = InChild([&] { return AutoplayFrames(fresh("autoplay")); });
    const std::vector<double> reload = InChild([&] { return Reloads(fresh("reload")); });
    std::filesystem::remove_all(dir);

    if (floor.size() == 2 && game.size() == 2) {
        std::printf("first frame: game %.1f ms, floor %.1f ms; peak memory: game %.1f MB, floor %.1f MB\n",
                    game[0] * 1e3, floor[0] * 1e3, game[1] / 1e6, floor[1] / 1e6);
    } else {
        std::printf("the floor or the game did not run in a window\n");
    }
    if (frames.size() == 3) {
        std::printf("autoplay frames: median %.2f ms; peak memory of the drive %.1f MB\n", frames[1] * 1e3,
                    frames[2] / 1e6);
    }
    if (reload.size() == 2) std::printf("after the first load: %.1f MB\n", reload[1] / 1e6);
    if (floor.size() == 2 && game.size() == 2 && frames.size() == 3) {
        // The drive draws the course, the car and its shadow, which the panel hides.
        std::printf("ratio window_rss_vs_floor %.3f\n", std::max(game[1], frames[2]) / floor[1]);
        std::printf("ratio first_frame_vs_floor %.3f\n", game[0] / floor[0]);
    }
    if (frames.size() == 3) std::printf("ratio frame_p99_vs_median %.3f\n", frames[0]);
    if (reload.size() == 2) std::printf("ratio reload_rss_window %.3f\n", reload[0]);
    return floor.empty() || game.empty() || frames.empty() || reload.empty() ? 1 : 0;
}
