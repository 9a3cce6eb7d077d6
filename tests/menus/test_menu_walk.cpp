// The autoplay coming in through the front door, as a player does on a fresh
// install: consent, privacy, the menus' buttons, then the drive.
#include <gtest/gtest.h>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "menus/DemoConsole.hpp"
#include "menus/MenuWalk.hpp"
#include "platform/engine/Log.hpp"
#include "tests/harness/TestGame.hpp"

TEST(MenuWalk, AFreshAutoplayWalksEveryMenuPanelIntoTheDriveAndFinishesIt) {
    Constants::isCarPanelActive = true;
    Constantss::ModeNo = 0;
    sr::test::TestGameOptions o;
    o.launch = {{"autoplay", "1"}, {"mode", "1"}, {"level", "0"}, {"vehicle", "1"}, {"ads-speed", "1000"}};
    sr::test::TestGame g(o);
    ASSERT_TRUE(g.booted());
    Toolbox::DB()->Prefs().GoldCoins(600); // enough for vehicle 1, bought on the way
    // The game makes the director when it registers its modules, once a
    // process; a test that boots after others makes it the same way.
    AutoplayDirector* director = &g.engine().GetSubsystem<AutoplayDirector>();
    ASSERT_TRUE(g.RunUntil([&] { return director->done(); }, 400.0));

    const std::string path = g.engine().GetSubsystem<MenuWalk>().path();
    for (const char* step : {"consent", "privacy", "main menu", "mode selection (MEGA RAMP)", "garage (vehicle 1)",
                             "bought", "environment 0", "country", "level selection (level 1)"}) {
        EXPECT_NE(path.find(step), std::string::npos) << step << " in: " << path;
    }
    for (const char* panel : {"QX >> Player_In_ModeSelectionListener.", "QX >> Player_InVehicle_Selection.",
                              "QX >> Player_In_EnvSelectionListener.", "QX >> Player_In_CountrySelectionListener.",
                              "QX >> Player_In_LevelSelectionListener."}) {
        EXPECT_TRUE(g.LogContains(panel)) << panel;
    }
    ASSERT_EQ(director->results().size(), 1u);
    const AutoplayDirector::Result& r = director->results().front();
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.level, 0);
    EXPECT_TRUE(r.finished) << "after " << r.seconds << " s";
    EXPECT_EQ(Toolbox::DB()->Prefs().lastSelectedVehicle, 1) << "the vehicle chosen in the garage drove";
    EXPECT_TRUE(Toolbox::DB()->Prefs().vehiclesUnlocked[1]);
}

TEST(DemoConsole, NamesEachCourseFromItsTemplate) {
    sr::test::TestGame g;
    ASSERT_TRUE(g.booted());
    struct Case {
        int mode, level;
        const char* name;
    };
    for (const Case& c : {Case{0, 0, "First Flight"}, Case{1, 1, "Twin Towers"}, Case{2, 0, "Neon Academy"},
                          Case{1, 12, "Staircase Drops"}}) {
        EXPECT_EQ(DemoConsole::CourseName(c.mode, c.level), c.name) << c.mode << " " << c.level;
    }
}
