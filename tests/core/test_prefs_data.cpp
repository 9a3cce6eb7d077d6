// The progress record's derived operations and its stored format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/Prefs_Data.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/PlayerPrefsX.hpp"
#include "platform/engine/Random.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/sdk/AnalyticsFile.hpp"

namespace {

// How many level records mode N (1-3) ships with.
size_t RecordFiles(int mode) {
    // The folder comes from a build-time macro, so the count is taken from the shipped resources
    // and not from any root a test has set. A missing folder makes the iterator throw.
    const std::filesystem::path dir =
        std::filesystem::path(SKYRAMPS_RESOURCE_DIR) / ("ScriptableObj/Levels_Mode" + std::to_string(mode));
    size_t n = 0;
    // The comparison adds 1 for a .json file and 0 for anything else; the contents are not looked
    // at.
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".json";
    return n;
}

TEST(Prefs_Data, FirstRunValues) {
    // Checked as constructed, before the fill below. These are the values a field keeps when
    // nothing else sets it.
    Prefs_Data p;
    EXPECT_FLOAT_EQ(p.musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(p.soundVolume, 1.f);
    EXPECT_TRUE(p.gameAudio && p.gameSound && p.firstRun);
    EXPECT_EQ(p.goldCoins, 0);
    EXPECT_FLOAT_EQ(p.engineTorque, 380.f);
    EXPECT_FLOAT_EQ(p.brakeTorque, 75000.f);
    EXPECT_FLOAT_EQ(p.maxspeed, 240.f);
    EXPECT_FLOAT_EQ(p.engineInertia, 1.5f);
    EXPECT_FLOAT_EQ(p.steeringSensitivity, 12.f);
    EXPECT_FLOAT_EQ(p.downForce, 30.f);
    EXPECT_FLOAT_EQ(p.sidewayFriction, 2.f);
    EXPECT_EQ(p.dynamicDailyRewardItemNumber1, -1);
    // The game's own record: a place for every level record each mode has.
    DB::FillStartRecord(p);
    // Ties the configured sizes to the files on disk: adding a level record without raising the
    // count in the config, or the other way round, fails here.
    EXPECT_EQ(p.levelsUnlocked_Mode1.size(), RecordFiles(1));
    EXPECT_EQ(p.levelsUnlocked_Mode2.size(), RecordFiles(2));
    EXPECT_EQ(p.levelsUnlocked_Mode3.size(), RecordFiles(3));
    EXPECT_EQ(p.levelsStars_Mode3.size(), RecordFiles(3));
    EXPECT_TRUE(p.levelsUnlocked_Mode2[0]);
    EXPECT_FALSE(p.levelsUnlocked_Mode2[1]);
}

// The start record is sized from Config/game.json: a fixture with counts of
// its own, first level and first vehicle open, nothing else.
TEST(Prefs_Data, TheStartRecordTakesItsSizesFromTheGameConfig) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("skyramps-startrecord-" + std::to_string(::getpid()));
    fs::create_directories(root / "Config");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Reload reads it.
    std::ofstream(root / "Config/game.json") << R"({"levelsMode1": 7, "levelsMode2": 3, "levelsMode3": 2, "vehicles": 4})";
    // The resource root and the game config are shared by the whole process, so the old root is
    // remembered and put back before the checks.
    const std::string oldRoot = sr::Resources::Root();
    sr::Resources::SetRoot(root.string());
    GameConfig::Reload();
    Prefs_Data p;
    DB::FillStartRecord(p);
    sr::Resources::SetRoot(oldRoot);
    // Reloaded a second time, or later tests would go on with the fixture's counts.
    GameConfig::Reload();
    fs::remove_all(root);

    // Builds the expected array: firstOnly(3) is {true, false, false}. It writes entry 0 without a
    // check, so n must be at least 1.
    auto firstOnly = [](size_t n) {
        std::vector<bool> v(n, false);
        v[0] = true;
        return v;
    };
    EXPECT_EQ(p.levelsUnlocked_Mode1, firstOnly(7));
    EXPECT_EQ(p.levelsUnlocked_Mode2, firstOnly(3));
    EXPECT_EQ(p.levelsUnlocked_Mode3, firstOnly(2));
    EXPECT_EQ(p.levelsStars_Mode1, std::vector<int32_t>(7, 0));
    EXPECT_EQ(p.levelsStars_Mode2, std::vector<int32_t>(3, 0));
    EXPECT_EQ(p.levelsStars_Mode3, std::vector<int32_t>(2, 0));
    EXPECT_EQ(p.vehiclesUnlocked, firstOnly(4));
}

TEST(Prefs_Data, LastUnlockedAndUnlockNext) {
    struct Case {
        std::vector<bool> unlocked;
        int last;
    };
    // Results are zero-based indexes: with entries 0 and 1 open the answer is 1. None open, or no
    // entries at all, gives -1.
    const Case cases[] = {{{true, true, false, false}, 1},
                          {std::vector<bool>(20, true), 19},
                          {std::vector<bool>(20, false), -1},
                          {{}, -1}};
    for (const Case& c : cases) {
        Prefs_Data p;
        p.levelsUnlocked_Mode1 = c.unlocked;
        EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(0), c.last);
        // A new record's current mode reads the first mode's array, so both calls must agree.
        EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), c.last);
    }
    Prefs_Data p;
    p.levelsUnlocked_Mode1 = {true, true, false, false};
    // The last open index is 1, so entry 2 opens and entry 3 stays locked: one call opens one
    // level.
    p.Unlock_NextLevelOfCurrentGameMode();
    EXPECT_EQ(p.levelsUnlocked_Mode1, (std::vector<bool>{true, true, true, false}));
    // Everything open already: nothing past the end is touched.
    p.levelsUnlocked_Mode1 = {true, true};
    p.Unlock_NextLevelOfCurrentGameMode();
    EXPECT_EQ(p.levelsUnlocked_Mode1.size(), 2u);

    // The first mode's array is {true, true} at this point, with 1 as its last open index.
    EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(5), 1);
    p.lastSelectedGameMode = 5;
    p.levelsUnlocked_Mode3 = {true, true, true, false};
    EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), 2) << "an unknown mode reads the third mode's array";
    // The length is 0 for an unknown mode although the lookup above found an array to read. That
    // keeps the unlock below from opening entry 3, which would otherwise be next.
    EXPECT_EQ(p.Get_LengthOfLevelsOfCurrentGameMode(), 0);
    p.Unlock_NextLevelOfCurrentGameMode();
    EXPECT_FALSE(p.levelsUnlocked_Mode3[3]);
}

