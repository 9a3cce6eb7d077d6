// The whole game on damaged content and a full disk: it names what is wrong,
// keeps the default, goes on, and never loses the player's coins in memory.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/Level.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Resources.hpp"
#include "tests/harness/TestGame.hpp"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string. Json then throws on it, so a wrong file name
// fails the test instead of passing unseen.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A copy of the game's resources to damage, removed afterwards.
class DamagedGame : public ::testing::Test {
protected:
    void SetUp() override {
        base = sr::test::MakeTempDir("skyramps-damaged-game");
        root = base / "res";
        // Each test gets a full copy, so it can damage files without touching the real resources
        // or another test's copy.
        fs::copy(SKYRAMPS_RESOURCE_DIR, root, fs::copy_options::recursive);
    }
    void TearDown() override {
        fs::remove_all(base);
        // Drops the configuration read from the damaged copy, so later tests do not go on using
        // it.
        GameConfig::Reload();
    }
    void Write(const std::string& file, const std::string& text) const { std::ofstream(root / file) << text; }
    nlohmann::json Json(const std::string& file) const { return nlohmann::json::parse(ReadAll(root / file)); }
    sr::test::TestGameOptions Opts(const std::string& scene = "0") const {
        sr::test::TestGameOptions o;
        o.resources = root.string();
        o.scene = scene;
        return o;
    }

    fs::path base, root;
};

TEST_F(DamagedGame, AStartUpSceneWithoutItsStoreStillKeepsAndSavesProgress) {
    nlohmann::json scene = Json("Scenes/Startup.json");
    for (auto& o : scene["objects"]) {
        auto& comps = o["components"];
        // The references lead into the parsed scene itself, so the DB component is gone from the
        // text dumped below while the objects and their other components stay.
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return c["type"] == "DB"; }), comps.end());
    }
    Write("Scenes/Startup.json", scene.dump());
    sr::test::TestGame g(Opts());
    g.RunSeconds(20.0); // through the consent screen's time and the menu's load
    EXPECT_EQ(g.LogCount("the start-up scene brought no DB"), 1);
    ASSERT_NE(Toolbox::DB(), nullptr);
    Toolbox::DB()->Prefs().GoldCoins(321);
    // Nothing in the test saves the coins itself, so the 321 read back afterwards must have been
    // written when the game quit.
    g.Restart();
    EXPECT_EQ(sr::PlayerPrefs::GetInt("goldCoins"), 321) << "the stand-in saved at the quit";
}

TEST_F(DamagedGame, AnEmptyStartUpSceneStillPlaysTheGameplayScene) {
    Write("Scenes/Startup.json", R"({"objects": []})");
    sr::test::TestGame g(Opts("2"));
    g.RunSeconds(5.0);
    EXPECT_TRUE(g.LogContains("no GameServices object in Scenes/Startup.json"));
    EXPECT_NE(Toolbox::DB(), nullptr);
    EXPECT_EQ(g.engine().ActiveScene().buildIndex, 2);
}

TEST_F(DamagedGame, ConfigCountsOutOfReasonKeepTheirDefaults) {
    nlohmann::json cfg = Json("Config/game.json");
    // The three values fail in different ways: too large, negative, and not a whole number. Each
    // must fall back by itself to the default in a freshly made GameConfig.
    cfg["levelsMode1"] = 2000000000;
    cfg["levelsMode2"] = -3;
    cfg["vehicles"] = 2.5;
    Write("Config/game.json", cfg.dump());
    GameConfig::Reload();
    sr::Resources::SetRoot(root.string());
    const GameConfig def;
    EXPECT_EQ(GameConfig::Get().levelsMode1, def.levelsMode1);
    EXPECT_EQ(GameConfig::Get().levelsMode2, def.levelsMode2);
    EXPECT_EQ(GameConfig::Get().vehicles, def.vehicles);
    EXPECT_EQ(sr::Log::Count("Config/game.json: 'levelsMode1' must be a whole number from 1 to"), 1);
    // The root goes back before TearDown deletes the folder and reloads the configuration.
    sr::Resources::SetRoot(SKYRAMPS_RESOURCE_DIR);
}

