// The level's clock on the HUD: its text, its ticks, and that it stands still
// whenever the game is not running at full speed.
#include "tests/gameplay/HudTestKit.hpp"

using hudtest::Stage;

namespace {

TEST(HudClock, TimeText) {
    const std::pair<int, const char*> cases[] = {
        {125, "02:05"}, {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {600, "10:00"}, {6000, "100:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(HUDListner::FormatTime(seconds), text) << seconds;
}

TEST(HudClock, StandsStillUnlessTheGameRunsAtFullSpeed) {
    Stage s;
    HUDListner* hud = s.PlaceHud();
    ASSERT_NE(hud, nullptr);
    hud->SetTime(100);
    EXPECT_EQ(s.game().Text("HUD/Readouts/Time/Value"), "01:40");
    s.Seconds(2.0);
    EXPECT_EQ(hud->time, 100) << "SetTime alone does not start the clock";

    hud->StartTimer_Status(true);
    s.Seconds(3.05);
    EXPECT_EQ(hud->time, 97);
    EXPECT_EQ(s.game().Text("HUD/Readouts/Time/Value"), "01:37");

    // Paused (0), in slow motion (0.4) or in a turn hint (0.1): no second goes.
    for (float scale : {0.f, 0.0001f, 0.1f, 0.4f}) {
        sr::Time::SetTimeScale(scale);
        s.Seconds(12.0);
        EXPECT_EQ(hud->time, 97) << "time scale " << scale;
        EXPECT_EQ(s.game().Text("HUD/Readouts/Time/Value"), "01:37");
    }
    sr::Time::SetTimeScale(1.f);
    s.Seconds(2.0);
    EXPECT_EQ(hud->time, 95);

    // A second start does not make it run twice as fast.
    hud->StartTimer_Status(true);
    s.Seconds(2.05);
    EXPECT_EQ(hud->time, 93);
    hud->StartTimer_Status(false);
    s.Seconds(2.0);
    EXPECT_EQ(hud->time, 93);
}

TEST(HudClock, ReachingZeroEndsTheClock) {
    Stage s;
    HUDListner* hud = s.PlaceHud();
    hud->SetTime(2);
    hud->StartTimer_Status(true);
    s.Seconds(2.05);
    EXPECT_EQ(hud->time, 0);
    EXPECT_FALSE(hud->timerRunning());
    s.Seconds(2.0);
    EXPECT_EQ(hud->time, 0);
    EXPECT_EQ(s.game().Text("HUD/Readouts/Time/Value"), "00:00");
}

} // namespace
