// The program from outside: its command line, timed scripts and exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ScriptRunner.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "tests/harness/TestGame.hpp"

namespace sr {
namespace {

std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int RunGame(const std::string& args, const std::string& dataDir) {
    const std::string cmd = std::string(SKYRAMPS_GAME_BINARY) + " --headless --quiet --data-dir " + dataDir + " " +
                            args + " > " + dataDir + "/stdout.txt 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Script, ParsesActionsAndReportsBadLinesByNumber) {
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
        "at 7 key Banana up\n";       // 11: unknown key
    auto actions = ScriptRunner::Parse(text, "run.txt");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].verb, "key"); // sorted by time
    EXPECT_EQ(actions[1].args, std::vector<std::string>{"Canvas/Main Menu/Play"});
    EXPECT_EQ(actions[2].verb, "focus");
    for (const char* line : {"run.txt:5:", "run.txt:6:", "run.txt:7:", "run.txt:8:", "run.txt:10:", "run.txt:11:"}) {
        EXPECT_EQ(Log::Count(line), 1) << line;
    }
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
        std::ofstream s(dir + "/run.txt");
        s << "at 0.5 timescale 0\nat 1 dump Nothing/Here\nat 1 bogus line\nat 60 quit\n";
    }
    EXPECT_EQ(RunGame("--seconds 2 --script " + dir + "/run.txt", dir), 0);
    const std::string log = ReadAll(dir + "/game.log");
    EXPECT_NE(log.find("nothing to dump at Nothing/Here"), std::string::npos);
    EXPECT_NE(log.find("run.txt:3: unknown action 'bogus'"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Program, BadOptionsFailWithAMessage) {
    const std::string dir = test::MakeTempDir();
    EXPECT_NE(RunGame("--frames banana", dir), 0);
    EXPECT_NE(RunGame("--scene NoSuchScene --frames 2", dir), 0);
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
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0) << "nothing saved it before the kill";
    PlayerPrefs::SetInt("coins", 20);
    g.RunFrames(1);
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

} // namespace
} // namespace sr
