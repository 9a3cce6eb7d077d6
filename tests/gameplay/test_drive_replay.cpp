// "Watch replay" on the level complete screen plays the drive just finished
// from its record and ends back on that screen.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/DriveRecorder.hpp"
#include "gameplay/DriveReplay.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

namespace {
// Null when no replay is on, which is how the test tells that one has started or ended.
DriveReplay* Replay() {
    sr::GameObject* o = sr::GameObject::Find("Replay");
    return o ? o->GetComponent<DriveReplay>() : nullptr;
}
} // namespace

TEST(DriveReplay, WatchReplayDrivesTheRecordAgainAtEitherSpeedAndEndsOnTheLevelCompleteScreen) {
    coretest::Drive d;
    d.hud()->StartTimer_Status(true);
    // Full gas with no steering is set straight into the shared inputs and passed on by
    // PushInputs, with no button held, and stays on until the level is complete.
    HUDListner::gasInput = 1.f;
    HUDListner::PushInputs();
    ASSERT_TRUE(d.game().RunUntil([] { return sr::GameObject::Find("LevelComplete") != nullptr; }, 60.0));
    d.game().RunSeconds(1.0);
    // Taken before the first replay, so both rounds are measured against the drive itself.
    const std::vector<DriveRecord::Pose> poses = DriveRecorder::current->record().Poses();
    ASSERT_GT(poses.size(), 20u);
    const int coins = d.prefs().goldCoins;

    // The first round ends with Skip and leaves the level complete screen open, which the second
    // needs for its own tap. The second runs to its end, so both ways out are covered.
    for (const bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "double speed" : "normal speed");
        ASSERT_TRUE(d.game().Tap("LevelComplete/WatchReplay"));
        ASSERT_NE(Replay(), nullptr);
        EXPECT_EQ(d.game().Find("LevelComplete"), nullptr) << "the screen steps aside";
        if (doubled) {
            EXPECT_TRUE(d.game().Tap("Replay/Speed"));
        }
        d.game().RunSeconds(1.0);
        ASSERT_NE(Replay(), nullptr);
        // After one second of play the replay stands at 1 s, or at 2 s with the speed doubled. The
        // car's place is then checked at the replay's own time, so the 0.1 s of slack does not
        // loosen that check.
        EXPECT_NEAR(Replay()->time(), doubled ? 2.0f : 1.0f, 0.1f);
        const DriveRecord::Pose at = DriveRecord::Interpolate(poses, Replay()->time());
        EXPECT_LT(glm::distance(d.car()->transform().position(), at.position), 0.5f) << "the car drives its record";
        if (doubled) {
            ASSERT_TRUE(d.game().RunUntil([] { return Replay() == nullptr; }, 60.0)) << "it ends by itself";
        } else {
            EXPECT_TRUE(d.game().Tap("Replay/Skip"));
        }
        d.game().RunFrames(2);
        EXPECT_EQ(Replay(), nullptr);
        EXPECT_NE(d.game().Find("LevelComplete"), nullptr) << "back on the level complete screen";
    }
    // Compared after both rounds with the amount held before the first, so a skipped replay and a
    // finished one are both covered.
    EXPECT_EQ(d.prefs().goldCoins, coins) << "a replay pays nothing";
}
