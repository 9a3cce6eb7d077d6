// The vehicle's trigger zones: every tag of the entry, stay and exit tables in
// one table of cases, and the re-entry guard. Each case drives a fresh level
// and calls the vehicle's trigger handler with one tagged zone, as the physics
// world does when the car meets it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <functional>

#include "platform/physics/BoxCollider.hpp"
#include "platform/tween/Animator.hpp"
#include "platform/vehicle/ChaseCamera.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;
using coretest::DriveOptions;
using sr::RigidbodyConstraints;

namespace {

// Runs a table of trigger zones against the vehicle's trigger handler: each row names a phase and
// a tag, prepares a fresh level, hands the handler one zone and checks what changed. A second list
// holds tags that must do nothing, judged by comparing two snapshots of the game state taken
// around the call. Two further tests cover repetition: one times the guard against entering the
// same zone again, the other drives the car through a real checkpoint of the course twice. The
// table calls the handler directly, so what is checked comes from that one call and the frames a
// check runs after it.
enum class Phase { Enter, Stay, Exit };

// Neither pointer owns anything. Some zones, such as coins and cards, are gone a frame after the
// handler has met them, so checks that run frames on those rows look the zone up by name and don't
// use these pointers.
struct Zone {
    sr::GameObject* object = nullptr;
    sr::BoxCollider* box = nullptr;
};

struct Case {
    const char* name;
    Phase phase;
    const char* tag;
    // May be empty, see NoEffect; the test looks before it calls.
    std::function<void(Drive&, Zone&)> setup; // before the car meets the zone
    // Must be set in every row, since the test calls it without looking. It may run frames itself,
    // so the order of expectations and waits inside it matters.
    std::function<void(Drive&, Zone&)> check; // right after, and over the frames it needs
};

// What an effect-free zone must leave alone: the progress, the car, the time
// scale, what the HUD holds pressed, the speed read-out and the log.
struct Snapshot {
    int coins = 0;
    sr::GameObject* checkpoint = nullptr;
    RigidbodyConstraints locks = RigidbodyConstraints::None;
    float timeScale = 1.f;
    bool complete = false, fail = false, bodyShown = true;
    int lives = 0;
    sr::Transform* parent = nullptr;
    float gas = 0.f, brake = 0.f, handbrake = 0.f, steer = 0.f, nos = 0.f;
    bool speedShown = false;
    std::string speedText;
    // Only the number of lines is kept, which is enough: a handler that logs anything for an
    // effect-free tag makes the two snapshots differ.
    size_t logLines = 0;

