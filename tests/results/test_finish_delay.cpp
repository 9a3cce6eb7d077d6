// How long after the finish line the level complete screen comes: 4 s to the
// interstitial's turn, 2 s more to the screen, in game time, so a slowed game
// waits longer. Without ads the interstitial is nothing and only the waits count.
#include <gtest/gtest.h>

#include "platform/engine/Time.hpp"
#include "tests/results/ResultsTestKit.hpp"

using resultstest::Stage;

TEST(FinishDelay, TheLevelCompleteScreenComesSixSecondsOfGameTimeAfterTheFinish) {
    for (float scale : {1.f, 0.5f}) {
        SCOPED_TRACE(scale);
        Stage s({}, /*ads=*/false);
        s.TeleportTo("Finish");
        ASSERT_TRUE(s.gc().LevelComplete());
        sr::Time::SetTimeScale(scale);
        const double wait = 6.0 / scale; // seconds of the loop's clock
        s.Seconds(wait - 0.2);
        EXPECT_EQ(s.game().FindAny("LevelComplete"), nullptr) << "not before its time";
        s.Seconds(0.4);
        EXPECT_NE(s.game().FindAny("LevelComplete"), nullptr);
        sr::Time::SetTimeScale(1.f);
    }
}
