// The screens between a lost drive and its result (revive, out of time, the
// fail banner) and the pause screen.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.hpp"
#include "results/ReviveListner.hpp"
#include "tests/results/ResultsTestKit.hpp"

using resultstest::Stage;

namespace {

// Sees the master volume in the moment the screen it sits on is hidden.
class VolumeProbe : public sr::Component {
    SR_CLASS(VolumeProbe, sr::Component)
public:
    // The value is static because the probe goes away with the pause screen, while the test reads
    // it after the scene has been loaded again. It starts at -1, which is no real volume, so a
    // probe that was never disabled can't pass for silence.
    static inline float seen = -1.f;
    void OnDisable() override { seen = sr::AudioListener::volume(); }
};
SR_DEFINE_CLASS(VolumeProbe)

// The drive lost for good: no life left, no checkpoint passed; with time left
// the revive screen follows, without it the out-of-time screen.
void LoseTheDrive(Stage& s, bool timeLeft) {
    // Both values have to be in place before LevelFailHandling runs, since the lives and the
    // remaining time decide which screen comes up.
    s.gc().Lives(0);
    if (!timeLeft) s.hud()->SetTime(0);
    s.gc().LevelFailHandling();
    s.game().RunFrames(1);
}

} // namespace

// Each screen is tried with exactly the price and with one coin less, so a price off by one in
// either direction fails a case. With 100 coins the balance goes to 0 and the drive goes on; with
// 99 it stays at 99 and the screen stays up.
TEST(InLevelScreens, ReviveAndExtraTimeCostExactlyAHundredCoins) {
    struct Case {
        bool timeLeft;
        const char* screen;
        const char* button;
        int coins;
        bool bought;
    };
    const Case cases[] = {
        {true, "Revive", "Revive/Panel/Coins", 100, true},
        {true, "Revive", "Revive/Panel/Coins", 99, false},
        {false, "OutOfTime", "OutOfTime/Panel/Coins", 100, true},
        {false, "OutOfTime", "OutOfTime/Panel/Coins", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " with " + std::to_string(c.coins));
        Stage s({}, false);
        LoseTheDrive(s, c.timeLeft);
        ASSERT_NE(s.game().FindAny(c.screen), nullptr);
        if (!c.timeLeft) {
            EXPECT_FLOAT_EQ(sr::Time::timeScale(), 0.f) << "the out-of-time screen stops the game";
        }
        // The balance is set with the screen already open, so the button has to judge the coins
        // held at the tap.
        s.SetCoins(c.coins);
        ASSERT_TRUE(s.game().Tap(c.button));
        s.game().RunFrames(1);
        EXPECT_EQ(s.coins(), c.bought ? 0 : c.coins);
        // Comparing with c.bought covers both outcomes in one line: the screen must be gone after
        // a purchase and still be there after a refusal.
        EXPECT_EQ(s.game().FindAny(c.screen) == nullptr, c.bought);
        EXPECT_EQ(s.gc().LevelFail(), !c.bought);
        if (!c.bought) {
            // The two screens refuse in different ways: the revive screen is checked by its log
            // line, the out-of-time screen by the message it opens.
            if (c.timeLeft) {
                EXPECT_TRUE(s.game().LogContains("NoEnoughCoins"));
            } else {
                EXPECT_EQ(s.game().Text("Message/Panel/Body"), "Insufficient coins.");
            }
            continue;
        }
        EXPECT_FLOAT_EQ(sr::Time::timeScale(), 1.f);
        // The clock is checked just for the out-of-time screen, because a revive is bought with
        // time still left. The comparison is exact, so one frame after the tap the full 30 s must
        // still be showing.
        if (!c.timeLeft) {
            EXPECT_EQ(s.hud()->Get_Time(), 30.f) << "30 s from the last checkpoint";
            EXPECT_TRUE(s.hud()->timerRunning());
        }
    }
}

// This needs the default Stage, which loads a rewarded video. The video gives 60 s where the 100
// coins give 30 s.
TEST(InLevelScreens, TheOutOfTimeVideoGivesSixtySeconds) {
    Stage s;
    LoseTheDrive(s, false);
    ASSERT_TRUE(s.game().Tap("OutOfTime/Panel/Video"));
    s.WatchVideo();
    EXPECT_EQ(s.game().FindAny("OutOfTime"), nullptr);
    EXPECT_FALSE(s.gc().LevelFail());
    EXPECT_EQ(s.hud()->Get_Time(), 60.f);
    EXPECT_TRUE(s.hud()->timerRunning());
    EXPECT_FLOAT_EQ(sr::Time::timeScale(), 1.f);
}

