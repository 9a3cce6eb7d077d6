// The ends of a drive through the real gameplay scene: falls, lives and
// checkpoints, the revive and out-of-time screens, the countdown running out,
// where a respawn puts the car, the finish sequence and its guards, the
// level's start event, and the vehicle panel.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;
using coretest::DriveOptions;

namespace {

float Distance(const sr::Vec3& a, const sr::Vec3& b) { return glm::length(a - b); }

// Yaw of a direction in degrees (0 along +Z, 90 along +X).
float Yaw(const sr::Vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

} // namespace

// The checks read the state the Drive constructor leaves, before a frame is run by the test, so
// they cover the set-up alone.
TEST(CoreDrive, TheLevelIsSetUpFromItsRecordWithTheCarAtItsSpawnPoint) {
    Drive d;
    ASSERT_NE(d.car(), nullptr);
    EXPECT_LT(Distance(d.car()->transform().position(), d.Place("CarSpawnLevel")->transform().position()), 0.5f);
    EXPECT_EQ(d.car()->transform().parent(), &d.Place("CarSpawnLevel")->transform())
        << "the car is made as a child of its spawn point";
    // An ASSERT, since the next checks read lives and time through this pointer and must not run
    // on null.
    ASSERT_NE(d.gc().SelecetdLevelData(), nullptr);
    EXPECT_EQ(d.gc().Lives(), d.gc().SelecetdLevelData()->lives);
    ASSERT_NE(d.hud(), nullptr);
    EXPECT_EQ(d.hud()->time, d.gc().SelecetdLevelData()->time);
    EXPECT_EQ(d.gc().LevelEndCamera().Get(), d.Place("EndCamera"));
    EXPECT_FALSE(d.gc().cameraController->gameObject().activeSelf()) << "the countdown shows the chase camera";
}

TEST(CoreDrive, AFallBeforeAnyCheckpointEndsTheDriveWhateverTheLives) {
    Drive d;
    // Two lives rule out an empty count as the cause: the missing checkpoint alone makes the
    // failure final, and the count stays at 2.
    d.gc().Lives(2);
    d.Teleport(d.Place("FailZone")->transform().position());
    EXPECT_TRUE(d.gc().LevelFail());
    EXPECT_EQ(d.gc().Lives(), 2);
    EXPECT_FALSE(d.hud()->gameObject().activeSelf()) << "the HUD goes";
    EXPECT_FALSE(d.gc().cameraController->enabled());
    EXPECT_TRUE(d.gc().cameraLookAtController->enabled());
    EXPECT_TRUE(d.ScreenAsked("Revive"));
    // Longer than the roughly 4 s a respawn takes from fall to release, so one started by mistake
    // would have shown itself by now.
    d.Seconds(5);
    EXPECT_TRUE(d.gc().LevelFail()) << "no respawn follows a final failure";
}

// Zero lives is still a playable state. The first fall takes the count from 1 to 0 and respawns
// the car; the next one finds nothing left to take and fails the drive, though the checkpoint is
// still there.
TEST(CoreDrive, WithOneLifeAndACheckpointAFallCostsTheLifeAndTheNextEndsTheDrive) {
    Drive d;
    d.gc().Lives(1);
    d.TeleportTo("Checkpoints/Checkpoint_0");
    sr::GameObject* checkpoint = d.Place("Checkpoints/Checkpoint_0");
    // Without a registered checkpoint the first fall would already be final, and the rest of the
    // test would check the wrong path.
    ASSERT_EQ(d.gc().Checkpoint().Get(), checkpoint);

    d.Teleport(d.Place("FailZone")->transform().position());
    EXPECT_FALSE(d.gc().LevelFail());
    EXPECT_EQ(d.gc().Lives(), 0);
    EXPECT_EQ(d.hud()->livesTxt->text, "0");
    EXPECT_FALSE(d.gc().cameraController->enabled()) << "the look-at camera films the fall";
    EXPECT_TRUE(d.gc().cameraLookAtController->enabled());

    d.Seconds(2.1); // the respawn: held still on the checkpoint for 2 s
    EXPECT_TRUE(d.body()->isKinematic());
    EXPECT_LT(Distance(d.car()->transform().position(), checkpoint->transform().position()), 0.1f);
    EXPECT_TRUE(d.gc().RevivePanel->activeSelf());
    // 4.2 s after the fall: the first 2 s went to filming it, the next 2 s to the hold. Each stage
    // is sampled 0.1 s after it should have changed.
    d.Seconds(2.1);
    EXPECT_FALSE(d.body()->isKinematic());
    EXPECT_TRUE(d.gc().cameraController->enabled());
    EXPECT_FALSE(d.gc().RevivePanel->activeSelf());
    // Checked before the second fall so that the request found at the end can only come from that
    // one.
    EXPECT_FALSE(d.ScreenAsked("Revive"));

    d.Teleport(d.Place("FailZone")->transform().position());
    EXPECT_TRUE(d.gc().LevelFail());
    EXPECT_TRUE(d.ScreenAsked("Revive"));
}

// The handler is called directly with no checkpoint reached, so both halves are final failures and
// only the time left on the HUD chooses the screen. Each half has its own scope, which ends the
// first Drive before the second is built.
TEST(CoreDrive, AFinalFailureOpensTheReviveScreenWithTimeLeftAndTheOutOfTimeScreenWithout) {
    {
        Drive d;
        d.hud()->SetTime(12);
        d.gc().LevelFailHandling();
        EXPECT_TRUE(d.ScreenAsked("Revive"));
        EXPECT_FALSE(d.ScreenAsked("OutOfTime"));
        EXPECT_FALSE(d.hud()->timerRunning());
    }
    {
        Drive d;
        d.hud()->SetTime(0);
        d.gc().LevelFailHandling();
        EXPECT_TRUE(d.ScreenAsked("OutOfTime"));
        EXPECT_FALSE(d.ScreenAsked("Revive"));
    }
}

TEST(CoreDrive, TheCountdownReachingZeroAfterACheckpointTakesALifeAndStaysAtZero) {
    Drive d;
    d.gc().Lives(2);
    d.TeleportTo("Checkpoints/Checkpoint_0");
    d.hud()->SetTime(2);
    d.hud()->StartTimer_Status(true);
    // 0.2 s past the 2 s countdown, enough for it to reach zero and take one life, 2 to 1.
    d.Seconds(2.2);
    EXPECT_EQ(d.gc().Lives(), 1);
    EXPECT_FALSE(d.gc().LevelFail());
    d.Seconds(5); // the respawn and its hold
    EXPECT_FALSE(d.body()->isKinematic());
    EXPECT_TRUE(d.hud()->gameObject().activeInHierarchy());
    EXPECT_EQ(d.hud()->timeTxt->text, "00:00");
    EXPECT_FALSE(d.hud()->timerRunning());
    // More than the 2 s the countdown was set to, so a timer started again by the respawn would
    // have run out and taken a second life.
    d.Seconds(3);
    EXPECT_EQ(d.hud()->timeTxt->text, "00:00");
    EXPECT_EQ(d.gc().Lives(), 1) << "the countdown does not run again in this drive";
}

// Where each respawn puts the car: the last checkpoint (its rotation, or in
// the sci-fi menu mode facing along its right), else the level's fallback point.
TEST(CoreDrive, RespawnsPutTheCarOnTheCheckpointOrTheFallbackPoint) {
    struct Case {
        const char* name;
        bool checkpoint;
        int modeNo;
        const char* respawn; // "lose", "coins" or "retry"
        float yaw;           // expected heading, degrees
    };
    // The yaws are those of the test level's places: 10 for the fallback point and 30 for the
    // checkpoint. In mode 2 the car faces along the checkpoint's right, a quarter turn clockwise
    // seen from above, so 30 + 90 = 120.
    const Case cases[] = {
        {"lose, no checkpoint", false, 0, "lose", 10.f},
        {"coins, no checkpoint", false, 0, "coins", 10.f},
        {"lose, checkpoint", true, 0, "lose", 30.f},
        {"coins, checkpoint", true, 1, "coins", 30.f},
        {"retry, checkpoint", true, 0, "retry", 30.f},
        {"lose, checkpoint, sci-fi", true, 2, "lose", 120.f},
        {"retry, checkpoint, sci-fi", true, 2, "retry", 120.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        // Set after the Drive has built its scene, so the case changes the mode for the respawn
        // and not the level that was set up. Each case assigns it, so no value carries over from
        // the one before.
        Constantss::ModeNo = c.modeNo;
        d.gc().Lives(2);
        if (c.checkpoint) d.TeleportTo("Checkpoints/Checkpoint_0");
        const std::string respawn = c.respawn;
        if (respawn != "retry") {
            // Takes the car away from the respawn point, so that the distance check below proves a
            // move. The 40 upwards keeps it clear of the zone: a real fall could take a life and
            // start a respawn of its own, which would spoil the count of 2.
            d.Teleport(d.Place("FailZone")->transform().position() + sr::Vec3(0.f, 40.f, 0.f), 1);
            d.gc().LevelFail(true); // as after a final failure on the revive screen
        }
        if (respawn == "lose") d.gc().RevivePlayerLevelLose();
        else if (respawn == "coins") d.gc().RevivePlayer();
        else d.gc().RevivePlayer_GamePlay();
        EXPECT_FALSE(d.gc().LevelFail());
        EXPECT_TRUE(d.gc().IsRevived());

        const char* at = c.checkpoint ? "Checkpoints/Checkpoint_0" : "NewCarPosition";
        EXPECT_LT(Distance(d.car()->transform().position(), d.Place(at)->transform().position()), 0.05f);
        // A plain difference is enough here, as none of the expected headings lies near the jump
        // from 180 to -180 degrees.
        EXPECT_NEAR(Yaw(d.car()->transform().forward()), c.yaw, 0.5f);
        EXPECT_EQ(d.gc().Lives(), respawn == "retry" ? 1 : 2) << "only the retry costs a life";
        // Only this respawn needs the wait; after the other two the car must be free at once,
        // which the check after this block demands without running any time.
        if (respawn == "coins") {
            EXPECT_TRUE(d.body()->isKinematic()) << "the coins' respawn holds the car for 2 s";
            d.Seconds(2.1);
        }
        EXPECT_FALSE(d.body()->isKinematic());
        EXPECT_TRUE(d.hud()->gameObject().activeSelf());
    }
}

TEST(CoreDrive, TheFinishRunsOnceAndNotAfterAFinalFailure) {
    {
        Drive d;
        // The count is compared as a difference, so sounds played before this drive don't matter.
        const int goodJob = Drive::OneShots("Audio/vo_good_job");
        d.TeleportTo("Finish");
        EXPECT_TRUE(d.gc().LevelComplete());
        EXPECT_FALSE(d.hud()->gameObject().activeSelf());
        EXPECT_FALSE(d.car()->GetComponent<sr::CarController>()->engineSound);
        EXPECT_TRUE(d.gc().LevelEndCamera()->activeSelf());
        EXPECT_TRUE(d.ScreenAsked("YouWon"));
        d.gc().LevelCompleteHandling(); // the finish again
        d.TeleportTo("CarSpawnLevel");
        d.Seconds(1.1); // past the trigger guard's second
        d.TeleportTo("Finish"); // and once more through the zone
        // Three finishes were tried, by zone, by direct call and by zone again, and the voice was
        // heard once.
        EXPECT_EQ(Drive::OneShots("Audio/vo_good_job"), goodJob + 1);

        // 4 s after the finish the interstitial is asked for, 2 s later the
        // level complete screen opens and the finish camera goes.
        EXPECT_FALSE(d.ScreenAsked("LevelComplete"));
        // With the 1.1 s above this makes at least 6.1 s since the finish, just past the 4 + 2 s
        // of the sequence.
        d.Seconds(5);
        EXPECT_TRUE(d.ScreenAsked("LevelComplete"));
        EXPECT_FALSE(d.gc().LevelEndCamera()->activeSelf());
        EXPECT_EQ(HUDListner::handbrakeInput, 10.f);
    }
    {
        Drive d;
        d.gc().LevelFailHandling(); // no checkpoint: the drive has failed
        ASSERT_TRUE(d.gc().LevelFail());
        d.TeleportTo("Finish");
        EXPECT_FALSE(d.gc().LevelComplete());
        EXPECT_FALSE(d.ScreenAsked("YouWon"));
        // With no checkpoint this also moves the car to the fallback point, out of the finish
        // zone, so the next teleport enters it afresh.
        d.gc().RevivePlayerLevelLose(); // a revive clears the failure: the finish counts again
        d.Seconds(1.1);
        d.TeleportTo("Finish");
        EXPECT_TRUE(d.gc().LevelComplete());
    }
}

TEST(CoreDrive, TheStartEventIsTheLevelNumberFollowedByTheModeName) {
    struct Case {
        int mode;
        int level;
        const char* event;
    };
    // The number in front is the stored level as it is, counted from 0: level 0 gives a leading 0
    // and level 12 a leading 12.
    for (const Case c : {Case{0, 0, "0ZA_VEVIZE_21"}, Case{1, 3, "3RODA_ZIDOZ_21"}, Case{2, 12, "12SCIFI_MODE_21"}}) {
        SCOPED_TRACE(c.event);
        // Has to come before the Drive, whose set-up sends the event; cleared later, the capture
        // would lose it, and uncleared it could hold events of an earlier drive.
        sr::AnalyticsFile::ClearCapture();
        Drive d(DriveOptions{.mode = c.mode, .level = c.level});
        EXPECT_EQ(sr::AnalyticsFile::Count(c.event, "sdk"), 1);
        EXPECT_EQ(sr::PlayerPrefs::GetInt("FirstTimeInGame"), 2);
        EXPECT_TRUE(GameplayController::backToMenu);
    }
}

TEST(CoreDrive, TheVehiclePanelStopsTimeAndNoThanksReloadsTheSceneForTheLevel) {
    Drive d(DriveOptions{.vehicle = 2, .panel = true});
    EXPECT_TRUE(d.gc().CarsPanel->activeSelf());
    EXPECT_EQ(sr::Time::timeScale(), 0.f);
    EXPECT_EQ(d.car(), nullptr) << "the panel's scene has no level";
    // Taken before the click, so that the reload shows as exactly one more scene.
    const int loads = d.game().engine().loadedSceneCount();

    ASSERT_TRUE(d.game().Click("CarsPanel/Panel/NoThanks"));
    EXPECT_FALSE(Constants::isCarPanelActive);
    EXPECT_EQ(sr::Time::timeScale(), 1.f);
    d.game().RunFrames(2);
    EXPECT_EQ(d.game().engine().loadedSceneCount(), loads + 1);
    EXPECT_FALSE(d.gc().CarsPanel->activeSelf());
    // The drive began with vehicle 2 rather than 0, so a choice reset to the first vehicle would
    // be noticed.
    EXPECT_EQ(d.prefs().lastSelectedVehicle, 2) << "declining keeps the chosen vehicle";
}

TEST(CoreDrive, AVehicleOnThePanelIsLentOnlyWhenItsVideoPays) {
    Drive d(DriveOptions{.panel = true});
    auto& net = sr::LocalAdNetwork::Get();
    // The first half guards the second: with no fullscreen ad there is nothing to read the open
    // flag from.
    auto videoOpen = [&net] { return net.fullscreen() && net.fullscreen()->open; };
    AdsManagerWrapper::Instance().Initialize(); // as a later run's start-up does
    // The ad has to be loaded before the tap on the vehicle, or the video might not open within
    // the 5 s allowed below.
    ASSERT_TRUE(d.game().RunUntil([] { return sr::Log::Contains("QX >> AppLovin:rad:Loaded"); }, 20.0));
    ASSERT_TRUE(d.game().Click("CarsPanel/Panel/Car_3"));
    EXPECT_EQ(d.gc()._number, 3);
    EXPECT_NE(sr::GameObject::Find("Waiting"), nullptr);
    EXPECT_TRUE(Constants::isCarPanelActive) << "nothing is granted before the reward";
    EXPECT_EQ(d.prefs().lastSelectedVehicle, 0);

    // Watched to the end: the reward reaches the panel through the ad manager.
    ASSERT_TRUE(d.game().RunUntil(videoOpen, 5.0));
    EXPECT_TRUE(Constants::isCarPanelActive) << "the video is up, and has not paid yet";
    // The panel flag falling is the sign that the reward arrived; the limit of 60 s leaves room
    // for the video to play to its end.
    ASSERT_TRUE(d.game().RunUntil([&] { return !Constants::isCarPanelActive; }, 60.0));
    EXPECT_EQ(d.prefs().lastSelectedVehicle, 3);
    EXPECT_FALSE(Constants::isCarPanelActive);
    // The size is tested first because entry 3 exists only in a list of at least four; a shorter
    // list counts as not unlocked.
    EXPECT_FALSE(d.prefs().vehiclesUnlocked.size() > 3 && d.prefs().vehiclesUnlocked[3])
        << "the vehicle is lent, not unlocked";
}
