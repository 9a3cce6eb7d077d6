// The progress record's derived operations and its stored format.
#include <gtest/gtest.h>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/Prefs_Data.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/PlayerPrefsX.hpp"
#include "platform/engine/Random.hpp"

namespace {

TEST(Prefs_Data, FirstRunValues) {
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
    DB::FillStartRecord(p);
    EXPECT_EQ(p.levelsUnlocked_Mode1.size(), 20u);
    EXPECT_EQ(p.levelsUnlocked_Mode2.size(), 20u);
    EXPECT_EQ(p.levelsUnlocked_Mode3.size(), 11u);
    EXPECT_EQ(p.levelsStars_Mode3.size(), 11u);
    EXPECT_EQ(p.vehiclesUnlocked, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(p.levelsUnlocked_Mode2[0]);
    EXPECT_FALSE(p.levelsUnlocked_Mode2[1]);
}

TEST(Prefs_Data, LastUnlockedAndUnlockNext) {
    struct Case {
        std::vector<bool> unlocked;
        int last;
    };
    const Case cases[] = {{{true, true, false, false}, 1},
                          {std::vector<bool>(20, true), 19},
                          {std::vector<bool>(20, false), -1},
                          {{}, -1}};
    for (const Case& c : cases) {
        Prefs_Data p;
        p.levelsUnlocked_Mode1 = c.unlocked;
        EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(0), c.last);
        EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), c.last);
    }
    Prefs_Data p;
    p.levelsUnlocked_Mode1 = {true, true, false, false};
    p.Unlock_NextLevelOfCurrentGameMode();
    EXPECT_EQ(p.levelsUnlocked_Mode1, (std::vector<bool>{true, true, true, false}));
    // Everything open already: nothing past the end is touched.
    p.levelsUnlocked_Mode1 = {true, true};
    p.Unlock_NextLevelOfCurrentGameMode();
    EXPECT_EQ(p.levelsUnlocked_Mode1.size(), 2u);

    EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(5), 1);
    p.lastSelectedGameMode = 5;
    p.levelsUnlocked_Mode3 = {true, true, true, false};
    EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), 2) << "an unknown mode reads the third mode's array";
    EXPECT_EQ(p.Get_LengthOfLevelsOfCurrentGameMode(), 0);
    p.Unlock_NextLevelOfCurrentGameMode();
    EXPECT_FALSE(p.levelsUnlocked_Mode3[3]);
}

TEST(Prefs_Data, SelectedLevelChangesAndWraps) {
    sr::Engine engine;
    sr::Random::InitState(3);
    struct Case {
        int mode;
        int from;
        int lo;
        int hi; // expected range after +1
    };
    const Case cases[] = {{1, 18, 19, 19}, {1, 19, 1, 17}, {2, 9, 10, 10}, {2, 10, 1, 8}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        for (int repeat = 0; repeat < 30; ++repeat) {
            Prefs_Data p;
            p.lastSelectedGameMode = c.mode;
            p.Set_LastSelectedLevelOfCurrentGameMode(c.from);
            p.Change_LastSelectedLevelOfCurrentGameMode(1);
            const int v = p.Get_LastSelectedLevelOfCurrentGameMode();
            EXPECT_GE(v, c.lo);
            EXPECT_LE(v, c.hi);
        }
    }
    Prefs_Data p;
    p.Set_LastSelectedLevelOfCurrentGameMode(49);
    EXPECT_EQ(p.lastSelectedLevel_Mode1, 49);
    p.Set_LastSelectedLevelOfCurrentGameMode(50);
    EXPECT_GE(p.lastSelectedLevel_Mode1, 1);
    EXPECT_LE(p.lastSelectedLevel_Mode1, 17);
    p.lastSelectedGameMode = 4;
    p.Set_LastSelectedLevelOfCurrentGameMode(3);
    EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), 0);
}

TEST(Prefs_Data, LockedVehiclesAndOwnership) {
    Prefs_Data p;
    p.vehiclesUnlocked = {true, false, true, false};
    EXPECT_EQ(p.GetLockedItemIndex(1), 1);
    EXPECT_EQ(p.GetLockedItemIndex(2), 3);
    EXPECT_EQ(p.GetLockedItemIndex(3), -1);
    EXPECT_EQ(p.GetLockedItemIndex(0), -1);
    EXPECT_EQ(p.GetLockedItemIndex(-2), -1);
    EXPECT_FALSE(p.AreAllCarsUnlocked());
    p.vehiclesUnlocked.clear();
    EXPECT_TRUE(p.AreAllCarsUnlocked());
}

} // namespace