TEST_F(DamagedGame, BrokenSdkSettingsAreReportedWithoutTheirSecrets) {
    // The key and device ids sit right before the fault, where a parser's
    // excerpt of the text would quote them.
    Write("Config/ads.json", R"({ "sdkKey": "KEY-5ecret-0001", "testDevices": ["DEVICE-5ecret-0002"] oops })");
    Write("Config/consent.json", R"({ "testDeviceHashedId": "DEVICE-5ecret-0003" , })");
    sr::test::TestGame g(Opts());
    g.RunSeconds(2.0);
    EXPECT_TRUE(g.LogContains("Config/ads.json is not valid JSON"));
    EXPECT_TRUE(g.LogContains("Config/consent.json is not valid JSON"));
    // The log file and the captured lines are both searched, since a secret could reach either.
    // All three made-up values share the text "5ecret", so one search covers them.
    const std::string log = ReadAll(fs::path(g.dataDir()) / "game.log");
    EXPECT_EQ(log.find("5ecret"), std::string::npos);
    for (std::string_view line : sr::Log::Captured()) EXPECT_EQ(line.find("5ecret"), std::string::npos) << line;
}

TEST_F(DamagedGame, ALevelTimeNoClockCanHoldFallsBackToAPlayableOne) {
    // 1e308 is valid JSON and fits a double, so only a range check can refuse it. The other file
    // fails at the low end.
    Write("ScriptableObj/Levels_Mode1/Level_00.json", R"({ "type": "Level", "time": 1e308, "lives": 2 })");
    Write("ScriptableObj/Levels_Mode1/Level_01.json", R"({ "type": "Level", "time": -5, "lives": 2 })");
    sr::test::TestGame g(Opts());
    for (const char* file : {"Level_00", "Level_01"}) {
        auto level = sr::Resources::Load<Level>(std::string("ScriptableObj/Levels_Mode1/") + file);
        ASSERT_NE(level, nullptr) << file;
        EXPECT_EQ(level->time, Level::kFallbackSeconds) << file;
        // Only the bad field is replaced; the rest of the level is kept.
        EXPECT_EQ(level->lives, 2) << file;
    }
    EXPECT_EQ(g.LogCount("'time' must be from 1 to"), 2);
}

// Every write past the start of a file fails, as on a full disk.
class DiskFull {
public:
    DiskFull() {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Going over the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error the game can handle, so this must come
        // before the limit is set.
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_;
        // Only the soft limit drops to 0. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};

TEST(SaveFailure, ThePlayerIsToldAndTheCoinsAreSavedOnceThereIsRoom) {
    sr::test::TestGame g;
    g.RunSeconds(1.0);
    DB* db = Toolbox::DB();
    ASSERT_NE(db, nullptr);
    db->Prefs().GoldCoins(250);
    {
        // The limit holds only inside this block, so the save set off by the pause fails and
        // everything after it can write again.
        DiskFull full;
        sr::Application::NotifyPause(true);
        sr::Application::NotifyPause(false);
    }
    g.RunFrames(2);
    EXPECT_NE(g.Text("Message/Panel/Body").find("progress could not be saved"), std::string::npos);
    EXPECT_EQ(db->Prefs().GoldCoins(), 250) << "kept in memory";
    g.Click("Message/Panel/Okay");
    g.RunFrames(2);
    EXPECT_EQ(g.Find("Message"), nullptr);

    // 250 kept in memory plus 50 makes the 300 read back at the end, so the coins from the failed
    // save are not lost.
    db->Prefs().AddGoldCoins(50);
    sr::Application::NotifyPause(true); // room again: this save goes through
    sr::Application::NotifyPause(false);
    g.RunFrames(2);
    EXPECT_EQ(g.Find("Message"), nullptr) << "no notice once saving works";
    g.Kill();
    EXPECT_EQ(sr::PlayerPrefs::GetInt("goldCoins"), 300);
}

TEST(SaveFailure, CoinArithmeticStopsAtTheEndsOfItsRange) {
    struct Case {
        int32_t balance;
        int64_t amount;
        int32_t expected;
    };
    // Sums past either end stop there: INT_MAX - 5 plus 10 gives INT_MAX. The amount has 64 bits
    // and must not be cut to 32 first: 2 to the 40th would become 0 and leave the balance at 0
    // instead of INT_MAX.
    const Case cases[] = {{INT_MAX, 10, INT_MAX},        {INT_MAX - 5, 10, INT_MAX}, {100, -30, 70},
                          {INT_MIN, -1, INT_MIN},        {0, int64_t(1) << 40, INT_MAX},
                          {INT_MAX, INT64_MIN, INT_MIN}};
    for (const Case& c : cases) {
        Prefs_Data p;
        p.goldCoins = c.balance;
        p.AddGoldCoins(c.amount);
        EXPECT_EQ(p.goldCoins, c.expected) << c.balance << " + " << c.amount;
    }
}

} // namespace