    // The values are given by position, so their order must follow the order of the fields above.
    // A new field needs its value at the same place here.
    static Snapshot Of(Drive& d) {
        // The read-out may be missing; it then counts as hidden with an empty text, and the
        // snapshot can still be taken.
        const sr::Text* speed = d.hud()->speedVal.Get();
        return {d.prefs().goldCoins,
                d.gc().Checkpoint().Get(),
                d.body()->constraints(),
                sr::Time::timeScale(),
                d.gc().LevelComplete(),
                d.gc().LevelFail(),
                d.car()->FindChild("Model")->activeSelf(),
                d.gc().Lives(),
                d.car()->transform().parent(),
                HUDListner::gasInput,
                HUDListner::brakeInput,
                HUDListner::handbrakeInput,
                HUDListner::steerInput,
                HUDListner::nosInput,
                speed && speed->gameObject().activeInHierarchy(),
                speed ? speed->text : std::string(),
                sr::Log::Captured().size()};
    }
    // Compares every field, the floats exactly. That holds because no frame runs between the two
    // snapshots, so nothing but the handler could have changed a value.
    bool operator==(const Snapshot&) const = default;
};

sr::GameObject* FlipModel(Drive& d, int i) { return &d.car()->FindChild("FlipModels")->transform().GetChild(i)->gameObject(); }
bool BodyShown(Drive& d) { return d.car()->FindChild("Model")->activeSelf(); }
// Brings a pitch above 180 degrees into the negative range, so that a car leaning the other way
// can be compared with a signed angle: 340 becomes -20, while 15 stays 15.
float PitchOf(sr::GameObject* o) {
    const float x = o->transform().eulerAngles().x;
    return x > 180.f ? x - 360.f : x;
}

// The car held still in the air, so only the zone moves it.
void Hold(Drive& d, float pitch = 0.f) {
    // A kinematic body is not moved by gravity or forces, so over the following frames the pitch
    // that a check reads is the work of the zone.
    d.body()->SetKinematic(true);
    d.car()->transform().SetPosition(sr::Vec3(0.f, 20.f, 0.f));
    d.car()->transform().SetRotation(sr::QuatFromEuler(sr::Vec3(pitch, 0.f, 0.f)));
}

// Moving at 30 km/h, as the nitrous wants.
void Moving(Drive& d) { d.car()->GetComponent<sr::CarController>()->speed = 30.f; }

auto NoEffect() {
    return std::function<void(Drive&, Zone&)>();
}

// Rows don't depend on each other or on their order, as each gets its own level. A new tag needs
// only a new row, with a setup that puts the car in a state the zone visibly changes.
const Case kCases[] = {
    // ---------------------------------------------------------------- entry
    {"finish", Phase::Enter, "LevelComplete",
     [](Drive& d, Zone&) {
         // Both effects are switched on first; otherwise the check that finishing hides them would
         // pass without the handler doing anything.
         d.gc().WindEffect->SetActive(true);
         d.gc().ShowCoinEffect();
     },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.gc().LevelComplete());
         EXPECT_FALSE(d.gc().coinsEffect->activeSelf()) << "no coin pop-up over the finish banner";
         EXPECT_FALSE(d.gc().WindEffect->activeSelf());
     }},
    {"fall", Phase::Enter, "LevelFail",
     [](Drive& d, Zone&) { d.gc().WindEffect->SetActive(true); },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.gc().LevelFail());
         EXPECT_FALSE(d.gc().WindEffect->activeSelf());
     }},
    {"alignment, car leaning forward", Phase::Enter, "AlignmentX",
     [](Drive& d, Zone& z) {
         // The x of the quaternion is the sine of half the angle: sin(5.75 degrees) is about 0.1.
         // Its sign decides the result: with the zone tilted by 20 degrees a positive lean ends at
         // -20, and the next row's negative lean at +20.
         Hold(d, 11.5f); // rotation x = +0.1
         z.object->transform().SetEulerAngles(sr::Vec3(20.f, 0.f, 0.f));
     },
     [](Drive& d, Zone&) {
         EXPECT_FALSE(BodyShown(d));
         EXPECT_TRUE(FlipModel(d, VehicleTriggerHandler::kAlignmentModel)->activeSelf());
         // The turn is over by 1.05 s, but the body comes back later: it is looked for only after
         // another 0.5 s, at 1.55 s in all.
         d.Seconds(1.05);
         EXPECT_NEAR(PitchOf(d.car()), -20.f, 0.5f);
         d.Seconds(0.5);
         EXPECT_TRUE(BodyShown(d));
         EXPECT_FALSE(FlipModel(d, VehicleTriggerHandler::kAlignmentModel)->activeSelf());
     }},
    {"alignment, car leaning back", Phase::Enter, "AlignmentX",
     [](Drive& d, Zone& z) {
         Hold(d, -11.5f); // rotation x = -0.1
         z.object->transform().SetEulerAngles(sr::Vec3(20.f, 0.f, 0.f));
     },
     [](Drive& d, Zone&) {
         d.Seconds(1.05);
         EXPECT_NEAR(PitchOf(d.car()), 20.f, 0.5f);
     }},
    {"alignment down", Phase::Enter, "AlignmentXDown", [](Drive& d, Zone&) { Hold(d); },
     [](Drive& d, Zone&) {
         d.Seconds(1.05);
         // The row gives the zone no tilt of its own, unlike the two rows above, so the 15 degrees
         // are not taken from an angle set here.
         EXPECT_NEAR(PitchOf(d.car()), 15.f, 0.5f);
     }},
    {"slow motion", Phase::Enter, "CinematicCameraSwitch", NoEffect(),
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.game().LogContains("<color=green> LOG -> </color>CINEMATIC EFFECT"));
         EXPECT_TRUE(d.gc().cameraController->cinematic());
         EXPECT_FLOAT_EQ(sr::Time::timeScale(), 0.4f);
         EXPECT_FALSE(d.car()->GetComponent<sr::CarController>()->engineSound);
         // One of the three sounds plays, and the row doesn't care which: the sum is 1 whichever
         // was picked, and 2 or more if several played.
         EXPECT_EQ(Drive::OneShots("Audio/whoosh") + Drive::OneShots("Audio/checkpoint") +
                       Drive::OneShots("Audio/nitrous"),
                   1);
         d.Seconds(3.4); // 1.36 s of game time
         EXPECT_TRUE(d.gc().cameraController->cinematic());
         // Now 3.6 s of the clock have passed, at 0.4 that is 1.44 s of game time. The two checks
         // together place the end of the view between 1.36 s and 1.44 s.
         d.Seconds(0.2);
         EXPECT_FALSE(d.gc().cameraController->cinematic());
         EXPECT_FLOAT_EQ(sr::Time::timeScale(), 1.f);
     }},
    {"car stop before a mode was chosen", Phase::Enter, "CarStop", NoEffect(),
     [](Drive& d, Zone& z) {
         EXPECT_EQ(d.gc().Checkpoint().Get(), nullptr);
         EXPECT_TRUE(z.object->activeSelf());
     }},
    {"car stop in a chosen mode", Phase::Enter, "CarStop", [](Drive&, Zone&) { Constantss::ModeNo = 1; },
     [](Drive& d, Zone& z) {
         EXPECT_EQ(d.gc().Checkpoint().Get(), z.object);
         EXPECT_FALSE(z.object->activeSelf());
     }},
    {"checkpoint", Phase::Enter, "Checkpoint", NoEffect(),
     [](Drive& d, Zone& z) {
         EXPECT_EQ(Drive::OneShots("Audio/checkpoint"), 1);
         EXPECT_EQ(d.gc().Checkpoint().Get(), z.object);
         // The zone object itself stays, as it is now the stored checkpoint; only its box is
         // switched off.
         EXPECT_FALSE(z.box->enabled()) << "a checkpoint fires once";
         EXPECT_TRUE(d.hud()->checkPointImage->activeSelf());
         EXPECT_TRUE(d.hud()->RetryBtn->activeSelf());
         d.Seconds(0.7);
         EXPECT_TRUE(d.hud()->checkPointImage->activeSelf()) << "up for 0.8 s";
         // The sum is 0.85 s, just past the 0.8 s, so the image is caught on both sides of its
         // end.
         d.Seconds(0.15);
         EXPECT_FALSE(d.hud()->checkPointImage->activeSelf());
     }},
    {"coin", Phase::Enter, "Coin", [](Drive& d, Zone&) { d.prefs().goldCoins = 100; },
     [](Drive& d, Zone&) {
         EXPECT_EQ(d.prefs().goldCoins, 110);
         EXPECT_TRUE(d.gc().coinsEffect->activeSelf());
         d.game().RunFrames(1);
         // Looked up by name after a frame has run, because the zone's pointer may no longer be
         // valid.
         EXPECT_EQ(d.Place("Zone"), nullptr) << "the coin goes";
         d.Seconds(1.5);
         EXPECT_FALSE(d.gc().coinsEffect->activeSelf()) << "the +10 shows for a moment";
     }},
    {"coin on a full purse", Phase::Enter, "Coin", [](Drive& d, Zone&) { d.prefs().goldCoins = INT32_MAX; },
     [](Drive& d, Zone&) { EXPECT_EQ(d.prefs().goldCoins, INT32_MAX) << "the balance stops at the top"; }},
    {"game coins", Phase::Enter, "GameCoins", [](Drive& d, Zone&) { d.prefs().goldCoins = 100; },
     [](Drive& d, Zone&) {
         EXPECT_EQ(d.prefs().goldCoins, 105);
         EXPECT_TRUE(d.hud()->CoinEffectImage->activeSelf());
         EXPECT_NE(d.game().Find("CoinsEffect"), nullptr) << "the coin effect screen";
         EXPECT_FALSE(d.game().LogContains("missing resource"));
         d.game().RunFrames(1);
         EXPECT_EQ(d.Place("Zone"), nullptr);
         d.Seconds(1.5);
         EXPECT_FALSE(d.hud()->CoinEffectImage->activeSelf()) << "+ COINS shows for a moment";
         EXPECT_EQ(d.game().Find("CoinsEffect"), nullptr);
     }},
    {"playing card", Phase::Enter, "card2",
     [](Drive&, Zone&) {
         // The animator starts disabled, so finding it enabled afterwards shows that the card zone
         // started it.
         sr::GameObject::Create("PlayingCardAnimation2")->AddComponent<sr::Animator>()->SetEnabled(false);
     },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(sr::GameObject::Find("PlayingCardAnimation2")->GetComponent<sr::Animator>()->enabled());
         d.game().RunFrames(1);
         EXPECT_EQ(d.Place("Zone"), nullptr);
     }},
    {"onto a moving ramp", Phase::Enter, "RampIn",
     [](Drive& d, Zone& z) { z.object->transform().SetParent(&d.Place("Floor")->transform()); },
     [](Drive& d, Zone&) { EXPECT_EQ(d.car()->transform().parent(), &d.Place("Floor")->transform()); }},
    {"boost", Phase::Enter, "Boost", [](Drive& d, Zone&) { Moving(d); },
     [](Drive& d, Zone&) {
         EXPECT_EQ(d.game().LogCount("Boost"), 1);
         EXPECT_EQ(HUDListner::nosInput, 1.f);
     }},
    {"free-mode boost", Phase::Enter, "FreeModeBoost", [](Drive& d, Zone&) { Moving(d); },
     [](Drive& d, Zone&) {
         EXPECT_EQ(HUDListner::nosInput, 1.f);
         EXPECT_EQ(d.body()->constraints(), RigidbodyConstraints::FreezeRotationY);
     }},
    {"Z lock replaces another", Phase::Enter, "FreezePositionZ",
     [](Drive& d, Zone&) { d.body()->SetConstraints(RigidbodyConstraints::FreezeRotationX); },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.game().LogContains("FreezeRotitionZ"));
         EXPECT_EQ(d.body()->constraints(), RigidbodyConstraints::FreezeRotationZ);
     }},
    {"Y lock after the Z lock", Phase::Enter, "FreezeRotationY",
     [](Drive& d, Zone&) { d.body()->SetConstraints(RigidbodyConstraints::FreezeRotationZ); },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.game().LogContains("FreezeRotitionY"));
         EXPECT_EQ(d.body()->constraints(), RigidbodyConstraints::FreezeRotationY);
     }},
    {"slow motion off", Phase::Enter, "UnFreeze",
     [](Drive& d, Zone&) { d.gc().cameraController->CinematicStatus(true, 30.f); },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.gc().cameraController->cinematic()) << "the view returns after 0.5 s";
         d.Seconds(1.3); // 0.52 s of game time at 0.4
         EXPECT_FALSE(d.gc().cameraController->cinematic());
         EXPECT_FLOAT_EQ(sr::Time::timeScale(), 1.f);
     }},
    {"all locks off", Phase::Enter, "UnFreezeAll",
     [](Drive& d, Zone&) { d.body()->SetConstraints(RigidbodyConstraints::FreezeAll); },
     [](Drive& d, Zone&) { EXPECT_EQ(d.body()->constraints(), RigidbodyConstraints::None); }},
    {"block", Phase::Enter, "Block",
     [](Drive&, Zone& z) { sr::GameObject::Create("Wall", &z.object->transform())->SetActive(false); },
     [](Drive&, Zone& z) {
         EXPECT_FALSE(z.box->enabled());
         EXPECT_TRUE(z.object->FindChild("Wall")->activeSelf());
     }},
    {"roll flip", Phase::Enter, "Flip", NoEffect(),
     [](Drive& d, Zone&) {
         EXPECT_TRUE(FlipModel(d, VehicleTriggerHandler::kRollFlipModel)->activeSelf());
         EXPECT_FALSE(BodyShown(d));
         EXPECT_FALSE(d.car()->FindChild("Wheels/FL/Model")->activeSelf()) << "the wheels go with the body";
         d.Seconds(2.05);
         EXPECT_FALSE(FlipModel(d, VehicleTriggerHandler::kRollFlipModel)->activeSelf());
         EXPECT_TRUE(BodyShown(d));
         EXPECT_TRUE(d.car()->FindChild("Wheels/FL/Model")->activeSelf());
     }},
    {"vertical flip", Phase::Enter, "FlipVertical", NoEffect(),
     [](Drive& d, Zone&) {
         EXPECT_TRUE(FlipModel(d, VehicleTriggerHandler::kVerticalFlipModel)->activeSelf());
         EXPECT_FALSE(BodyShown(d));
         d.Seconds(2.05);
         EXPECT_TRUE(BodyShown(d));
     }},
    {"flip with another vehicle", Phase::Enter, "Flip", [](Drive& d, Zone&) { d.prefs().lastSelectedVehicle = 3; },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(BodyShown(d));
         EXPECT_FALSE(FlipModel(d, VehicleTriggerHandler::kRollFlipModel)->activeSelf());
     }},
    {"turn hint", Phase::Enter, "TurnLeftPointer", NoEffect(),
     [](Drive& d, Zone&) {
         EXPECT_EQ(HUDListner::brakeInput, 1.f);
         EXPECT_FLOAT_EQ(sr::Time::timeScale(), 0.1f);
         EXPECT_TRUE(d.hud()->LeftPressTutorial->activeSelf());
     }},
    // ---------------------------------------------------------------- stay
    {"push", Phase::Stay, "test",
     [](Drive& d, Zone&) {
         // High above the floor, without gravity and with its speed set to zero after two frames,
         // the car has no other source of forward speed than the zone's push.
         d.car()->transform().SetPosition(sr::Vec3(0.f, 30.f, 0.f));
         d.body()->SetUseGravity(false);
         d.game().RunFrames(2);
         d.body()->SetVelocity(sr::Vec3(0.f));
     },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.game().LogContains("test"));
         d.game().RunFrames(2); // the force acts over the next fixed step
         // A force of 500 over one step of 0.02 s adds 500 / mass * 0.02 to the speed. Half of
         // that is asked for, to leave room for losses: at a mass of 1000 the step gives 0.01, and
         // more than 0.005 passes.
         EXPECT_GT(d.body()->velocity().z, 0.5f * 500.f / d.body()->mass() * 0.02f);
     }},
    {"Y lock with its push", Phase::Stay, "FreezeRotationY",
     [](Drive& d, Zone& z) {
         d.body()->SetVelocity(sr::Vec3(0.f));
         // Turning the zone by 90 degrees tells its forward from the car's: a push along the car's
         // own forward would not show up in x.
         z.object->transform().SetEulerAngles(sr::Vec3(0.f, 90.f, 0.f)); // forward is +X
     },
     [](Drive& d, Zone&) {
         EXPECT_EQ(d.body()->constraints(), RigidbodyConstraints::FreezeRotationY);
         // Read at once, with no frame in between and no step time in the formula: the push
         // changes the speed directly by 1200 / mass, which is 1.2 at a mass of 1000.
         EXPECT_NEAR(d.body()->velocity().x, 1200.f / d.body()->mass(), 0.01f);
     }},
    // ---------------------------------------------------------------- exit
    {"off a moving ramp", Phase::Exit, "RampOut",
     [](Drive& d, Zone&) { d.car()->transform().SetParent(&d.Place("Floor")->transform()); },
     [](Drive& d, Zone&) { EXPECT_EQ(d.car()->transform().parent(), nullptr); }},
    {"boost ends", Phase::Exit, "Boost",
     [](Drive& d, Zone&) {
         Moving(d);
         // Nitrous is pressed first, so that the zeros below show a release. Leaving the zone has
         // to let go of the gas as well as the nitrous.
         d.hud()->OnPress_NOS();
     },
     [](Drive& d, Zone&) {
         EXPECT_TRUE(d.game().LogContains("Boost"));
         EXPECT_EQ(HUDListner::nosInput, 0.f);
         EXPECT_EQ(HUDListner::gasInput, 0.f);
     }},
    {"free-mode boost ends", Phase::Exit, "FreeModeBoost",
     [](Drive& d, Zone&) {
         Moving(d);
         d.hud()->OnPress_NOS();
         d.body()->SetConstraints(RigidbodyConstraints::FreezeRotationY);
     },
     [](Drive& d, Zone&) {
         EXPECT_EQ(HUDListner::nosInput, 0.f);
         EXPECT_EQ(d.body()->constraints(), RigidbodyConstraints::None);
     }},
};

