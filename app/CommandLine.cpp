/*
 * Turns argv into GameOptions fields, which CLI11 fills while it parses, and into string entries
 * in LaunchOptions, which are set only once the whole line has parsed. Flags that have no field of
 * their own land in locals and are translated after the parse. The order there matters: the monkey
 * and demo blocks come last because they override headless, the seed or the log echo set before
 * them.
 */
#include "app/CommandLine.hpp"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "platform/engine/Backend.hpp"

namespace sr {
namespace {

// Prints up to six significant digits without trailing zeros, so 1e9 reads "1e+09" and the float
// 1e-4 reads "0.0001" in the messages below.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A finite number from lo to hi ("nan" and "inf" are refused).
CLI::Validator FiniteIn(double lo, double hi) {
    // CLI11 takes an empty string from the check as acceptance and anything else as the error
    // message. The limits are captured by value because the check runs during the parse, after
    // this function has returned.
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // The end test refuses "5s", where strtod stops at the s. An empty text needs its own
            // test, since strtod would give 0 for it. NaN is neither below lo nor above hi, so
            // only isfinite stops it.
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
                return "wants a number from " + Num(lo) + " to " + Num(hi);
            }
            return {};
        },
        "NUMBER in [" + Num(lo) + ", " + Num(hi) + "]");
}

} // namespace

int ParseCommandLine(int argc, const char* const* argv, GameOptions& o) {
    CLI::App cli{"Sky Ramps: a stunt-driving game"};
    cli.add_flag("--headless", o.headless, "no window and no sound; fixed frame step");
    cli.add_option("--data-dir", o.dataDir, "where saves, the log and analytics go");
    cli.add_option("--resources", o.resourceDir, "the resource folder to load from");
    cli.add_option("--seed", o.seed, "random seed");
    cli.add_option("--seconds", o.seconds, "quit after this many seconds of the loop's clock")
        ->check(FiniteIn(0.0, 1e9));
    cli.add_option("--frames", o.frames, "quit after this many frames");
    cli.add_option("--frame-dt", o.frameDt, "headless frame time in seconds")
        ->check(FiniteIn(GameOptions::kMinFrameDt, GameOptions::kMaxFrameDt));
    cli.add_option("--scene", o.scene, "first scene: a build index or a scene file name");
    cli.add_option("--memory-mb", o.memoryMb, "system memory the game is told");
    cli.add_flag("--offline", o.offline, "no internet connection");
    cli.add_option("--clock", o.clock, "local date-time at start, \"YYYY-MM-DD HH:MM:SS\"");
    cli.add_option("--script", o.script, "timed actions file");
    cli.add_option("--screenshot", o.screenshot, "PNG written after the last frame");
    cli.add_option("--quality", o.quality, "graphics quality level 0-2");
    bool quiet = false;
    cli.add_flag("--quiet", quiet, "log to the file only");
    bool demo = false;
    cli.add_flag("--demo", demo, "headless demo run");
    bool tuning = false;
    cli.add_flag("--tuning", tuning, "F2 opens the vehicle tuning panel in a level");
    bool frontDoor = false;
    cli.add_flag("--front-door", frontDoor, "the demo walks the menus into every level");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "the demo's full log on the terminal too");
    // Options the service layers read by name.
    std::vector<std::pair<std::string, std::string>> named = {
        {"ads-fill", "ad fill rate 0-1 for every format"},
        {"ads-latency", "ad load latency in seconds, or MIN-MAX"},
        {"ads-fail-load", "chance 0-1 that an ad load fails"},
        {"ads-fail-show", "chance 0-1 that showing an ad fails"},
        {"ads-speed", "headless: how much faster ads run"},
        {"consent-geo", "consent geography: eea or other"},
        {"mode", "game mode index for --autoplay"},
        {"level", "level index for --autoplay"},
        {"vehicle", "vehicle index for --autoplay"},
        {"levels", "levels --autoplay plays in a row, each by Next (1)"},
        {"driver", "who drives --autoplay: autopilot (default) or player (keys only, a person's reactions)"},
        {"reaction", "--driver player: reaction time in seconds (0.25)"},
        {"lookahead", "--driver player: metres of road it looks ahead at most (40)"},
    };
    // Each option keeps a reference to its string here until the parse. Map nodes stay in place
    // when more names are inserted, whereas growing a vector could move the strings.
    std::map<std::string, std::string> values;
    for (auto& [name, help] : named) cli.add_option("--" + name, values[name], help);
    bool skipRewarded = false;
    cli.add_flag("--ads-skip-rewarded", skipRewarded, "rewarded ads close early");
    bool autoplay = false;
    cli.add_flag("--autoplay", autoplay, "headless: drive the chosen level with the autopilot");
    std::string monkey;
    cli.add_option("--monkey", monkey, "headless: play at random with this seed and check the game holds together");
    // CLI11 throws for --help as well as for bad input; either way the function leaves before any
    // launch option is set.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    o.echoLog = !quiet;
    // An option that was not given is still an empty string and gets no entry.
    for (auto& [name, value] : values) {
        if (!value.empty()) LaunchOptions::Set(name, value);
    }
    if (skipRewarded) LaunchOptions::Set("ads-skip-rewarded", "1");
    if (autoplay) LaunchOptions::Set("autoplay", "1");
    if (!monkey.empty()) {
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(monkey.c_str(), &end, 10);
        // strtoull accepts a leading minus and wraps, so "-1" would become 18446744073709551615.
        // "12x" is refused because the parse stops at the x.
        if (!end || *end != '\0' || monkey[0] == '-') {
            std::fprintf(stderr, "--monkey wants a seed, a whole number: %s\n", monkey.c_str());
            return 2;
        }
        // Written back from the parsed number, so "007" is stored as "7".
        LaunchOptions::Set("monkey", std::to_string(seed));
        o.seed = seed; // the game's own dice replay with the monkey's
        o.headless = true;
    }
    if (o.offline) LaunchOptions::Set("offline", "1");
    if (frontDoor) LaunchOptions::Set("front-door", "1");
    if (tuning) LaunchOptions::Set("tuning", "1");
    // Comes after echoLog was set from --quiet alone and replaces it: --demo gives false, --demo
    // --verbose gives true, and adding --quiet gives false again.
    if (demo) {
        // The demo plays its levels and quits by itself.
        LaunchOptions::Set("demo", "1");
        o.headless = true;
        // The demo's terminal shows its progress lines; the log goes to the file.
        o.echoLog = verbose && !quiet;
    }

    return -1;
}

} // namespace sr
