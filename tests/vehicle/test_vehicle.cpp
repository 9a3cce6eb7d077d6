// The car as a player feels it: it reaches its top speed and no more, brakes
// in a distance that grows with speed, turns the way it is steered, stays on a
// steep ramp, flies off the test kicker and lands upright on the landing ramp,
// feels the nitrous, stands still while kinematic, and replays bit for bit.
// The autopilot drives the whole test course; every vehicle template drives.
#include "tests/vehicle/VehicleTestKit.hpp"

#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/DrivingLine.hpp"

#include <cmath>
#include <cstring>

namespace sr::test {
namespace {

// The suites EveryVehicle and AutopilotLap both take their parameter from this list, so a name
// added here runs through all of their tests. The merge test of the looks counts the templates
// itself, 0 to 4, and does not follow this list.
const char* const kVehicles[] = {"Vehicle_0", "Vehicle_1", "Vehicle_2", "Vehicle_3", "Vehicle_4"};

// Heading in degrees, 0 along +Z and growing towards +X: a forward of (1, 0, 0) gives 90, (-1, 0,
// 0) gives -90. The result jumps between 180 and -180, so subtracting two headings, as the yaw
// lock test does, only works while the car stays clear of facing backwards.
float Yaw(const Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// ------------------------------------------------------------------ every vehicle

class EveryVehicle : public VehicleFixture, public ::testing::WithParamInterface<const char*> {};

// Drives straight at full gas and looks at two speeds: the peak over the whole run, which must not
// pass the limit, and the speed at the end, which must have come close to it. Sampling only the
// end would miss an overshoot on the way.
TEST_P(EveryVehicle, ReachesItsTopSpeedOnFlatGroundAndNoMore) {
    FlatGround(3200.f);
    CarController* car = Spawn(GetParam(), Vec3(0.f, 0.3f, 0.f));
    ASSERT_TRUE(car);
    Seconds(1.f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    car->input.gas = 1.f;
    float top = 0.f;
    // Ends after 36 s or at 3100 m, whichever comes first, so a fast car does not reach the end of
    // the 3200 m ground while it is still being measured.
    for (int i = 0; i < int(36.f / kStep) && car->transform().position().z < 3100.f; ++i) {
        Steps(1);
        top = std::max(top, car->forwardSpeed);
    }
    EXPECT_LE(top, car->maxspeed + 0.5f) << GetParam();
    EXPECT_GE(car->forwardSpeed, car->maxspeed - 4.f) << GetParam();
    EXPECT_GT(car->transform().up().y, 0.99f) << GetParam();
    // With no steering the car must hold its line: a metre of drift over the whole run is the
    // limit.
    EXPECT_NEAR(car->transform().position().x, 0.f, 1.f) << GetParam();
}

TEST_P(EveryVehicle, TemplateHasFourWheelsABodyAndStandsOnThem) {
    FlatGround(100.f);
    CarController* car = Spawn(GetParam(), Vec3(0.f, 0.5f, 0.f));
    ASSERT_TRUE(car);
    ASSERT_TRUE(car->rigidbody());
    EXPECT_EQ(car->wheels().size(), 4u);
    EXPECT_FALSE(car->gameObject().GetComponentsInChildren<BoxCollider>().empty());
    // Stops the test if the child is absent, because the name is looked up by other code too.
    ASSERT_TRUE(car->gameObject().FindChild("Model")) << "the body model the flip effects swap out";
    Seconds(2.f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    EXPECT_LT(car->speed, 0.2f);
    // Resting on its wheels, not its body: the body box is clear of the ground.
    const float y = car->transform().position().y;
    EXPECT_GT(y, -0.2f);
    for (const auto& h : car->wheels()) {
        Vec3 p{0.f};
        Quat q{1.f, 0.f, 0.f, 0.f};
        h->GetWorldPose(p, q);
        // On ground at height 0 a standing wheel has its centre one radius up. A wheel sunk in or
        // hanging free by more than 5 cm fails.
        EXPECT_NEAR(p.y, h->radius, 0.05f) << GetParam() << " wheel " << h->gameObject().name;
    }
}

// The wheel models are drawn where the wheels are: turned by the steering and
// the roll, on the body, also when a part above them is scaled or moved, and
// in a headless frame asked for a picture.
TEST_P(EveryVehicle, WheelModelsAreDrawnAtTheWheels) {
    // Gas and steering are held for the whole test, so the wheels are both rolled and turned when
    // they are compared. Each later check changes one thing above the wheels, or the way frames
    // are drawn, and compares again.
    FlatGround(300.f);
    CarController* car = Spawn(GetParam(), Vec3(0.f, 0.5f, 0.f));
    ASSERT_TRUE(car);
    car->input.gas = 1.f;
    car->input.steer = 0.6f;
    Seconds(1.5f);
    // As a drawn frame ends.
    auto check = [&](const char* what) {
        // Rendering comes before the comparison, as the models are looked at in the state a
        // finished frame leaves them in.
        engine.Render();
        for (const auto& h : car->wheels()) {
            SCOPED_TRACE(std::string(what) + " " + h->gameObject().name);
            const GameObject* model = h->gameObject().FindChild("Model");
            ASSERT_TRUE(model);
            Vec3 p{0.f};
            Quat q{1.f, 0.f, 0.f, 0.f};
            h->GetWorldPose(p, q);
            EXPECT_LT(glm::distance(model->transform().position(), p), 1e-4f);
            // The inverse of one rotation times the other is the turn that separates them, so its
            // angle is a single error in degrees, whichever axis it is about.
            EXPECT_LT(glm::degrees(glm::angle(glm::inverse(q) * model->transform().rotation())), 0.05f);
        }
    };
    check("driving and steering");
    // The object above the first wheel, not the wheel itself, is what gets scaled and moved below.
    // The models must then still match the poses that the physics reports.
    GameObject* wheels = car->wheels().front()->gameObject().parent();
    ASSERT_TRUE(wheels);
    // The scale is uneven on purpose of the check: a stretch in height alone would shift a model
    // that simply inherited it.
    wheels->transform().localScale = Vec3(1.f, 1.25f, 1.f);
    Steps(1);
    check("under a scaled part");
    wheels->transform().localScale = Vec3(1.f);
    Steps(1);
    check("scaled back");
    wheels->transform().localPosition += Vec3(0.f, 0.05f, 0.1f);
    wheels->transform().localRotation = QuatFromEuler(Vec3(0.f, 2.f, 0.f)) * wheels->transform().localRotation;
    Steps(1);
    check("a part above them moved");
    // Half a second of frames passes before one picture is asked for, so models left behind during
    // those frames would show up as a mismatch in the check.
    Renderer::Get()->SetSkipsUnusedPlans(true);
    Seconds(0.5f);
    Renderer::Get()->RequestPlan();
    Steps(1);
    check("headless, a picture asked for");
}

// Every test of the suite runs once for each name, with a fresh fixture each time.
INSTANTIATE_TEST_SUITE_P(Templates, EveryVehicle, ::testing::ValuesIn(kVehicles));

// The wheels are drawn where the last step left them, even when the car is
// moved (a respawn, say) between the step and the first look at the wheels.
TEST_F(VehicleFixture, WheelPosesStayTheSteppedOnesWhenTheCarIsMovedBeforeTheyAreRead) {
    // The order matters here: step, move the car, and only then read the wheels. Reading a pose
    // earlier would leave nothing to prove, as the point is what the first read after the move
    // returns.
    FlatGround(200.f);
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
    ASSERT_TRUE(car);
    Seconds(1.f);
    car->input.gas = 1.f;
    Seconds(1.f);
    // One fixed step on its own: nothing has read the wheels since.
    car->FixedUpdate();
    // The car's own update and the physics step are called by hand instead of through Steps, which
    // keeps anything else of a frame from running in between.
    PhysicsWorld::Current()->FixedStep(kStep);
    const Vec3 stepped = car->rigidbody()->position();
    const Vec3 away(40.f, 0.f, 0.f);
    car->transform().SetPosition(stepped + away);
    Physics::SyncTransforms();
    // Guards the loop below: had the move not reached the body, the wheels would be near the old
    // place for the wrong reason.
    ASSERT_GT(glm::distance(car->rigidbody()->worldCenterOfMass(), stepped), 30.f) << "the body was moved";
    for (const auto& h : car->wheels()) {
        Vec3 p{0.f};
        Quat q{1.f, 0.f, 0.f, 0.f};
        h->GetWorldPose(p, q);
        // The car was moved 40 m, so a pose worked out from its new place would miss this 3 m
        // limit by far.
        EXPECT_LT(glm::distance(p, stepped), 3.f) << h->gameObject().name;
    }
    // After the next step they are where the car now is.
    Steps(1);
    for (const auto& h : car->wheels()) {
        Vec3 p{0.f};
        Quat q{1.f, 0.f, 0.f, 0.f};
        h->GetWorldPose(p, q);
        // The car also travels during that step, and the limit of 4 m has to cover this as well as
        // the distance from the car's origin to a wheel.
        EXPECT_LT(glm::distance(p, stepped + away), 4.f) << h->gameObject().name;
    }
}

// ------------------------------------------------------------------ brakes and steering

TEST_F(VehicleFixture, BrakingDistanceGrowsWithSpeed) {
    // Each speed gets a new car at the same spot, and its distance is compared with fixed limits
    // and with the distance of the speed before.
    FlatGround(1500.f);
    float previous = 0.f;
    for (float kmh : {50.f, 100.f, 150.f}) {
        CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
        Seconds(0.5f);
        ASSERT_TRUE(DriveUpTo(car, kmh)) << kmh;
        const float z0 = car->transform().position().z;
        car->input.brake = 1.f;
        // The measurement ends just above standstill because a brake that stays held then drives
        // the car backwards, as the reversing test shows.
        ASSERT_TRUE(Until([&] { return car->speed < 1.f; }, 20.f)) << kmh;
        const float distance = car->transform().position().z - z0;
        const float v = kmh / 3.6f;
        // Firm brakes: better than 5 m/s², but no better than the tyres allow.
        EXPECT_LT(distance, v * v / (2.f * 5.f)) << kmh;
        // Stopping from v at a steady deceleration a takes v²/(2a). At 100 km/h v is 27.8 m/s, so
        // the distance must lie between 15.4 m (25 m/s²) and 77.2 m (5 m/s²).
        EXPECT_GT(distance, v * v / (2.f * 25.f)) << kmh;
        // In the first round previous is 0, so this only asks for a positive distance. By the
        // square law the distance grows 4 times from 50 to 100 km/h and 2.25 times from 100 to
        // 150, so a factor of 1.5 leaves room for both.
        EXPECT_GT(distance, previous * 1.5f) << kmh;
        previous = distance;
        EXPECT_NEAR(car->transform().position().x, 0.f, 0.5f) << "brakes pull straight, " << kmh;
        // The old car has to be gone before the next round spawns one at the same place.
        Destroy(&car->gameObject());
        Steps(1);
    }
}

TEST_F(VehicleFixture, SteeringTurnsTheWayItIsSteered) {
    // Multiplying by steer folds both directions into one check: a left turn to -30 degrees times
    // -1 gives 30, while a turn the wrong way comes out negative and fails.
    FlatGround(600.f, 400.f);
    for (float steer : {1.f, -1.f}) {
        CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
        Seconds(0.5f);
        ASSERT_TRUE(DriveUpTo(car, 50.f));
        car->input.gas = 0.4f;
        car->input.steer = steer;
        Seconds(1.5f);
        const float yaw = Yaw(car->transform());
        const float x = car->transform().position().x;
        // Right (+1) turns towards +X, left towards -X.
        EXPECT_GT(yaw * steer, 20.f) << steer;
        EXPECT_GT(x * steer, 1.f) << steer;
        EXPECT_GT(car->transform().up().y, 0.95f) << "no roll-over at 50 km/h, steer " << steer;
        Destroy(&car->gameObject());
        Steps(1);
    }
}

TEST_F(VehicleFixture, BrakeHeldAtAStandstillReverses) {
    FlatGround(200.f);
    // Starts 100 m along the ground to have room behind it for backing up.
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 100.f));
    Seconds(0.5f);
    car->input.brake = 1.f;
    Seconds(3.f);
    EXPECT_LT(car->forwardSpeed, -10.f);
    // reverseSpeed is a positive amount while forwardSpeed is negative when backing, hence the
    // sign. A limit of 30 would allow down to -31.
    EXPECT_GE(car->forwardSpeed, -car->reverseSpeed - 1.f);
}

// ------------------------------------------------------------------ ramps and jumps

TEST_F(VehicleFixture, StaysOnATwentyDegreeRampAndClimbsIt) {
    Course(R"({
        "start": {"position": [0, 0, 0]},
        "pieces": [
            {"id": "run", "kind": "straight", "length": 150},
            {"id": "ramp", "kind": "rampUp", "length": 60, "angle": 20},
            {"id": "top", "kind": "straight", "length": 100}
        ],
        "finish": {"piece": "top", "along": 90},
        "spawns": {"CarSpawnLevel": {"piece": "run", "along": 5}}
    })");
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 5.f));
    Seconds(0.5f);
    ASSERT_TRUE(DriveUpTo(car, 90.f));
    car->input.gas = 1.f;
    int onRamp = 0, touching = 0;
    ASSERT_TRUE(Until(
        [&] {
            const Collider* ground = car->GroundCollider();
            const float z = car->transform().position().z;
            // The run is 150 m long, so the ramp starts at z = 150. Counting only between 160 and
            // 200 leaves out the joints at its foot and top, where wheels may lift for a moment.
            if (z > 160.f && z < 200.f) {
                ++onRamp;
                // Three wheels are enough, but they must be on the ramp piece. Its object is named
                // after its place in the course, counted from 0, and its id.
                touching += car->GroundedWheels() >= 3 && ground && ground->gameObject().name == "01_ramp";
            }
            return z > 240.f;
        },
        20.f));
    // Makes sure the window was really sampled, which also keeps the division below from being by
    // zero.
    ASSERT_GT(onRamp, 10);
    EXPECT_GE(float(touching) / float(onRamp), 0.95f) << "wheels left the ramp";
    // A slope of 60 m at 20 degrees rises at least 60 · sin 20° = 20.5 m, so a car above 20 m has
    // come all the way up.
    EXPECT_GT(car->transform().position().y, 20.f);
    EXPECT_GT(car->transform().up().y, 0.95f);
}