TEST(InLevelScreens, AFallWithNoLifeLeftEndsOnTheFailScreenAfterTheReviveCountdown) {
    // Left alone, and with the revive video asked for when none is ready: the
    // countdown runs on under the waiting notice.
    for (bool askVideo : {false, true}) {
        SCOPED_TRACE(askVideo ? "video asked for" : "left alone");
        Stage s({}, false);
        s.gc().Lives(0);
        // Taken before the fall, so the difference at the end includes what the fail screen pays.
        const int before = s.coins();
        s.TeleportTo("FailZone");
        ASSERT_NE(s.game().FindAny("Revive"), nullptr);
        EXPECT_EQ(s.game().Text("Revive/Panel/Coins/Label"), "100");
        s.Seconds(1.0);
        if (askVideo) {
            ASSERT_TRUE(s.game().Tap("Revive/Panel/Video"));
            EXPECT_NE(s.game().FindAny("Waiting"), nullptr);
        }
        // With 7.5 s in all, 6.5 s are left after the first second, and the ring shows 6; at 7.3 s
        // the remaining 0.2 s shows as 0.
        EXPECT_EQ(s.game().Text("Revive/Panel/Ring/Seconds"), "6");
        s.Seconds(6.3);
        EXPECT_NE(s.game().FindAny("Revive"), nullptr) << "still up at 7.3 s";
        EXPECT_EQ(s.game().Text("Revive/Panel/Ring/Seconds"), "0");
        // 1.0 + 6.3 + 0.3 makes 7.6 s, just past the end of the countdown, when the banner must
        // have taken the revive screen's place.
        s.Seconds(0.3);
        EXPECT_EQ(s.game().FindAny("Revive"), nullptr) << "closed at 7.5 s";
        EXPECT_NE(s.game().FindAny("YouFail"), nullptr);
        ASSERT_TRUE(s.game().RunUntil([&] { return s.game().FindAny("LevelFail") != nullptr; }, 6.0));
        s.game().RunFrames(1);
        EXPECT_EQ(s.game().FindAny("YouFail"), nullptr);
        // The consolation is drawn at random, so the check is against its lowest value.
        EXPECT_GE(s.coins() - before, 310);
    }
}

// The reward depends on whether the revive screen still exists when the video ends: with it the
// drive goes on and the balance is untouched, without it the player gets 100 coins, the price of a
// revive, and the level stays failed.
TEST(InLevelScreens, AReviveVideoRevivesAndOneThatEndsAfterTheScreenPaysItsPrice) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "on time");
        Stage s;
        LoseTheDrive(s, true);
        const int before = s.coins();
        ASSERT_TRUE(s.game().Tap("Revive/Panel/Video"));
        if (late) {
            // The screen goes while the video plays.
            sr::Destroy(s.game().FindAny("Revive"));
            s.game().RunFrames(1);
        }
        s.WatchVideo();
        if (!late) {
            EXPECT_FALSE(s.gc().LevelFail());
            EXPECT_TRUE(s.game().LogContains("QX >> REVIVE has been rewarded"));
            EXPECT_EQ(s.game().FindAny("Revive"), nullptr);
            EXPECT_EQ(s.coins(), before);
            continue;
        }
        EXPECT_EQ(s.coins() - before, 100);
        EXPECT_EQ(s.game().Text("Message/Panel/Body"), "You have received 100 COINS.");
        EXPECT_TRUE(s.gc().LevelFail()) << "no revive without its screen";
    }
}

TEST(InLevelScreens, PauseStopsTimeAndSoundAndRestartKeepsTheSoundOffUntilTheLoadingEnds) {
    Stage s({}, false);
    auto pause = [&] {
        ASSERT_TRUE(s.game().Tap("HUD/TopLeft/Pause"));
        ASSERT_TRUE(s.game().RunUntil([&] { return s.game().FindAny("Pause") != nullptr; }, 3.0));
        s.game().RunFrames(1);
        EXPECT_FLOAT_EQ(sr::AudioListener::volume(), 0.f);
        // Pausing slows time to almost nothing instead of setting 0 as the out-of-time screen
        // does, so a check for exactly 0 would not recognise a paused game.
        EXPECT_FLOAT_EQ(sr::Time::timeScale(), 0.0001f);
    };
    pause();
    ASSERT_TRUE(s.game().Tap("Pause/Panel/Resume"));
    s.game().RunFrames(1);
    EXPECT_EQ(s.game().FindAny("Pause"), nullptr);
    EXPECT_FLOAT_EQ(sr::AudioListener::volume(), 1.f);
    EXPECT_FLOAT_EQ(sr::Time::timeScale(), 1.f);

    pause();
    // Cleared first, so that the true found after the tap can come only from the restart.
    Constants::isCarPanelActive = false;
    // The probe sits on the pause screen itself, so its OnDisable catches the volume at the moment
    // that screen goes, which is too short to observe from the test.
    s.game().FindAny("Pause")->AddComponent<VolumeProbe>();
    const int loads = s.SceneLoads();
    ASSERT_TRUE(s.game().Tap("Pause/Panel/Restart"));
    EXPECT_EQ(s.SceneLoads(), loads + 1);
    EXPECT_TRUE(Constants::isCarPanelActive) << "the level opens on its vehicle panel";
    EXPECT_EQ(s.game().FindAny("Pause"), nullptr);
    EXPECT_FLOAT_EQ(VolumeProbe::seen, 0.f) << "the pause screen goes and leaves the sound off for the loading";
    ASSERT_TRUE(s.game().RunUntil([] { return sr::AudioListener::volume() == 1.f; }, 15.0)) << "the loading screen ends it";
    EXPECT_EQ(s.game().FindAny("Loading"), nullptr);
}
