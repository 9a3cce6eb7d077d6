// skyramps: the game's entry point. Reads the command line, then runs the game.
#include <CLI/CLI.hpp>

#include "app/Game.hpp"
#include "platform/engine/Backend.hpp"

// Turns the command line into two sets of settings and hands control to the game. Settings with a
// field in GameOptions are bound to it directly, while the rest are collected as text or flags and
// published through LaunchOptions, where other code looks them up by name. Both sets must be
// complete before the Game is built from the options. The exit code is 1 when booting fails,
// otherwise whatever the run returns.
int main(int argc, char** argv) {
    sr::GameOptions o;
    CLI::App cli{"Sky Ramps: a stunt-driving game"};
    cli.add_flag("--headless", o.headless, "no window and no sound; fixed frame step");
    cli.add_option("--data-dir", o.dataDir, "where saves, the log and analytics go");
    cli.add_option("--resources", o.resourceDir, "the resource folder to load from");
    cli.add_option("--seed", o.seed, "random seed");
    cli.add_option("--seconds", o.seconds, "quit after this many seconds of the loop's clock");
    cli.add_option("--frames", o.frames, "quit after this many frames");
    // Zero and negative values are rejected while parsing, so the game never starts with them.
    cli.add_option("--frame-dt", o.frameDt, "headless frame time in seconds")->check(CLI::PositiveNumber);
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
    };
    // The parser keeps references into this map until it has parsed. Map nodes stay put as later
    // names are inserted, so those references remain valid.
    std::map<std::string, std::string> values;
    for (auto& [name, help] : named) cli.add_option("--" + name, values[name], help);
    bool skipRewarded = false;
    cli.add_flag("--ads-skip-rewarded", skipRewarded, "rewarded ads close early");
    bool tuning = false;
    cli.add_flag("--tuning", tuning, "F2 opens the vehicle tuning panel in a level");
    bool autoplay = false;
    cli.add_flag("--autoplay", autoplay, "headless: drive the chosen level with the autopilot");
    // Fills all the bound variables, so nothing above may be read earlier. On a bad argument or
    // --help this macro prints a message and returns from main.
    CLI11_PARSE(cli, argc, argv);

    o.echoLog = !quiet;
    for (auto& [name, value] : values) {
        // An option left out stays empty and is not set at all. With "--level 3", values["level"]
        // is "3" and is passed on as that text, unconverted.
        if (!value.empty()) sr::LaunchOptions::Set(name, value);
    }
    if (skipRewarded) sr::LaunchOptions::Set("ads-skip-rewarded", "1");
    if (autoplay) sr::LaunchOptions::Set("autoplay", "1");
    if (tuning) sr::LaunchOptions::Set("tuning", "1");
    if (o.offline) sr::LaunchOptions::Set("offline", "1");
    if (demo) {
        // The demo plays its levels and quits by itself.
        sr::LaunchOptions::Set("demo", "1");
        // Set after parsing, so --demo is headless even without --headless.
        o.headless = true;
    }

    sr::Game game(o);
    if (!game.Boot()) return 1;
    return game.Run();
}
