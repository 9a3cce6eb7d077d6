// check_levels: plays every level of every mode headless through the real
// gameplay scene on vehicle 0 (the game's --autoplay) twice: with the
// autopilot, and with the player model (--driver player: keys only, a
// person's reaction time and look-ahead). One row per level: level, template,
// time limit, lives, then for each driver its time and lives left, and coins
// collected by the autopilot. Every level must be finished by both within its
// time with at least one life left, and the player model must lose no life on
// levels 0-4 of each mode; the exit code says whether all were.
//
//   check_levels [--mode M] [--driver autopilot|player] [--data-dir DIR]
//                [--reaction S] [--lookahead M] [--known-failures "M:L M:L ..."]
//                (default: all three modes, both drivers; with known failures,
//                 only a failing level not on that list fails the run)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"

namespace {

struct Row {
    int mode = 0;
    int level = 0;
    int timeLimit = 0;
    bool finished = false;
    double seconds = 0.0;
    int livesLeft = 0;
    int coins = -1;
    std::string line;
};

int RecordValue(int mode, int level, const char* field) {
    char path[96];
    std::snprintf(path, sizeof path, "ScriptableObj/Levels_Mode%d/Level_%02d.json", mode + 1, level);
    auto j = sr::Resources::ReadJson(path);
    return j && j->contains(field) ? (*j)[field].get<int>() : 0;
}

// The player model's reaction time and look-ahead, when not its own defaults.
std::string reaction, lookahead;

Row Play(int mode, int level, const std::string& dataDir, const std::string& driver) {
    Row row;
    row.mode = mode;
    row.level = level;
    row.timeLimit = RecordValue(mode, level, "time");
    sr::LaunchOptions::Clear();
    sr::LaunchOptions::Set("autoplay", "1");
    sr::LaunchOptions::Set("driver", driver);
    sr::LaunchOptions::Set("mode", std::to_string(mode));
    sr::LaunchOptions::Set("level", std::to_string(level));
    sr::LaunchOptions::Set("vehicle", "0");
    sr::LaunchOptions::Set("ads-speed", "1000");
    if (!reaction.empty()) sr::LaunchOptions::Set("reaction", reaction);
    if (!lookahead.empty()) sr::LaunchOptions::Set("lookahead", lookahead);
    sr::GameOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.scene = "2";
    o.echoLog = false;
    o.seconds = 600.0; // loop time: far past any level's limit
    sr::Log::ClearCapture();
    // Each level starts with nothing held: the HUD's shared inputs outlive a
    // game, and one shut down mid-drive (the player model braking) would
    // start the next level with the brake on.
    HUDListner::gasInput = HUDListner::brakeInput = HUDListner::handbrakeInput = HUDListner::steerInput = 0.f;
    HUDListner::nosInput = 0.f;
    sr::CarController::sharedInput = sr::CarInput{};
    sr::Game game(o);
    if (!game.Boot()) return row;
    const std::regex result(R"(Autoplay \| mode \d+ level \d+ \([^)]*\): (finished|failed) in ([0-9.]+) s, .*lives left (-?\d+)(?:, coins (\d+))?)");
    while (!game.ShouldQuit()) {
        game.Step();
        bool done = false;
        for (std::string_view view : sr::Log::Captured()) {
            const std::string l(view);
            std::smatch m;
            if (std::regex_search(l, m, result)) {
                row.finished = m[1] == "finished";
                row.seconds = std::stod(m[2]);
                row.livesLeft = std::stoi(m[3]);
                if (m[4].matched) row.coins = std::stoi(m[4]);
                row.line = l;
                done = true;
            }
        }
        if (done) break;
    }
    game.Shutdown();
    return row;
}

bool Passed(const Row& r) { return r.finished && r.livesLeft >= 1 && r.timeLimit > 0 && r.seconds <= r.timeLimit; }

} // namespace

int main(int argc, char** argv) {
    int onlyMode = -1;
    std::string onlyDriver;
    std::string known; // " 0:3 1:12 ": levels still known to fail, reported but not counted against the run
    std::string dataDir = [] { // a folder of its own, so runs side by side do not collide
        std::string t = (std::filesystem::temp_directory_path() / "skyramps-check-levels-XXXXXX").string();
        return mkdtemp(t.data()) ? t : t.substr(0, t.size() - 7);
    }();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mode" && i + 1 < argc) onlyMode = std::atoi(argv[++i]);
        else if (a == "--driver" && i + 1 < argc) onlyDriver = argv[++i];
        else if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--reaction" && i + 1 < argc) reaction = argv[++i];
        else if (a == "--lookahead" && i + 1 < argc) lookahead = argv[++i];
        else if (a == "--known-failures" && i + 1 < argc) known = std::string(" ") + argv[++i] + " ";
    }
    const bool autopilot = onlyDriver.empty() || onlyDriver == "autopilot";
    const bool player = onlyDriver.empty() || onlyDriver == "player";
    const int levels[3] = {20, 20, 11};
    std::printf("%-5s %-6s %-9s %-6s %-6s %-10s %-7s %-10s %-7s %-6s %s\n", "mode", "level", "template", "time", "lives",
                "autopilot", "lives", "player", "lives", "coins", "result");
    int goodAuto = 0, goodPlayer = 0, total = 0;
    std::string failures;
    for (int mode = 0; mode < 3; ++mode) {
        if (onlyMode >= 0 && mode != onlyMode) continue;
        for (int level = 0; level < levels[mode]; ++level) {
            const int lives = RecordValue(mode, level, "lives");
            Row a, p;
            if (autopilot) {
                std::filesystem::remove_all(dataDir);
                a = Play(mode, level, dataDir, "autopilot");
            }
            if (player) {
                std::filesystem::remove_all(dataDir);
                p = Play(mode, level, dataDir, "player");
            }
            const bool autoOk = !autopilot || Passed(a);
            // The first five levels of a mode are for learning: no life lost there.
            const bool playerOk = !player || (Passed(p) && (level >= 5 || p.livesLeft >= lives));
            goodAuto += autoOk ? 1 : 0;
            goodPlayer += playerOk ? 1 : 0;
            ++total;
            std::string what = autoOk && playerOk ? "finished" : "FAILED";
            if (!autoOk) what += " autopilot";
            if (!playerOk) what += " player";
            if (!autoOk || !playerOk) failures += " " + std::to_string(mode) + ":" + std::to_string(level);
            char coins[16];
            std::snprintf(coins, sizeof coins, "%d", a.coins);
            std::printf("%-5d %-6d %-9d %-6d %-6d %-10.1f %-7d %-10.1f %-7d %-6s %s\n", mode, level, level % 10, a.timeLimit
                        ? a.timeLimit : p.timeLimit, lives, a.seconds, a.livesLeft, p.seconds, p.livesLeft,
                        a.coins >= 0 ? coins : "-", what.c_str());
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(dataDir);
    if (autopilot) std::printf("autopilot: %d of %d levels finished\n", goodAuto, total);
    if (player) std::printf("player model: %d of %d levels finished\n", goodPlayer, total);
    if (!failures.empty()) std::printf("failed (mode:level):%s\n", failures.c_str());
    // A run listing the levels still known to fail passes when no other level does.
    bool unexpected = false;
    for (size_t at = 0; at < failures.size();) {
        const size_t end = failures.find(' ', at + 1);
        const std::string one = failures.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (!one.empty() && known.find(" " + one + " ") == std::string::npos) unexpected = true;
        at = end == std::string::npos ? failures.size() : end;
    }
    if (!known.empty()) return unexpected ? 1 : 0;
    return goodAuto == total && goodPlayer == total ? 0 : 1;
}
