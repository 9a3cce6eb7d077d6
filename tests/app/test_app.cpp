// The program from outside: its command line, timed scripts and exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "app/Monkey.hpp"
#include "app/ScriptRunner.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Time.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Selectable.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "tests/harness/TestGame.hpp"

namespace sr {
namespace {

// A file that cannot be opened reads as an empty string, so a search for a message in a missing
// log fails the expectation and does not throw.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game as a separate process through the shell, so args is split at its spaces and
// dataDir must already exist to take stdout.txt. That file gets stderr too, since 2>&1 comes after
// the redirection. Returns the exit code, or -1 when the command did not end by exiting.
int RunGame(const std::string& args, const std::string& dataDir) {
    const std::string cmd = std::string(SKYRAMPS_GAME_BINARY) + " --headless --quiet --data-dir " + dataDir + " " +
                            args + " > " + dataDir + "/stdout.txt 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Script, ParsesActionsAndReportsBadLinesByNumber) {
    // The loop below expects exactly one report for each bad line, so earlier captured output has
    // to go first.
    Log::ClearCapture();
    const std::string text =
        "# a comment\n"
        "at 1.5 click Canvas/Main Menu/Play\n"
        "at 0 key W down\n"
        "\n"
        "at 2 key Q sideways\n"       // 5: bad state
        "at x quit\n"                 // 6: bad time
        "at 3 jump\n"                 // 7: unknown action
        "at 4 timescale -1\n"         // 8: bad number
        "at 5 focus 0\n"
        "at 6 pause extra\n"          // 10: too many arguments
        "at 7 key Banana up\n"        // 11: unknown key
        "at nan pause\n"              // 12: a time that is not a number
        "at inf pause\n"              // 13
        "at 8 timescale 1e39\n"       // 14: past what a float holds
        "at 8 timescale 3e38\n"       // 15: past the fastest scale
        "at 8 timescale inf\n"        // 16
        "at 8 timescale nan\n"        // 17
        "at 9 timescale 1e-50\n"      // fine: as good as 0
        "at 10 quit\n";
    auto actions = ScriptRunner::Parse(text, "run.txt");
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions[0].verb, "key"); // sorted by time
    // The object path contains a space and must still arrive as one argument.
    EXPECT_EQ(actions[1].args, std::vector<std::string>{"Canvas/Main Menu/Play"});
    EXPECT_EQ(actions[2].verb, "focus");
    EXPECT_EQ(actions[3].verb, "timescale");
    EXPECT_EQ(actions[4].verb, "quit") << "a bad time on one line stops no later line";
    for (int line : {5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17}) {
        const std::string tag = "run.txt:" + std::to_string(line) + ":";
        EXPECT_EQ(Log::Count(tag), 1) << tag;
    }
    // 1e-50 is below the smallest positive float (about 1.4e-45), so the action is accepted and
    // leaves the scale at exactly 0.
    EXPECT_TRUE(ScriptRunner::Run(actions[3]));
    EXPECT_EQ(Time::timeScale(), 0.f);
    // The scale is global state, so it goes back to 1 for whichever test runs next in this
    // process.
    Time::SetTimeScale(1.f);
}

TEST(Script, TimeScalesPastTheBoundCannotStallTheLoop) {
    // Counts fixed steps, the work that grows with the time scale: the larger the scaled time of a
    // frame, the more steps are needed to cover it.
    struct Counter : Component {
        int64_t steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    test::TestGameOptions o;
    o.resources = test::TestResources();
    test::TestGame g(o);
    auto* c = g.Find("A")->AddComponent<Counter>();
    for (float scale : {3e38f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()}) {
        Time::SetTimeScale(scale);
        EXPECT_EQ(Time::timeScale(), Time::kMaxTimeScale) << scale;
    }
    // NaN compares false with everything, so a plain upper and lower bound could let it through;
    // the setter has to turn it into 0.
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::timeScale(), 0.f);
    // Even a scale written past the setter runs a bounded number of steps.
    Time::State().timeScale = std::numeric_limits<float>::infinity();
    c->steps = 0;
    g.RunFrames(60);
    // Takes a frame as 1/60 s: 60 frames are one real second, hence at most kMaxTimeScale scaled
    // seconds, divided by the length of a fixed step. With a cap of 100 and a step of 0.02, for
    // example, that would be 5000 steps. The extra 1 allowed below covers time left over from
    // earlier frames.
    const double most = 60 * Time::kMaxTimeScale / 60.0 / Time::fixedDeltaTime();
    // A loop that had stopped stepping would meet the upper bound too, so at least one step is
    // required.
    EXPECT_GT(c->steps, 0);
    EXPECT_LE(double(c->steps), most + 1);
    Time::SetTimeScale(1.f);
}

TEST(Program, RunsTheStartSceneHeadlessForTheGivenSecondsAndExits) {
    const std::string dir = test::MakeTempDir();
    EXPECT_EQ(RunGame("--seconds 5", dir), 0) << ReadAll(dir + "/stdout.txt");
    EXPECT_TRUE(std::filesystem::exists(dir + "/game.log"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.sqlite"));
    EXPECT_NE(ReadAll(dir + "/game.log").find("start scene 0"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Program, ScriptActionsRunAndTimeScaleZeroCannotStallTheRun) {
    const std::string dir = test::MakeTempDir();
    {
        // The inner block closes the stream, which flushes the script to disk before the game
        // opens it.
        std::ofstream s(dir + "/run.txt");
        s << "at 0.5 timescale 0\nat 1 dump Nothing/Here\nat 1 bogus line\nat 60 quit\n";
    }
    // The scale is 0 from 0.5 s on, yet the dump at 1 s must still happen and the run must still
    // end at 2 s, so neither may count scaled time. The quit at 60 s is never reached, and the bad
    // third line is reported without ending the run.
    EXPECT_EQ(RunGame("--seconds 2 --script " + dir + "/run.txt", dir), 0);
    const std::string log = ReadAll(dir + "/game.log");
    EXPECT_NE(log.find("nothing to dump at Nothing/Here"), std::string::npos);
    EXPECT_NE(log.find("run.txt:3: unknown action 'bogus'"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Program, BadOptionsFailWithAMessage) {
    const std::string dir = test::MakeTempDir();
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--frames banana", "--frames"},
        {"--seconds nan", "--seconds: wants a number from 0"},
        {"--seconds inf", "--seconds: wants a number from 0"},
        {"--frame-dt 1e-30", "--frame-dt: wants a number from 0.0001 to 1"},
        {"--frame-dt 0", "--frame-dt: wants a number"},
        {"--scene NoSuchScene --frames 2", "scene NoSuchScene did not load"},
        {"--scene ../../../../other/place/x --frames 2", "leaves the resource folder"},
    };
    for (const Case& c : cases) {
        // An exit code from the game itself: a crash or an abort is not a refusal.
        const int rc = RunGame(c.args, dir);
        // A shell reports a child killed by a signal as 128 plus the signal number, 134 for an
        // abort (signal 6), and RunGame gives -1 when the shell itself did not exit. The range 1
        // to 127 leaves out both, as well as success.
        EXPECT_GT(rc, 0) << c.args;
        EXPECT_LT(rc, 128) << c.args;
        const bool said = ReadAll(dir + "/stdout.txt").find(c.message) != std::string::npos ||
                          ReadAll(dir + "/game.log").find(c.message) != std::string::npos;
        EXPECT_TRUE(said) << c.args << ": " << ReadAll(dir + "/stdout.txt");
        // The two --seconds cases look for the same text, so a log left by the first could satisfy
        // the second. stdout.txt needs no such step, because the redirection empties it on each
        // run.
        std::filesystem::remove(dir + "/game.log");
    }
    std::filesystem::remove_all(dir);
}

TEST(Program, QuietStillSaysWhyItCannotStart) {
    const std::string dir = test::MakeTempDir();
    std::ofstream(dir + "/file") << "x"; // a data folder inside a file cannot be made
    // RunGame does not fit here: it redirects output into the data folder, which in this test
    // cannot exist. Only stderr is captured, so the message has to appear there despite --quiet.
    const std::string cmd = std::string(SKYRAMPS_GAME_BINARY) + " --headless --quiet --frames 1 --data-dir " + dir +
                            "/file/data 2> " + dir + "/stderr.txt";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(ReadAll(dir + "/stderr.txt").find("cannot create the data directory"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Program, RunsForTheSecondsItIsGiven) {
    const std::string dir = test::MakeTempDir();
    ASSERT_EQ(RunGame("--seconds 3 --frame-dt 0.05", dir), 0);
    // 3 s at 0.05 s a frame: 60 frames, and the log says when it stopped.
    const std::string log = ReadAll(dir + "/game.log");
    // On failure the last 400 characters of the log are printed. The size is tested first because
    // it is unsigned: subtracting 400 from a shorter length would wrap round to a huge offset.
    EXPECT_NE(log.find("stopped after 60 frames, 3.00 s"), std::string::npos) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
    std::filesystem::remove_all(dir);
}

TEST(Program, AFinalSaveThatFailsEndsWithAnErrorStatus) {
    const std::string dir = test::MakeTempDir();
    // An ordinary run in the same folder has to succeed first, so the failure below can be put
    // down to the file limit.
    ASSERT_EQ(RunGame("--seconds 1", dir), 0);
    // No file may grow: the store cannot write its log, as on a full disk.
    const std::string cmd = "trap '' XFSZ; ulimit -f 0; exec " + std::string(SKYRAMPS_GAME_BINARY) +
                            " --headless --quiet --seconds 1 --data-dir " + dir;
    // Writing past the file size limit raises SIGXFSZ, which by default kills the process. The
    // empty trap ignores it, and an ignored signal stays ignored across exec, so the write fails
    // with an error and the game lives to return its own status. Output is not redirected to a
    // file, since that file could not grow either.
    const int status = std::system(("bash -c \"" + cmd + "\"").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, Game::kExitSaveFailed);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace sr

namespace sr {
namespace {

TEST(Program, PauseSavesAndAKilledRunKeepsOnlyWhatWasSaved) {
    test::TestGameOptions o;
    o.resources = test::TestResources();
    test::TestGame g(o);
    PlayerPrefs::SetInt("coins", 10);
    g.Kill();
    // The 10 was only in memory, so the read falls back to 0.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0) << "nothing saved it before the kill";
    PlayerPrefs::SetInt("coins", 20);
    g.RunFrames(1);
    // Built by hand and run directly, so neither the parser nor a script time plays a part: the
    // pause happens here, between the 20 and the 30.
    ScriptRunner::Action pause;
    pause.verb = "pause";
    ScriptRunner::Run(pause);
    PlayerPrefs::SetInt("coins", 30); // after the pause: lost with the kill
    g.Kill();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 20);
    PlayerPrefs::SetInt("coins", 40);
    g.Restart(); // a normal quit saves
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40);
}

// The random player: it plays on its own, and each rule it watches catches a
// game that breaks it.
TEST(Monkey, PlaysTheGameForTwoMinutesAndExitsCleanly) {
    const std::string dir = test::MakeTempDir();
    const int status = RunGame("--monkey 3 --seconds 120", dir);
    const std::string log = ReadAll(dir + "/game.log");
    // The log is read before the status is checked so that its last 4000 characters can explain a
    // failed run.
    EXPECT_EQ(status, 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_NE(log.find("Monkey | seed 3: 120 s"), std::string::npos);
    EXPECT_NE(log.find("0 violations"), std::string::npos);
    EXPECT_NE(log.find("Monkey | tap "), std::string::npos) << "it pressed buttons through the hit test";
    EXPECT_NE(log.find("scene 1 Menu loaded"), std::string::npos) << "it got past the start-up screens";
    std::filesystem::remove_all(dir);
}

TEST(Monkey, ASeedThatIsNotANumberIsRefused) {
    const std::string dir = test::MakeTempDir();
    // The exact status matters: 2 is the refusal of the option, which a crash or a violation found
    // during play must not be mistaken for.
    EXPECT_EQ(RunGame("--monkey banana --seconds 1", dir), 2);
    EXPECT_NE(ReadAll(dir + "/stdout.txt").find("--monkey wants a seed"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// One way to break a running game and the complaint it must cause. The action is called
// repeatedly, so it must bear repetition and may need several calls to take effect: with no
// pay-out held, the reward fault installs an empty one on one call and pays it on the next.
struct Fault {
    const char* name;
    // Breaks the game once; run every frame until the monkey objects.
    std::function<void()> inject;
    // A fragment looked for anywhere in the violation text, so figures that vary from run to run
    // can stay out of it.
    const char* report;
};

TEST(Monkey, EachBrokenRuleEndsTheRunWithItsOwnLine) {
    const Fault faults[] = {
        {"negative coins", [] { Toolbox::DB()->Prefs().goldCoins = -5; }, "coins are negative: -5"},
        {"a screen twice",
         [] {
             GameManager* gm = Toolbox::GameManager();
             // front() on an empty list is undefined, so nothing happens while no screen is
             // registered; a later call does the damage.
             if (!gm->activeUiObjects.empty()) gm->activeUiObjects.push_back(gm->activeUiObjects.front());
         },
         "is registered twice"},
        {"a reward without a video",
         [] {
             // Pays at once when the game holds a pay-out, as a doubled or
             // stray reward callback would.
             if (AdsManagerWrapper::NotifyReward) AdsManagerWrapper::NotifyReward();
             else AdsManagerWrapper::NotifyReward = [] {};
         },
         "rewards paid for"},
        {"no way forward",
         [] {
             // Every screen gone, as after a flow that closes one screen and
             // never opens the next.
             std::vector<GameObject*> screens;
             // Both scenes are searched, because a screen on a persistent object is not among the
             // active scene's roots. A root counts when it is active and has a canvas anywhere
             // beneath it.
             for (Scene* scene : {&Engine::Get().ActiveScene(), &Engine::Get().PersistentScene()}) {
                 for (const auto& root : scene->roots()) {
                     if (root->activeSelf() && !root->GetComponentsInChildren<Canvas>().empty()) {
                         screens.push_back(root.get());
                     }
                 }
             }
             // Closed in a second pass, so that nothing set off by SetActive can change the root
             // lists while they are being walked.
             for (GameObject* o : screens) o->SetActive(false);
         },
         "no way forward for"},
    };
    // Each fault gets a new game with the same seed, so the damage of one does not reach the next.
    // A failed ASSERT leaves the whole test, and the remaining faults are then not tried.
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        test::TestGameOptions options;
        options.launch = {{"monkey", "11"}, {"ads-speed", "100"}};
        test::TestGame game(options);
        ASSERT_TRUE(game.booted());
        Monkey* monkey = game.engine().FindSubsystem<Monkey>();
        ASSERT_NE(monkey, nullptr);
        game.RunSeconds(5.0);
        // Five seconds of play without a complaint come first; otherwise a violation seen later
        // might not stem from the fault.
        ASSERT_FALSE(monkey->broken()) << monkey->violation();
        // The condition itself injects the fault and then reads the verdict, which is how the
        // fault is repeated until the monkey objects. The time limit is a multiple of
        // kNoWayForwardSeconds, so it grows along with that constant.
        EXPECT_TRUE(game.RunUntil(
            [&] {
                f.inject();
                return monkey->broken();
            },
            Monkey::kNoWayForwardSeconds * 3));
        EXPECT_NE(monkey->violation().find(f.report), std::string::npos) << monkey->violation();
        EXPECT_TRUE(game.LogContains("Monkey | seed 11 at ")) << "one clear line";
        // The game is already broken at this point, so Run has to hand the violation on as the
        // exit status.
        EXPECT_EQ(game.game().Run(), Monkey::kExitViolation) << "the run ends with an error status";
    }
}

} // namespace
} // namespace sr
