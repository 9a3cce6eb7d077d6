// The save format, key by key and byte by byte, and what a damaged or old save
// reads as.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/PlayerPrefsX.hpp"
#include "tests/harness/TestGame.hpp"

namespace {

using sr::PlayerPrefs;

// Both fields hold text, whatever kind of value was stored, so one comparison of strings covers
// ints, floats and strings alike.
struct Row {
    std::string type;
    std::string value;
};

// Every row of the store file, read with SQLite itself.
std::map<std::string, Row> ReadRows(const std::string& file) {
    // The map stays empty when the file can't be opened, which the caller sees as a wrong row
    // count. A key found twice would overwrite its first row, so the size counts distinct keys.
    std::map<std::string, Row> rows;
    sqlite3* db = nullptr;
    // Read-only, so a missing store file is an error here and is not quietly created.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* st = nullptr;
    // The cast lets one text read serve all three kinds. SQLite writes a real 1 as "1.0" and an
    // integer 1 as "1", so the text still shows how the number was stored.
    sqlite3_prepare_v2(db, "select key, type, cast(value as text) from prefs", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
            reinterpret_cast<const char*>(sqlite3_column_text(st, 2))};
    }
    // The statement must go first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

class DbFormat : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sr::test::MakeTempDir();
        PlayerPrefs::Open(dir);
    }
    void TearDown() override {
        // The store is closed before its folder is deleted. The engine member is still alive here,
        // as fixture members are destroyed after TearDown.
        PlayerPrefs::Close(false);
        std::filesystem::remove_all(dir);
    }
    // Each call builds a new "Services" object with its own Toolbox and DB, added in that order. A
    // second call in one test therefore stands for a later start reading what the first one
    // stored.
    DB* MakeDb() {
        sr::GameObject* o = sr::GameObject::Create("Services");
        o->AddComponent<Toolbox>();
        return o->AddComponent<DB>();
    }
    std::string dir;
    sr::Engine engine;
};

