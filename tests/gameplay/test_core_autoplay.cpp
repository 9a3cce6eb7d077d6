// The game playing itself: the demo over the first three levels of each mode,
// started the way ./scripts/play starts it (in the start-up scene), and the
// autoplay of one chosen level. Each level goes through the vehicle panel, the
// start show, the countdown and the tutorial like a player's drive.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "gameplay/LevelsManager.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Scene.hpp"
#include "tests/harness/TestGame.hpp"

namespace {

// Both arguments count from 0, but the folder counts modes from 1 and the level wraps at ten: mode
// 1, level 4 gives "Levels/Mode2/Course_04", and level 12 of that mode gives
// "Levels/Mode2/Course_02".
std::string CoursePath(int mode, int level) {
    char path[64];
    std::snprintf(path, sizeof path, "Levels/Mode%d/Course_%02d", mode + 1, level % 10);
    return path;
}

// Game seconds a whole level may take at most: its start, a slow drive and its end.
constexpr double kLevelBudget = 300.0;

} // namespace

// Boots the demo, plants a player's choice and a best result in the progress record, then lets the
// director drive until it reports done. The results are checked level by level, and at the end the
// record must read as it did before the demo.
TEST(CoreAutoplay, TheDemoFinishesEveryCourseThatExistsInTime) {
    Constants::isCarPanelActive = true;
    sr::test::TestGameOptions o;
    o.launch = {{"demo", "1"}, {"ads-speed", "1000"}};
    sr::test::TestGame g(o);
    Prefs_Data& p = Toolbox::DB()->Prefs(); // the player's own choice, before the first frame
    // Mode 1 pairs with the _Mode2 fields, since modes count from 0. The stars go to level index
    // 1, one of the first three that the demo drives, so a drive that saved its result would show
    // up here.
    p.lastSelectedGameMode = 1;
    p.lastSelectedLevel_Mode2 = 4;
    p.levelsStars_Mode2[1] = 5; // a best result the demo's drives must not overwrite
    // A copy, because p is a reference to the live record and changes along with it.
    const Prefs_Data before = p;
    auto* director = g.engine().FindSubsystem<AutoplayDirector>();
    ASSERT_NE(director, nullptr);

    // Nine levels at 300 s each allow 2700 game seconds for the whole demo.
    ASSERT_TRUE(g.RunUntil([&] { return director->done(); }, 9 * kLevelBudget));
    ASSERT_EQ(director->results().size(), 9u);
    EXPECT_EQ(g.LogCount("Autoplay | mode "), 9) << "one line per level";
    EXPECT_FALSE(g.LogContains("PrivacyPolicy")) << "the start-up scene's own steps were skipped";
    for (const AutoplayDirector::Result& r : director->results()) {
        const std::string course = CoursePath(r.mode, r.level);
        SCOPED_TRACE(course);
        // A level with no course still has its entry among the nine results, but it must be marked
        // as not built, and the driving checks are skipped.
        if (!sr::Resources::Exists(course)) {
            EXPECT_FALSE(r.built) << "a level without its course has nothing to drive";
            continue;
        }
        EXPECT_TRUE(r.finished) << "after " << r.seconds << " s with " << r.livesLeft << " lives left";
        EXPECT_GT(r.timeLeft, 0.f) << "finished in " << r.seconds << " s";
        const auto records = LevelsManager::LoadLevels(LevelsManager::LevelFolder(r.mode));
        // The level's own time limit is compared where a record exists for that index, which also
        // keeps the lookup within bounds.
        if (size_t(r.level) < records.size()) {
            EXPECT_LT(r.seconds, float(records[size_t(r.level)]->time));
        }
    }
    EXPECT_EQ(p.lastSelectedGameMode, 1) << "the demo puts the player's choice back";
    EXPECT_EQ(p.lastSelectedLevel_Mode2, 4);
    EXPECT_EQ(p.goldCoins, 0) << "and keeps no coins of its own";
    EXPECT_EQ(p.levelsUnlocked_Mode1, before.levelsUnlocked_Mode1) << "nor unlocks";
    EXPECT_EQ(p.levelsStars_Mode2, before.levelsStars_Mode2) << "nor stars";
}

// The launch options arrive as text and must come out as mode 0, level 1 and vehicle 2, with a
// single result and a request to quit.
TEST(CoreAutoplay, TheAutoplayPlaysTheChosenLevelWithTheChosenVehicle) {
    Constants::isCarPanelActive = true;
    sr::test::TestGameOptions o;
    o.scene = "2";
    o.launch = {{"autoplay", "1"}, {"mode", "0"}, {"level", "1"}, {"vehicle", "2"}, {"ads-speed", "1000"}};
    sr::test::TestGame g(o);
    auto* director = g.engine().FindSubsystem<AutoplayDirector>();
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(g.RunUntil([&] { return director->done(); }, kLevelBudget));
    ASSERT_EQ(director->results().size(), 1u);
    const AutoplayDirector::Result& r = director->results().front();
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(Toolbox::DB()->Prefs().lastSelectedVehicle, 2);
    // Compared with the course's existence rather than with true, so the test holds whether or not
    // that course is present.
    EXPECT_EQ(r.built, sr::Resources::Exists(CoursePath(0, 1)));
    EXPECT_TRUE(g.engine().quitRequested()) << "a headless autoplay ends the run";
}

TEST(CoreAutoplay, TheAutoplayTapsLikeAFingerSoANoticeOverAButtonTakesTheTap) {
    Constants::isCarPanelActive = true;
    sr::test::TestGameOptions o;
    o.scene = "2";
    o.launch = {{"autoplay", "1"}, {"ads-speed", "1000"}};
    sr::test::TestGame g(o);
    // The flag must still be up after booting, or its fall at the end would prove nothing about
    // the tap.
    ASSERT_TRUE(Constants::isCarPanelActive);
    Toolbox::GameManager()->Instantiate_Waiting(Constants::WaitingTxt, Constants::WaitingHead);
    g.RunSeconds(1.0);
    EXPECT_TRUE(Constants::isCarPanelActive) << "the notice's shade took the tap on NO THANKS";
    EXPECT_NE(g.Find("Waiting"), nullptr);
    // Nothing here closes the notice or taps the button, so the flag can drop within these 3 s
    // just through the game's own running.
    ASSERT_TRUE(g.RunUntil([] { return !Constants::isCarPanelActive; }, 3.0))
        << "once the notice is gone, the tap reaches the button";
}

// Covers a number out of range (7, where 0 to 2 is allowed) and text that is no number. No frames
// are run, so both messages must already be logged once the game is constructed.
TEST(CoreAutoplay, ABadChoiceOnTheCommandLineIsReportedAndTheStoredOneKept) {
    Constants::isCarPanelActive = true;
    sr::test::TestGameOptions o;
    o.scene = "2";
    o.launch = {{"mode", "7"}, {"vehicle", "x"}};
    sr::test::TestGame g(o);
    EXPECT_TRUE(g.LogContains("--mode 7: wants a whole number from 0 to 2"));
    EXPECT_TRUE(g.LogContains("--vehicle x: wants a whole number from 0 to 4"));
    EXPECT_EQ(Toolbox::DB()->Prefs().lastSelectedGameMode, 0);
    EXPECT_EQ(g.engine().FindSubsystem<AutoplayDirector>(), nullptr) << "no autoplay was asked for";
}
