// The headless autoplay over the result screens: each finished level ends on
// the level complete screen with the table's stars and coins in the record and
// the next level open, and `--levels N` goes on by its Next button.
#include <gtest/gtest.h>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "tests/harness/TestGame.hpp"

TEST(AutoplayLevels, PlaysNLevelsInARowByNextAndEndsOnTheLevelCompleteScreen) {
    Constants::isCarPanelActive = true;
    sr::test::TestGameOptions o;
    o.scene = "2";
    o.launch = {{"autoplay", "1"}, {"mode", "0"}, {"level", "0"}, {"vehicle", "0"}, {"levels", "2"}, {"ads-speed", "1000"}};
    sr::test::TestGame g(o);
    auto* director = g.engine().FindSubsystem<AutoplayDirector>();
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(g.RunUntil([&] { return director->done(); }, 2 * 300.0));
    ASSERT_EQ(director->results().size(), 2u);
    EXPECT_EQ(g.LogCount("Autoplay | mode "), 2) << "one line per level";
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    int minimum = 0;
    for (size_t i = 0; i < 2; ++i) {
        const AutoplayDirector::Result& r = director->results()[i];
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_EQ(r.level, int(i)) << "the second level is the one Next leads to";
        ASSERT_TRUE(r.finished);
        ASSERT_GE(r.livesLeft, 0);
        ASSERT_LE(r.livesLeft, 2);
        const int stars[] = {1, 3, 5};
        const int least[] = {50 + 50, 100 + 110, 200 + 180};
        EXPECT_EQ(p.levelsStars_Mode1[i], stars[r.livesLeft]);
        minimum += least[r.livesLeft];
    }
    EXPECT_TRUE(p.levelsUnlocked_Mode1[2]) << "the level after the last one played is open";
    EXPECT_FALSE(p.levelsUnlocked_Mode1[3]);
    EXPECT_GE(p.goldCoins, minimum);
    EXPECT_NE(g.FindAny("LevelComplete"), nullptr) << "the run ends on the level complete screen";
    EXPECT_EQ(g.LogCount("LevelNumber= "), 2);
}
