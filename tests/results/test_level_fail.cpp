// The level fail screen's pay and videos, and the vehicle trials that the
// result screens lend and end, also across a killed run.
#include <gtest/gtest.h>

#include "core/VehicleTrial.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "results/LevelCompleteListner.hpp"
#include "results/LevelFailListner.hpp"
#include "tests/results/ResultsTestKit.hpp"

using resultstest::Stage;

// The screen is opened four times because the pay is random, and each draw must lie between 310
// and 618. The doubling is tried on the first opening: a pay of 400 then raises the balance by 800
// in all.
TEST(LevelFail, PaysTheConsolationAtOnceAndTheDoublingPaysItAgain) {
    Stage s;
    for (int i = 0; i < 4; ++i) {
        const int before = s.coins();
        ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelFail, "LevelFail"), nullptr);
        const int paid = s.coins() - before;
        EXPECT_GE(paid, 310);
        EXPECT_LE(paid, 618);
        EXPECT_EQ(s.game().Text("LevelFail/Panel/Reward/Figure/Value"), std::to_string(paid));
        if (i == 0) {
            ASSERT_TRUE(s.game().Tap("LevelFail/Panel/Rewards/Double"));
            s.WatchVideo();
            EXPECT_EQ(s.coins() - before, 2 * paid);
            EXPECT_FALSE(s.Shown("LevelFail/Panel/Rewards/Double"));
            EXPECT_TRUE(s.game().LogContains("QX >> LEVEL_FAIL_2XCOINS has been rewarded"));
            s.Seconds(2.5);
            ASSERT_TRUE(s.game().Tap("Message2/Panel/Okay"));
            s.ReloadVideo();
        }
        // The old screen has to go before the next pass, or the lookup by name could find it in
        // place of the new one.
        sr::Destroy(s.game().FindAny("LevelFail"));
        s.game().RunFrames(1);
    }
}

TEST(LevelFail, SkippingByVideoMovesOnWithoutUnlockingOnAReplayOrTheModesLastLevel) {
    struct Case {
        int mode, level, unlockedUpTo;
        bool unlocksNext;
    };
    // In order: a replay of level 1 with levels up to 3 open, the last unlocked level, which opens
    // level 4, and the mode's last level, which has nothing after it to open.
    const Case cases[] = {{0, 1, 3, false}, {0, 3, 3, true}, {2, 10, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        Stage s({.mode = c.mode, .level = c.level});
        s.UnlockUpTo(c.unlockedUpTo);
        // A copy taken before the skip, changed by hand to the list that the skip should leave
        // behind.
        std::vector<bool> expected = *s.prefs().UnlockedOfMode(c.mode);
        if (c.unlocksNext) expected[size_t(c.unlockedUpTo + 1)] = true;
        ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelFail, "LevelFail"), nullptr);
        ASSERT_TRUE(s.game().Tap("LevelFail/Panel/Rewards/Skip"));
        EXPECT_TRUE(s.game().FindAny("Waiting"));
        s.WatchVideo();
        EXPECT_TRUE(s.game().LogContains("QX >> SKIP_LEVEL rewarded video, Nect level unlocked."));
        EXPECT_EQ(*s.prefs().UnlockedOfMode(c.mode), expected);
        const int now = s.prefs().Get_LastSelectedLevelOfCurrentGameMode();
        // Level 10 occurs only in the mode 2 case. The level picked there isn't fixed, so it is
        // checked against a range; the other cases must move on by exactly one.
        if (c.level == 10) {
            EXPECT_GE(now, 1) << "past the mode's last level the record's wrap picks a level";
            EXPECT_LE(now, 8);
        } else {
            EXPECT_EQ(now, c.level + 1);
        }
    }
}

TEST(LevelFail, RetryReplaysTheSameLevel) {
    Stage s({.level = 2});
    ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelFail, "LevelFail"), nullptr);
    // Selecting the same level is not enough to show a replay, since it was selected before the
    // tap too. The extra scene load proves that the level was started again.
    const int loads = s.SceneLoads();
    ASSERT_TRUE(s.game().Tap("LevelFail/Panel/Buttons/Restart"));
    EXPECT_EQ(s.prefs().lastSelectedLevel_Mode1, 2);
    EXPECT_EQ(s.SceneLoads(), loads + 1);
}