// Off the test kicker at the driving line's speed: the car lands on the landing
// ramp on its wheels and stays upright.
TEST_F(VehicleFixture, TestKickerJumpLandsUprightOnTheLandingRamp) {
    // The course is built for its colliders and driving line, while the template loaded next gives
    // the places and speeds of its pieces. Both must name the same course.
    GameObject* course = GameObject::Create("Course");
    auto* builder = course->AddComponent<CourseBuilder>();
    builder->course = "Levels/TestTrack";
    ASSERT_TRUE(builder->Build());
    auto t = CourseTemplate::Load("Levels/TestTrack");
    ASSERT_TRUE(t);
    const int crest = t->FindPiece("crest");
    const int kicker = t->FindPiece("kicker");
    ASSERT_GE(crest, 0);
    Vec3 pos{0.f};
    Quat rot{1.f, 0.f, 0.f, 0.f};
    // Gives the place and rotation 2 m along the crest piece, from which the car's start and the
    // direction of its first velocity are taken.
    t->Place(CourseAnchor{crest, 2.f, Vec3(0.f), Vec3(0.f), 0.f}, pos, rot, true);
    CarController* car = Spawn("Vehicle_0", pos + Vec3(0.f, 0.3f, 0.f), Yaw(course->transform()));
    auto* pilot = car->gameObject().AddComponent<Autopilot>();
    // The pilot gets its line directly from the builder, so it steers for the kicker from where
    // the car is put down.
    pilot->line = Handle<DrivingLine>(builder->drivingLine());
    const float lineSpeed = t->pieces[size_t(kicker)].speed;
    // The car starts at the speed the course states for the kicker, in km/h, turned into m/s along
    // the direction of the crest. It need not build up speed on the short way there.
    car->rigidbody()->SetVelocity(rot * Vec3(0.f, 0.f, lineSpeed / 3.6f));

    // Settled on the crest first; then the flight off the kicker.
    ASSERT_TRUE(Until([&] { return car->GroundedWheels() == 4; }, 2.f));
    bool flew = false;
    int airborne = 0;
    std::string landedOn;
    float upAtLanding = 0.f;
    ASSERT_TRUE(Until(
        [&] {
            const int grounded = car->GroundedWheels();
            // Counts steps in a row without a wheel on the ground, and starts over at any touch.
            // Only more than 10 in a row count as the flight, so a short hop on the way cannot be
            // taken for it.
            if (grounded == 0) ++airborne;
            else airborne = 0;
            if (airborne > 10) flew = true;
            // flew stays set once reached, so the first touch after the flight is the landing. Its
            // surface and tilt are kept here, before the car settles and hides a bad landing.
            if (flew && grounded > 0) {
                const Collider* c = car->GroundCollider();
                landedOn = c ? c->gameObject().name : "(nothing)";
                upAtLanding = car->transform().up().y;
                return true;
            }
            return false;
        },
        12.f))
        << "never flew and landed";
    EXPECT_EQ(landedOn, "05_landing");
    EXPECT_GT(upAtLanding, 0.85f);
    Seconds(1.5f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    EXPECT_GT(car->transform().up().y, 0.95f);
    // Upright is not enough: the car must also still be rolling on, not stuck after the impact.
    EXPECT_GT(car->forwardSpeed, 30.f);
}

// ------------------------------------------------------------------ trigger zones

class Touches : public Component {
public:
    // Sits on both the zone and the car, since each side of a trigger pair gets its own callbacks.
    // Separate counters show if one side misses an event or gets it twice.
    int enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

class CarThroughZone : public VehicleFixture, public ::testing::WithParamInterface<float> {};

// The parameter is the speed in km/h. The fast case is the hard one, as the car passes a zone only
// 0.3 m thick in very few steps.
TEST_P(CarThroughZone, EnterStayAndExitOncePerCrossing) {
    const float kmh = GetParam();
    FlatGround(1200.f);
    GameObject* zone = GameObject::Create("Zone");
    zone->transform().localPosition = Vec3(0.f, 1.5f, 30.f);
    zone->tag = "Checkpoint";
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize(Vec3(14.f, 3.f, 0.3f));
    box->SetTrigger(true);
    auto* zoneSide = zone->AddComponent<Touches>();
    CarController* car = Spawn("Vehicle_4", Vec3(0.f, 0.3f, 0.f));
    auto* carSide = car->gameObject().AddComponent<Touches>();
    Seconds(0.5f);
    // The car is set to its speed and then coasts without gas, so it arrives somewhat slower. That
    // is why the speed at the zone is measured and used below.
    car->rigidbody()->SetVelocity(Vec3(0.f, 0.f, kmh / 3.6f));
    float crossing = 0.f; // km/h as it meets the zone
    ASSERT_TRUE(Until(
        [&] {
            // Zero means not yet taken, so the speed is stored once, on the first look after the
            // zone was entered.
            if (zoneSide->enters == 1 && crossing == 0.f) crossing = car->speed;
            return car->transform().position().z > 45.f;
        },
        30.f));
    // Leaves time for a late exit or a false second enter to be counted.
    Seconds(0.5f);
    for (const Touches* t : {zoneSide, carSide}) {
        EXPECT_EQ(t->enters, 1) << kmh;
        EXPECT_EQ(t->exits, 1) << kmh;
        EXPECT_GE(t->stays, 1) << kmh;
    }
    // Stay comes every step the 4.5 m car overlaps the zone.
    EXPECT_NEAR(crossing, kmh, kmh * 0.15f);
    // Car and zone overlap for 4.5 + 0.3 = 4.8 m of travel. At 300 km/h, or 83.3 m/s, that is
    // about 0.058 s, at 50 km/h about 0.35 s, and dividing by the step gives the expected number
    // of stays, give or take two.
    EXPECT_NEAR(float(zoneSide->stays), (4.5f + 0.3f) / (crossing / 3.6f) / kStep, 2.f) << kmh;
}

INSTANTIATE_TEST_SUITE_P(Speeds, CarThroughZone, ::testing::Values(50.f, 300.f));

// ------------------------------------------------------------------ nitrous and inputs

TEST_F(VehicleFixture, NitrousIsUsedWhileBoostingRegainedAfterAndFelt) {
    // Two equal cars drive side by side, 20 m apart, and differ only in the boost input, so the
    // gap in speed comes from the nitrous alone.
    FlatGround(2000.f);
    CarController* plain = Spawn("Vehicle_0", Vec3(-10.f, 0.3f, 0.f));
    CarController* boosted = Spawn("Vehicle_0", Vec3(10.f, 0.3f, 0.f));
    Seconds(0.5f);
    for (CarController* c : {plain, boosted}) c->input.gas = 1.f;
    boosted->input.boost = 1.f;
    Seconds(2.f);
    EXPECT_NEAR(boosted->nitrous, 100.f - 2.f * boosted->nitrousConsumption, 1.f);
    EXPECT_EQ(plain->nitrous, 100.f);
    EXPECT_GT(boosted->forwardSpeed, plain->forwardSpeed + 15.f) << "the boost is felt";
    Seconds(3.f); // runs dry at 4 s
    // Boost is still held a second after the tank ran dry, and the amount is exactly 0: it neither
    // goes below nor refills while the input is down.
    EXPECT_EQ(boosted->nitrous, 0.f);
    EXPECT_FALSE(boosted->boosting);
    boosted->input.boost = 0.f;
    Seconds(2.f);
    // The tank was empty at the release, so after 2 s it holds just what was regained in that
    // time.
    EXPECT_NEAR(boosted->nitrous, 2.f * boosted->nitrousRegeneration, 1.f);
}

TEST_F(VehicleFixture, BoostRaisesTheTopSpeed) {
    FlatGround(3200.f);
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
    Seconds(0.5f);
    ASSERT_TRUE(DriveUpTo(car, car->maxspeed - 3.f, 30.f));
    car->input.gas = 1.f;
    // Refilled by hand so that the 3.5 s of boost below start from a full tank, which lasts 4 s.
    car->nitrous = 100.f;
    car->input.boost = 1.f;
    Seconds(3.5f);
    EXPECT_GT(car->forwardSpeed, car->maxspeed + 15.f);
    // Nitrous raises the limit by nitrousMaxSpeed and does not remove it. The lower bound above
    // shows that the raised limit is really used.
    EXPECT_LE(car->forwardSpeed, car->maxspeed + car->nitrousMaxSpeed + 1.f);
}

TEST_F(VehicleFixture, SharedInputDrivesTheCarAndTheReadOutsComeBack) {
    FlatGround(400.f);
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
    // From here the car takes its input from the static sharedInput instead of its own input
    // member, and the static read-outs must match the car's own values.
    car->useSharedInput = true;
    CarController::sharedInput.gas = 1.f;
    CarController::sharedInput.boost = 1.f;
    Seconds(2.f);
    EXPECT_GT(car->forwardSpeed, 40.f);
    EXPECT_FLOAT_EQ(CarController::sharedSpeed, car->speed);
    EXPECT_FLOAT_EQ(CarController::sharedNitrous, car->nitrous);
    EXPECT_LT(car->nitrous, 100.f);
    // The HUD's handbrake writes 10; any positive value pulls it.
    CarController::sharedInput = CarInput{};
    // Gas and boost were cleared with the reset, so the handbrake alone has to stop the car from
    // over 40 km/h.
    CarController::sharedInput.handbrake = 10.f;
    Seconds(3.f);
    EXPECT_LT(car->speed, 2.f);
}

// ------------------------------------------------------------------ kinematic switch and locks

TEST_F(VehicleFixture, KinematicSwitchHoldsTheCarStillThenItDrivesOn) {
    FlatGround(400.f);
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
    Seconds(0.5f);
    ASSERT_TRUE(DriveUpTo(car, 50.f));
    // Gas stays down through the whole hold, so the car stands still because of the switch and not
    // for want of drive.
    car->input.gas = 1.f;
    Rigidbody* rb = car->rigidbody();
    rb->SetKinematic(true);
    // The reference position is taken a step after the switch. From then on it must not change at
    // all, which is why the comparison below is exact.
    Steps(1);
    const Vec3 held = car->transform().position();
    Seconds(2.f);
    EXPECT_EQ(car->transform().position(), held);
    // A respawn moves it while held; it stays where it was put.
    car->transform().SetPosition(Vec3(0.f, 1.f, 50.f));
    car->transform().SetRotation(QuatFromEuler(Vec3(0.f, 0.f, 0.f)));
    Seconds(1.f);
    EXPECT_EQ(car->transform().position(), Vec3(0.f, 1.f, 50.f));
    // Let go at a height of 1 m, the car must fall onto its wheels and, with the gas still held,
    // drive on from z = 50.
    rb->SetKinematic(false);
    rb->SetConstraints(RigidbodyConstraints::None);
    Seconds(2.f);
    EXPECT_GT(car->transform().position().z, 55.f);
    EXPECT_EQ(car->GroundedWheels(), 4);
}

// The same steering is held with the lock and then without it. The turn in the second half shows
// that the lock, and not a lack of steering, kept the heading in the first.
TEST_F(VehicleFixture, YawLockKeepsTheCarFromTurning) {
    FlatGround(600.f, 400.f);
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
    Seconds(0.5f);
    ASSERT_TRUE(DriveUpTo(car, 60.f));
    car->rigidbody()->SetConstraints(RigidbodyConstraints::FreezeRotationY);
    const float yaw = Yaw(car->transform());
    car->input.gas = 0.5f;
    car->input.steer = 1.f;
    Seconds(1.f);
    EXPECT_NEAR(Yaw(car->transform()), yaw, 0.01f);
    car->rigidbody()->SetConstraints(RigidbodyConstraints::None);
    Seconds(1.f);
    EXPECT_GT(Yaw(car->transform()) - yaw, 10.f);
}

// ------------------------------------------------------------------ the test course

struct DriveResult {
    // What one drive over the course came to. The defaults describe a drive that never started,
    // and are what the caller gets if the spawn point is not found.
    bool finished = false;
    int fails = 0;
    int checkpoints = 0;
    float seconds = 0.f;
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Builds the course, puts the vehicle on its spawn point and lets the autopilot drive until the
// level is completed or failed, or the time is up. It uses EXPECT throughout because the ASSERT
// macros return without a value and cannot stand in a function that returns one.
DriveResult DriveTestTrack(Engine& engine, const char* vehicle, float maxSeconds) {
    GameObject* course = GameObject::Create("Course");
    auto* builder = course->AddComponent<CourseBuilder>();
    builder->course = "Levels/TestTrack";
    EXPECT_TRUE(builder->Build());
    GameObject* spawn = GameObject::Find("CarSpawnLevel");
    EXPECT_TRUE(spawn);
    DriveResult r;
    if (!spawn) return r;
    GameObject* o = Instantiate(Resources::Load<Prefab>(std::string("Prefabs/Vehicles/") + vehicle),
                                spawn->transform().position(), spawn->transform().rotation());
    auto* log = o->AddComponent<ZoneLog>();
    o->AddComponent<Autopilot>();
    for (int i = 0; i < int(maxSeconds / kStep); ++i) {
        // Every frame gets the same length whatever the real time is, so the drive depends only on
        // the number of frames. The replay test relies on this.
        engine.Frame(kStep);
        r.seconds += kStep;
        if (log->Count("LevelComplete") > 0 || log->Count("LevelFail") > 0) break;
    }
    // If the time ran out with neither event, finished is false and fails is 0, so callers have to
    // look at finished too.
    r.finished = log->Count("LevelComplete") > 0;
    r.fails = log->Count("LevelFail");
    r.checkpoints = log->Count("Checkpoint");
    r.position = o->transform().position();
    r.rotation = o->transform().rotation();
    return r;
}

class AutopilotLap : public VehicleFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutopilotLap, DrivesTheTestCourseToTheFinish) {
    // The drive may take up to 150 s although 60 is the limit, so a car that is merely slow still
    // reports whether it finishes and when.
    const DriveResult r = DriveTestTrack(engine, GetParam(), 150.f);
    EXPECT_LT(r.seconds, 60.f);
    EXPECT_TRUE(r.finished) << GetParam() << " stopped at " << r.position.x << ", " << r.position.y << ", " << r.position.z
                            << " after " << r.seconds << " s";
    EXPECT_EQ(r.fails, 0);
    EXPECT_EQ(r.checkpoints, 3);
}

INSTANTIATE_TEST_SUITE_P(Templates, AutopilotLap, ::testing::ValuesIn(kVehicles));

// A plain TEST, because it needs two complete setups within one test, each with its own engine, so
// that nothing carries over through the fixture.
TEST(VehicleReplay, SameDriveTwiceGivesTheSamePosesBitForBit) {
    Log::SetEcho(false);
    DriveResult runs[2];
    for (DriveResult& run : runs) {
        // The using lines make the fixture's members callable from here, and TestBody must be
        // defined since it is pure virtual in the base. The framework does not run SetUp and
        // TearDown for an object made by hand, so the loop calls them itself.
        struct Fixture : VehicleFixture {
            using VehicleFixture::engine;
            using VehicleFixture::SetUp;
            using VehicleFixture::TearDown;
            void TestBody() override {}
        } f;
        f.SetUp();
        run = DriveTestTrack(f.engine, "Vehicle_2", 25.f);
        f.TearDown();
    }
    // Compares bytes, not values: 0.0 and -0.0 are equal as floats but differ here, and even the
    // smallest rounding difference fails.
    EXPECT_EQ(std::memcmp(&runs[0].position, &runs[1].position, sizeof(Vec3)), 0)
        << runs[0].position.z << " vs " << runs[1].position.z;
    EXPECT_EQ(std::memcmp(&runs[0].rotation, &runs[1].rotation, sizeof(Quat)), 0);
    // Two cars that never moved would also match, so the run must have covered some ground.
    EXPECT_GT(runs[0].position.z, 100.f) << "it drove somewhere";
}

} // namespace
} // namespace sr::test