// Tags with nothing to do in a phase leave everything as it was.
const std::pair<Phase, const char*> kNoEffect[] = {
    {Phase::Enter, "CameraChangeOn"}, {Phase::Enter, "CameraChangeOff"}, {Phase::Enter, "BoostPointer"},
    {Phase::Enter, "Untagged"},       {Phase::Enter, "test"},            {Phase::Stay, "Checkpoint"},
    {Phase::Stay, "Boost"},           {Phase::Exit, "Checkpoint"},       {Phase::Exit, "RampIn"},
    {Phase::Exit, "FreezeRotationY"},
};

Zone MakeZone(Drive& d, const char* tag) {
    Zone z;
    // The name matters: checks ask for "Zone" to see whether the object is gone.
    z.object = sr::GameObject::Create("Zone", &d.Place("Floor")->parent()->transform());
    z.object->tag = tag;
    // Far from the car: only the handler calls below make it meet the zone.
    z.object->transform().SetPosition(sr::Vec3(0.f, 200.f, -100.f));
    z.box = z.object->AddComponent<sr::BoxCollider>();
    z.box->SetTrigger(true);
    z.box->SetSize(sr::Vec3(12.f, 4.f, 2.f));
    return z;
}

// The handler gets the box, not the object, so the zone's box must still exist when this is
// called.
void Meet(Drive& d, Phase phase, Zone& z) {
    VehicleTriggerHandler* h = d.handler();
    switch (phase) {
    case Phase::Enter: h->OnTriggerEnter(*z.box); break;
    case Phase::Stay: h->OnTriggerStay(*z.box); break;
    case Phase::Exit: h->OnTriggerExit(*z.box); break;
    }
}

} // namespace