TEST(Prefs_Data, SelectedLevelChangesAndWraps) {
    sr::Engine engine;
    // A fixed seed makes the drawn levels the same on each run.
    sr::Random::InitState(3);
    struct Case {
        int mode;
        int from;
        int lo;
        int hi; // after +1, every level from lo to hi comes up, and nothing else
    };
    // Modes 0 and 1 have 20 levels and wrap to one of levels 1-17; mode 2 has
    // 11 and wraps to one of 1-8.
    const Case cases[] = {{1, 18, 19, 19}, {1, 19, 1, 17}, {0, 19, 1, 17}, {0, 25, 1, 17},
                          {2, 9, 10, 10},  {2, 10, 1, 8},  {0, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " from " + std::to_string(c.from));
        std::set<int> seen;
        // With at most 17 possible levels, 400 tries leave practically no chance that an even draw
        // misses one.
        for (int repeat = 0; repeat < 400; ++repeat) {
            Prefs_Data p;
            p.lastSelectedGameMode = c.mode;
            p.Set_LastSelectedLevelOfCurrentGameMode(c.from);
            p.Change_LastSelectedLevelOfCurrentGameMode(1);
            seen.insert(p.Get_LastSelectedLevelOfCurrentGameMode());
        }
        std::set<int> all;
        for (int v = c.lo; v <= c.hi; ++v) all.insert(v);
        // Equal sets check both directions: no level outside the range came up, and none inside it
        // was left out.
        EXPECT_EQ(seen, all);
    }
    Prefs_Data p;
    p.lastSelectedGameMode = 4;
    p.Set_LastSelectedLevelOfCurrentGameMode(3);
    // For an unknown mode the 3 set above can't be read back; the answer is 0.
    EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), 0);
}

// A stored level of 50 or more is replaced by one of levels 1-17 (the same
// range in every mode) and reported under the mode's own event name; 49 stays.
TEST(Prefs_Data, ALevelOfFiftyOrMoreIsReplacedAndReported) {
    sr::Engine engine;
    sr::Application::SetInternetReachable(true); // events leave at once
    sr::Random::InitState(5);
    const char* const events[] = {"GT_Level20Plus", "MR_Level20Plus", "SCIFI_Level20Plus"};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(events[mode]);
        // Emptied for each mode, so that the count below holds this mode's events alone.
        sr::AnalyticsFile::ClearCapture();
        Prefs_Data p;
        p.lastSelectedGameMode = mode;
        p.Set_LastSelectedLevelOfCurrentGameMode(49);
        EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), 49);
        EXPECT_TRUE(sr::AnalyticsFile::Captured().empty());

        std::set<int> seen;
        const int draws = 400;
        for (int i = 0; i < draws; ++i) {
            // Odd turns use 50, the lowest level that is replaced, and even turns one far above
            // it.
            p.Set_LastSelectedLevelOfCurrentGameMode(i % 2 ? 50 : 1000);
            seen.insert(p.Get_LastSelectedLevelOfCurrentGameMode());
        }
        std::set<int> all;
        for (int v = 1; v <= 17; ++v) all.insert(v);
        EXPECT_EQ(seen, all);
        const auto& sent = sr::AnalyticsFile::Captured();
        // One event for each set and read together: 400 turns must give 400 events, so reading the
        // level back reports nothing more.
        ASSERT_EQ(sent.size(), size_t(draws));
        for (const auto& r : sent) {
            EXPECT_EQ(r.name, events[mode]);
            EXPECT_EQ(r.sink, "sdk");
        }
        // The other modes' levels are left alone.
        for (int other = 0; other < 3; ++other) {
            if (other == mode) continue;
            // The same record is switched to another mode, whose own level must still be the
            // untouched 0.
            p.lastSelectedGameMode = other;
            EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), 0) << other;
        }
    }
}

TEST(Prefs_Data, LockedVehiclesAndOwnership) {
    Prefs_Data p;
    p.vehiclesUnlocked = {true, false, true, false};
    // The argument counts locked vehicles from 1 and the result is an index into the list. Entries
    // 1 and 3 are locked, so the first is 1, the second is 3, and a third does not exist. Zero and
    // negative positions give -1 as well.
    EXPECT_EQ(p.GetLockedItemIndex(1), 1);
    EXPECT_EQ(p.GetLockedItemIndex(2), 3);
    EXPECT_EQ(p.GetLockedItemIndex(3), -1);
    EXPECT_EQ(p.GetLockedItemIndex(0), -1);
    EXPECT_EQ(p.GetLockedItemIndex(-2), -1);
    EXPECT_FALSE(p.AreAllCarsUnlocked());
    p.vehiclesUnlocked.clear();
    // An empty list has no locked entry and so counts as all unlocked.
    EXPECT_TRUE(p.AreAllCarsUnlocked());
}

} // namespace
