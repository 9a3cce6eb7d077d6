// check_levels: plays every level of every mode headless through the real
// gameplay scene with the autopilot on vehicle 0 (the game's --autoplay), and
// prints one row per level: level, template, time limit, autopilot time, lives
// left, coins collected. Every level must be finished within its time with at
// least one life left; the exit code says whether all were.
//
//   check_levels [--mode M] [--data-dir DIR]      (default: all three modes)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/Game.hpp"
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

int TimeLimit(int mode, int level) {
    char path[96];
    std::snprintf(path, sizeof path, "ScriptableObj/Levels_Mode%d/Level_%02d.json", mode + 1, level);
    auto j = sr::Resources::ReadJson(path);
    return j && j->contains("time") ? (*j)["time"].get<int>() : 0;
}

Row Play(int mode, int level, const std::string& dataDir) {
    Row row;
    row.mode = mode;
    row.level = level;
    row.timeLimit = TimeLimit(mode, level);
    sr::LaunchOptions::Clear();
    sr::LaunchOptions::Set("autoplay", "1");
    sr::LaunchOptions::Set("mode", std::to_string(mode));
    sr::LaunchOptions::Set("level", std::to_string(level));
    sr::LaunchOptions::Set("vehicle", "0");
    sr::LaunchOptions::Set("ads-speed", "1000");
    sr::GameOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.scene = "2";
    o.echoLog = false;
    o.seconds = 600.0; // loop time: far past any level's limit
    sr::Log::ClearCapture();
    sr::Game game(o);
    if (!game.Boot()) return row;
    const std::regex result(R"(Autoplay \| mode \d+ level \d+ \([^)]*\): (finished|failed) in ([0-9.]+) s, .*lives left (-?\d+)(?:, coins (\d+))?)");
    while (!game.ShouldQuit()) {
        game.Step();
        bool done = false;
        for (const std::string& l : sr::Log::Captured()) {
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

} // namespace

int main(int argc, char** argv) {
    int onlyMode = -1;
    std::string dataDir = [] { // a folder of its own, so runs side by side do not collide
        std::string t = (std::filesystem::temp_directory_path() / "skyramps-check-levels-XXXXXX").string();
        return mkdtemp(t.data()) ? t : t.substr(0, t.size() - 7);
    }();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mode" && i + 1 < argc) onlyMode = std::atoi(argv[++i]);
        else if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
    }
    const int levels[3] = {20, 20, 11};
    std::printf("%-5s %-6s %-9s %-11s %-11s %-11s %-6s %s\n", "mode", "level", "template", "time limit", "autopilot",
                "lives left", "coins", "result");
    int good = 0;
    int total = 0;
    for (int mode = 0; mode < 3; ++mode) {
        if (onlyMode >= 0 && mode != onlyMode) continue;
        for (int level = 0; level < levels[mode]; ++level) {
            std::filesystem::remove_all(dataDir);
            const Row r = Play(mode, level, dataDir);
            const bool ok = r.finished && r.livesLeft >= 1 && r.timeLimit > 0 && r.seconds <= r.timeLimit;
            good += ok ? 1 : 0;
            ++total;
            char coins[16];
            std::snprintf(coins, sizeof coins, "%d", r.coins);
            std::printf("%-5d %-6d %-9d %-11d %-11.1f %-11d %-6s %s\n", mode, level, level % 10, r.timeLimit, r.seconds,
                        r.livesLeft, r.coins >= 0 ? coins : "-", ok ? "finished" : "FAILED");
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(dataDir);
    std::printf("%d of %d levels finished\n", good, total);
    return good == total ? 0 : 1;
}