TEST_F(DbFormat, AKnownRecordIsStoredKeyByKeyWithTheExactEncodings) {
    DB* db = MakeDb();
    Prefs_Data& p = db->Prefs();
    p.goldCoins = 1234;
    p.playerName = "Ana";
    p.firstRun = false;
    p.lastSelectedGameMode = 2;
    p.lastSelectedLevel_Mode2 = 7;
    // The third mode has 11 places, where the first two have 20.
    p.levelsUnlocked_Mode3 = {true, true, true, false, false, false, false, false, false, false, false};
    p.levelsStars_Mode1[0] = 5;
    p.levelsStars_Mode1[1] = 3;
    p.vehiclesUnlocked = {true, false, true, false, false};
    p.musicVolume = 0.25f;
    db->SavePrefs();
    // SavePrefs hands the values to PlayerPrefs, and Save brings them to the file. ReadRows uses a
    // connection of its own, so it sees nothing that was not committed.
    ASSERT_TRUE(PlayerPrefs::Save());

    const auto rows = ReadRows(dir + "/prefs.sqlite");
    // Keys the test didn't set show the start values, such as soundVolume 1.0. The spelling of a
    // key is part of the format: the field levelsUnlocked_Mode1 is stored under a capital L, while
    // the star arrays keep their small one. Changing either would orphan existing saves.
    const std::map<std::string, Row> expected = {
        {"gameAudio", {"int", "1"}},
        {"gameSound", {"int", "1"}},
        {"soundVolume", {"float", "1.0"}},
        {"musicVolume", {"float", "0.25"}},
        {"goldCoins", {"int", "1234"}},
        {"highScore", {"int", "0"}},
        {"playerName", {"string", "Ana"}},
        {"fbLoggedIn", {"int", "0"}},
        {"soundMute", {"int", "0"}},
        {"firstRun", {"int", "0"}},
        {"tutorialShowed", {"int", "0"}},
        {"appRated", {"int", "0"}},
        {"userConsent", {"int", "0"}},
        {"lastLevelStartAnimation", {"int", "0"}},
        {"lastSelectedGameMode", {"int", "2"}},
        {"lastSelectedLevel_Mode1", {"int", "0"}},
        {"lastSelectedLevel_Mode2", {"int", "7"}},
        {"lastSelectedLevel_Mode3", {"int", "0"}},
        {"LevelsUnlocked_Mode1", {"string", "AhQAAAABAAA="}},
        {"LevelsUnlocked_Mode2", {"string", "AhQAAAABAAA="}},
        {"LevelsUnlocked_Mode3", {"string", "AgsAAAAHAA=="}},
        {"levelsStars_Mode1",
         {"string", "AQUAAAADAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}},
        {"levelsStars_Mode2",
         {"string", "AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}},
        {"levelsStars_Mode3", {"string", "AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}},
        {"mode2Unlocked", {"int", "0"}},
        {"mode3Unlocked", {"int", "0"}},
        {"lastSelectedVehicle", {"int", "0"}},
        {"vehiclesUnlocked", {"string", "AgUAAAAF"}},
    };
    // The count catches a key too many and the loop below a key missing or changed, so together
    // they demand exactly this set.
    EXPECT_EQ(rows.size(), 28u);
    for (const auto& [key, row] : expected) {
        SCOPED_TRACE(key);
        auto it = rows.find(key);
        // Stops here on a missing key, since the next lines dereference the iterator.
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->second.type, row.type);
        EXPECT_EQ(it->second.value, row.value);
    }

    // And it reads back whole.
    Prefs_Data before = p;
    DB* again = MakeDb();
    again->LoadPrefs();
    EXPECT_EQ(again->Prefs().goldCoins, 1234);
    EXPECT_EQ(again->Prefs().levelsUnlocked_Mode3, before.levelsUnlocked_Mode3);
    EXPECT_EQ(again->Prefs().levelsStars_Mode1, before.levelsStars_Mode1);
    EXPECT_EQ(again->Prefs().vehiclesUnlocked, before.vehiclesUnlocked);
    EXPECT_FLOAT_EQ(again->Prefs().musicVolume, 0.25f);
}

TEST_F(DbFormat, DamagedMissingAndOldValuesReadAsTheGameExpects) {
    // Marks the save as one from a later run; without it the values below would not be tested as a
    // stored record.
    PlayerPrefs::SetInt("firstRun", 0);
    PlayerPrefs::SetInt("gameAudio", 2);                       // a bool stored as 2
    PlayerPrefs::SetString("LevelsUnlocked_Mode1", "%%%");     // damaged
    PlayerPrefs::SetString("LevelsUnlocked_Mode2", "AQUAAAA="); // an int array under a bool key
    sr::PlayerPrefsX::SetBoolArray("LevelsUnlocked_Mode3", {true, true});   // shorter than 11
    sr::PlayerPrefsX::SetBoolArray("vehiclesUnlocked", {true, true, false, true, true, true, true}); // longer
    // soundVolume and musicVolume are missing.
    sr::Log::ClearCapture();
    DB* db = MakeDb(); // not the first run: loads on creation
    const Prefs_Data& p = db->Prefs();
    // A stored 2 reads as false, so a bool is not simply "anything but zero".
    EXPECT_FALSE(p.gameAudio);
    // A missing volume reads as 0, not as the 1.0 and 0.4 a new record begins with.
    EXPECT_FLOAT_EQ(p.soundVolume, 0.f);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.f);
    EXPECT_EQ(sr::Log::Count("Corrupt preference file for LevelsUnlocked_Mode1"), 1);
    EXPECT_EQ(sr::Log::Count("LevelsUnlocked_Mode2 is not a boolean array"), 1);
    // Damaged arrays read empty and then take the start-up entries.
    ASSERT_EQ(p.levelsUnlocked_Mode1.size(), 20u);
    EXPECT_TRUE(p.levelsUnlocked_Mode1[0]);
    EXPECT_FALSE(p.levelsUnlocked_Mode1[1]);
    // The two stored entries are kept and places 2 to 10 are added as locked.
    ASSERT_EQ(p.levelsUnlocked_Mode3.size(), 11u);
    EXPECT_TRUE(p.levelsUnlocked_Mode3[1]) << "what was stored is kept";
    EXPECT_FALSE(p.levelsUnlocked_Mode3[2]);
    EXPECT_EQ(p.vehiclesUnlocked.size(), 7u) << "a longer array is kept whole";
    // This key was never written, so the whole array comes from the start-up fill.
    EXPECT_EQ(p.levelsStars_Mode1.size(), 20u);
}

TEST_F(DbFormat, PauseAndResumeBothSaveWithTheirLogLines) {
    DB* db = MakeDb();
    db->Prefs().goldCoins = 77;
    sr::Log::ClearCapture();
    db->OnApplicationPause(true);
    // The value changes between the two calls, so finding 78 below proves that the resume saved
    // too and not just the pause.
    db->Prefs().goldCoins = 78;
    db->OnApplicationPause(false);
    EXPECT_EQ(sr::Log::Count("Application pause status: True"), 1);
    EXPECT_EQ(sr::Log::Count("Application pause status: False"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("goldCoins"), 78);
    db->Prefs().goldCoins = 79;
    db->OnApplicationQuit();
    EXPECT_EQ(PlayerPrefs::GetInt("goldCoins"), 79);
}

} // namespace
