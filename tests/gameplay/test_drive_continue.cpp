// A drive the phone kills in the background goes on at the next start: the
// snapshot written with the pause save, the offer at the next start, the drive
// picked up where it was, and what is stale or damaged thrown away.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "gameplay/ContinueDrive.hpp"
#include "gameplay/DriveRecorder.hpp"
#include "gameplay/DriveSnapshot.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "tests/gameplay/CoreTestKit.hpp"
#include "tests/harness/TestGame.hpp"

namespace {

// Kills the game in mid-drive and starts it again on the same stored preferences, to check when an
// interrupted drive is offered. The first test goes all the way with the autopilot: pause, kill,
// Continue, finish. The second kills without a pause and expects no snapshot; the third plants
// snapshots in the store by hand and looks at the menu. This fixed clock makes the age of a
// snapshot the same on every run.
constexpr const char* kClock = "2026-06-01 12:00:00";

// Null while no recorder exists, as during start-up, so the waiting conditions test it before use.
DriveRecorder* Recorder() { return DriveRecorder::current.Get(); }

} // namespace

// The whole story, as a script plays it: drive, go to the background, be
// killed, start again, press Continue, finish.
TEST(DriveContinue, AKilledDriveGoesOnFromItsSnapshotAndThePickedCoinsStayPaid) {
    Constants::isCarPanelActive = true;
    sr::test::TestGameOptions o;
    o.clock = kClock;
    o.launch = {{"autoplay", "1"}, {"mode", "0"}, {"level", "1"}, {"ads-speed", "1000"}};
    sr::test::TestGame g(o);
    g.engine().GetSubsystem<AutoplayDirector>(); // made at boot once a process; this may be its second game
    Toolbox::DB()->Prefs().firstRun = false; // the privacy answer given: the record loads at the next start

    ASSERT_TRUE(g.RunUntil(
        [] {
            // Waits for both a picked coin and a passed checkpoint, so the comparisons after the
            // restart are made with real progress and not with a drive that has just begun.
            DriveRecorder* r = Recorder();
            return r && r->driving() && r->Snapshot().coinsPicked > 0 && r->Snapshot().checkpoint >= 0;
        },
        200.0))
        << "the autopilot picks up coins and passes a checkpoint";
    g.RunSeconds(1.0);
    sr::Application::NotifyPause(true);
    ASSERT_TRUE(DriveSnapshot::Stored());
    // Read before the kill, as the finished drive deletes it later. The assertion above comes
    // first because the result is dereferenced unchecked.
    const DriveSnapshot before = *DriveSnapshot::FromJson(sr::PlayerPrefs::GetString(DriveSnapshot::kKey));
    const int coinsAtPause = Toolbox::DB()->Prefs().goldCoins;
    ASSERT_FALSE(before.coinsGone.empty());

    g.Kill();
    // The restart brings a new engine, so the autoplay has to be asked for again, or nobody would
    // press Continue.
    g.engine().GetSubsystem<AutoplayDirector>();
    EXPECT_EQ(Toolbox::DB()->Prefs().goldCoins, coinsAtPause) << "the pause save holds the coins picked up";
    ASSERT_TRUE(g.RunUntil([] { return Recorder() && Recorder()->continued(); }, 60.0))
        << "the autoplay pressed Continue and the countdown handed the car back";
    EXPECT_TRUE(g.LogContains("Continue drive: an interrupted drive is offered"));
    GameplayController& gc = *Toolbox::GameplayController();
    const DriveSnapshot now = Recorder()->Snapshot();
    EXPECT_EQ(now.mode, before.mode);
    EXPECT_EQ(now.level, before.level);
    EXPECT_EQ(now.lives, before.lives);
    EXPECT_EQ(now.clock, before.clock);
    EXPECT_EQ(now.checkpoint, before.checkpoint);
    EXPECT_EQ(now.coinsPicked, before.coinsPicked);
    EXPECT_EQ(now.coinsGone, before.coinsGone) << "the coins picked up are not there to pick up again";
    // Small differences are allowed, since the car may already have moved for a few frames by the
    // time the wait ends.
    EXPECT_LT(glm::distance(gc.SpawnedBody()->position(), before.position), 0.5f);
    EXPECT_LT(glm::distance(gc.SpawnedBody()->velocity(), before.velocity), 1.f) << "it goes on at its old speed";

    auto* director = g.engine().FindSubsystem<AutoplayDirector>();
    ASSERT_TRUE(g.RunUntil([&] { return director->done(); }, 300.0));
    ASSERT_EQ(director->results().size(), 1u);
    EXPECT_TRUE(director->results().front().finished);
    EXPECT_TRUE(g.LogContains("the drive was continued")) << "the report line says so";
    EXPECT_EQ(g.LogCount("LevelNumber= "), 1) << "the level is paid once";
    EXPECT_FALSE(DriveSnapshot::Stored()) << "a finished drive leaves nothing to continue";
}