TEST(CoreTriggers, EveryTagOfTheEntryStayAndExitTables) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Drive d;
        // A failed assertion here ends the whole test, so the rows after it are not run; the
        // expectations inside a check let the loop go on.
        ASSERT_NE(d.handler(), nullptr);
        Zone z = MakeZone(d, c.tag);
        if (c.setup) c.setup(d, z);
        // Cleared after the setup and right before the meeting, so log checks and counts see only
        // lines written from the handler call onwards.
        sr::Log::ClearCapture();
        Meet(d, c.phase, z);
        c.check(d, z);
    }
    for (const auto& [phase, tag] : kNoEffect) {
        SCOPED_TRACE(tag);
        Drive d;
        Zone z = MakeZone(d, tag);
        // Must come before the first snapshot: a frame run between the two could change the
        // read-out by itself.
        d.game().RunFrames(1); // the read-out shows the speed
        Moving(d);             // a zone that wrongly pressed nitrous would get it
        ASSERT_NE(d.hud()->speedVal.Get(), nullptr);
        const Snapshot before = Snapshot::Of(d);
        Meet(d, phase, z);
        EXPECT_TRUE(Snapshot::Of(d) == before);
    }
}

// Counts the "Boost" log line as the sign that an entry was accepted. The guard remembers only the
// zone entered last, runs on game time and is not restarted by an entry it refuses.
TEST(CoreTriggers, TheZoneEnteredLastCannotActAgainWithinASecond) {
    Drive d;
    Hold(d); // away from the course's own zones: only these entries count
    Zone a = MakeZone(d, "Boost");
    Zone b = MakeZone(d, "Boost");
    VehicleTriggerHandler* h = d.handler();
    sr::Log::ClearCapture();

    h->OnTriggerEnter(*a.box);
    h->OnTriggerEnter(*a.box); // the same zone at once: ignored
    EXPECT_EQ(d.game().LogCount("Boost"), 1);

    h->OnTriggerEnter(*b.box); // A, B, A: each a different zone from the last
    d.Seconds(0.3);
    // Zone A was entered less than a second ago, yet it acts, because B came in between: the count
    // goes from 1 to 2 with B and to 3 here.
    h->OnTriggerEnter(*a.box);
    EXPECT_EQ(d.game().LogCount("Boost"), 3);

    d.Seconds(1.1); // the guard lets go
    h->OnTriggerEnter(*a.box);
    EXPECT_EQ(d.game().LogCount("Boost"), 4);
    EXPECT_TRUE(h->triggered);

    // A whole second, not less: the same zone 0.9 s on is still ignored.
    d.Seconds(0.9);
    h->OnTriggerEnter(*a.box);
    EXPECT_EQ(d.game().LogCount("Boost"), 4);
    d.Seconds(0.2);
    // This is 1.1 s after the last accepted entry but only 0.2 s after the refused one, so a
    // refusal must not start the second anew.
    h->OnTriggerEnter(*a.box);
    EXPECT_EQ(d.game().LogCount("Boost"), 5);

    // A second of game time: in slow motion (0.4) it lasts 2.5 s of the clock.
    d.Seconds(1.1);
    sr::Time::SetTimeScale(0.4f);
    h->OnTriggerEnter(*b.box);
    EXPECT_EQ(d.game().LogCount("Boost"), 6);
    d.Seconds(2.2); // 0.88 s of game time
    h->OnTriggerEnter(*b.box);
    EXPECT_EQ(d.game().LogCount("Boost"), 6);
    // In all 2.6 s of the clock, which at 0.4 is 1.04 s of game time, just past the guard.
    d.Seconds(0.4);
    h->OnTriggerEnter(*b.box);
    EXPECT_EQ(d.game().LogCount("Boost"), 7);
    // The time scale is shared by the whole process, so it is put back for whatever runs next.
    sr::Time::SetTimeScale(1.f);
}

TEST(CoreTriggers, ACheckpointDrivenThroughTwiceActsOnce) {
    Drive d;
    // The count is taken relative to this value, so checkpoint sounds played before the first pass
    // don't matter.
    const int checkpoints = Drive::OneShots("Audio/checkpoint");
    d.TeleportTo("Checkpoints/Checkpoint_0");
    // The car has to leave the zone, or the third move would not be a new entry.
    d.TeleportTo("CarSpawnLevel");
    d.TeleportTo("Checkpoints/Checkpoint_0");
    EXPECT_EQ(Drive::OneShots("Audio/checkpoint"), checkpoints + 1);
}