// Each result screen lends under its own key, and the other screen must be able to end that trial.
// The two cases therefore run the same steps in both directions, with the screens given as
// GameManager member functions.
TEST(VehicleTrials, ATrialFromAResultScreenIsEndedByTheNextOne) {
    struct Case {
        void (GameManager::*lend)();
        const char* lendRoot;
        const char* key;
        void (GameManager::*next)();
        const char* nextRoot;
    };
    const Case cases[] = {
        {&GameManager::InstantiateUI_LevelComplete, "LevelComplete", "TryCarLC", &GameManager::InstantiateUI_LevelFail, "LevelFail"},
        {&GameManager::InstantiateUI_LevelFail, "LevelFail", "TryCarLF", &GameManager::InstantiateUI_LevelComplete, "LevelComplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Stage s({.vehicle = 0});
        // Vehicles 2 and 4 are locked, but the screens lend from 1 to 3, so the random choice can
        // only fall on 2.
        s.prefs().vehiclesUnlocked = {true, true, false, true, false};
        // Vehicle 1 differs from both the lent vehicle 2 and the first vehicle 0, so finding 1
        // selected at the end shows that the earlier choice was restored and not just reset.
        s.prefs().lastSelectedVehicle = 1;
        s.gc().Lives(1);
        ASSERT_NE(s.Open(c.lend, c.lendRoot), nullptr);
        const int loads = s.SceneLoads();
        ASSERT_TRUE(s.game().Tap(std::string(c.lendRoot) + "/Panel/Rewards/TryCar"));
        s.WatchVideo();
        EXPECT_EQ(sr::PlayerPrefs::GetInt(c.key), 1);
        EXPECT_EQ(s.prefs().lastSelectedVehicle, 2) << "the only locked one of 1-3";
        EXPECT_TRUE(s.prefs().vehiclesUnlocked[2]);
        EXPECT_EQ(s.SceneLoads(), loads + 1) << "the level again, with the lent vehicle";

        // The level is played again; its result screen takes the vehicle back.
        s.game().RunFrames(2);
        ASSERT_NE(Toolbox::GameplayController(), nullptr);
        ASSERT_NE(s.Open(c.next, c.nextRoot), nullptr);
        EXPECT_EQ(sr::PlayerPrefs::GetInt(c.key), 0);
        // The whole list is compared, so taking vehicle 2 back must not lock one the player owns
        // or open vehicle 4.
        EXPECT_EQ(s.prefs().vehiclesUnlocked, (std::vector<bool>{true, true, false, true, false}));
        EXPECT_EQ(s.prefs().lastSelectedVehicle, 1);
    }
}

TEST(VehicleTrials, ATrialInForceWhenTheRunWasKilledEndsAtTheNextStart) {
    Stage s;
    s.prefs().lastSelectedVehicle = 0;
    ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelComplete, "LevelComplete"), nullptr);
    // The vehicle to lend is chosen when the screen opens, so it can be read before the button is
    // tapped. A value of at least 1 means that a locked vehicle was found.
    const int lent = LevelCompleteListner::RandomLockedCarLC;
    ASSERT_GE(lent, 1);
    ASSERT_TRUE(s.game().Tap("LevelComplete/Panel/Rewards/TryCar"));
    s.WatchVideo();
    ASSERT_EQ(s.prefs().lastSelectedVehicle, lent);
    // The pause has to come before the kill: it is what saves the lent state, and without it the
    // restart would have no trial to end.
    s.game().engine().SendApplicationPause(true); // the record and the trial reach the store
    s.game().Kill();
    s.game().RunFrames(2);
    // Fetched through Toolbox again after the restart, so the checks read the record as the new
    // run has loaded it.
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    EXPECT_EQ(p.lastSelectedVehicle, 0);
    EXPECT_FALSE(p.vehiclesUnlocked[size_t(lent)]);
    EXPECT_TRUE(p.vehiclesUnlocked[0]) << "the player's own vehicle stays theirs";
    EXPECT_FALSE(VehicleTrial::InForce(VehicleTrial::Source::LevelComplete));
}

// Vehicle 4 is still locked, which must not be enough for an offer, because trials are drawn from
// vehicles 1 to 3.
TEST(VehicleTrials, NoTrialIsOfferedWhileVehiclesOneToThreeAreOwned) {
    Stage s({}, false);
    s.prefs().vehiclesUnlocked = {true, true, true, true, false};
    s.gc().Lives(2);
    ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelComplete, "LevelComplete"), nullptr);
    EXPECT_FALSE(s.Shown("LevelComplete/Panel/Rewards/TryCar"));
    sr::Destroy(s.game().FindAny("LevelComplete"));
    ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelFail, "LevelFail"), nullptr);
    EXPECT_FALSE(s.Shown("LevelFail/Panel/Rewards/TryCar"));
    // With no trial in force, opening both screens must leave the owned vehicles as they were.
    EXPECT_EQ(s.prefs().vehiclesUnlocked, (std::vector<bool>{true, true, true, true, false}));
}