TEST(DriveContinue, ADriveKilledBeforeAnyPauseLeavesNothingToContinueAndTheStoreIntact) {
    coretest::Drive d;
    d.prefs().firstRun = false;
    d.prefs().GoldCoins(345);
    // The coins are saved before the drive starts, so the 345 expected at the end come from the
    // store and not from any save made while driving.
    Toolbox::DB()->SavePrefs();
    sr::PlayerPrefs::Save();
    HUDListner::gasInput = 1.f;
    d.Seconds(8.0);
    d.game().Kill();
    EXPECT_FALSE(DriveSnapshot::Stored());
    EXPECT_FALSE(DriveSnapshot::LoadFresh().has_value());
    EXPECT_EQ(d.prefs().goldCoins, 345);
}

TEST(DriveContinue, OnlyAFreshSnapshotOfALevelThatExistsIsOfferedAndAnyOtherIsDeleted) {
    struct Case {
        const char* what;
        std::string stored;
        bool offered;
    };
    DriveSnapshot fresh;
    sr::LocalDateTime::Parse("2026-06-01 08:00:00", fresh.savedAt);
    DriveSnapshot old = fresh;
    // From 11:00 the day before to the test's 12:00 is 25 hours, one more than a day; the fresh
    // one, saved at 08:00, is 4 hours old.
    sr::LocalDateTime::Parse("2026-05-31 11:00:00", old.savedAt);
    DriveSnapshot gone = fresh;
    gone.level = 999;
    const Case cases[] = {
        {"four hours old", fresh.ToJson(), true},
        {"25 hours old", old.ToJson(), false},
        {"of a level that no longer exists", gone.ToJson(), false},
        {"damaged", fresh.ToJson().substr(0, 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sr::test::TestGameOptions o;
        o.clock = kClock;
        o.launch = {{"consent-geo", "other"}}; // no consent form over the menu
        sr::test::TestGame g(o);
        Toolbox::DB()->Prefs().firstRun = false;
        Toolbox::DB()->SavePrefs();
        // Written straight under the key and saved before the kill, so that the next start finds
        // it as if an earlier drive had left it.
        sr::PlayerPrefs::SetString(DriveSnapshot::kKey, c.stored);
        sr::PlayerPrefs::Save();
        g.Kill();
        {
            // The start-up scene hands over to the menu.
            ASSERT_TRUE(g.RunUntil([&] { return g.engine().ActiveScene().buildIndex == Constants::sceneIndex_Menu; }, 30.0));
            // Gives the menu a few frames to put up its offer, or to drop a snapshot it doesn't
            // accept.
            g.RunFrames(3);
            EXPECT_EQ(g.Find("ContinueDrive") != nullptr, c.offered);
            EXPECT_EQ(DriveSnapshot::Stored(), c.offered);
            if (c.offered) {
                EXPECT_TRUE(g.Tap("ContinueDrive/Panel/NoThanks"));
                EXPECT_FALSE(DriveSnapshot::Stored()) << "declining deletes it";
                EXPECT_EQ(g.Find("ContinueDrive"), nullptr);
            }
        }
    }
}
