// A rail is not a trap: a car that runs into one at a shallow angle slides
// along it and keeps most of its speed, and gas held against it never leaves
// the car stuck there. Rails that close in along a wide run-out lead a car at
// its edge onto the narrower road after it instead of into a rail end.
#include "tests/vehicle/VehicleTestKit.hpp"

#include <cctype>
#include <cmath>

#include "platform/physics/Physics.hpp"

namespace sr::test {
namespace {

constexpr const char* kRailedRoad = R"({
    "start": {"position": [0, 0, 0]},
    "defaults": {"width": 12, "rails": true},
    "pieces": [{"id": "road", "kind": "straight", "length": 600}],
    "finish": {"piece": "road", "along": 590},
    "spawns": {"CarSpawnLevel": {"piece": "road", "along": 5}},
    "failZones": {"enabled": false}
})";

struct RailHit {
    float angle; // degrees between the car and the rail
    float kmh;
};

class IntoTheRail : public VehicleFixture, public ::testing::WithParamInterface<RailHit> {};

TEST_P(IntoTheRail, SlidesAlongItAndKeepsGoing) {
    const RailHit hit = GetParam();
    Course(kRailedRoad);
    // Headed for the right rail, 3 m from it, already at speed.
    CarController* car = Spawn("Vehicle_0", Vec3(2.f, 0.35f, 40.f), hit.angle);
    Seconds(0.3f);
    const float ms = hit.kmh / 3.6f;
    car->rigidbody()->SetVelocity(car->transform().forward() * ms);
    car->input.gas = 1.f;
    const float z0 = car->transform().position().z;
    Seconds(1.5f);
    const Vec3 v = car->rigidbody()->velocity();
    const Vec3 p = car->transform().position();
    EXPECT_GT(p.z - z0, 15.f) << "it went on along the rail";
    EXPECT_GT(v.z, 0.6f * ms * std::cos(glm::radians(hit.angle))) << "most of the speed along the rail is kept";
    EXPECT_LT(p.x, 6.f) << "still on the road";
    EXPECT_GT(car->transform().up().y, 0.9f) << "on its wheels";
    // Gas held, no steering: it never stops against the rail.
    Seconds(3.f);
    EXPECT_GT(car->forwardSpeed, 30.f);
}

INSTANTIATE_TEST_SUITE_P(Angles, IntoTheRail, ::testing::Values(RailHit{20.f, 60.f}, RailHit{40.f, 60.f}));

// A car at rest on open ground with a wall just out of its feelers' reach.
// Then its body changes, or the wall (a kinematic body) moves, so that the
// wall is within reach of one feeler: the car feels it at once (a resized
// collider rejoins the body at the next step). The feelers are skipped while
// nothing is near the body as last measured, so neither change may go unseen.
struct ReachChange {
    const char* name;
    Vec3 wall; // the wall's centre, in the car's frame
    Vec3 wallSize;
    void (*change)(GameObject& car, Transform& wall);
};

class FeelersAfterAChange : public VehicleFixture, public ::testing::WithParamInterface<ReachChange> {};

TEST_P(FeelersAfterAChange, FeelTheWallAtOnce) {
    const ReachChange& c = GetParam();
    FlatGround(100.f);
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.35f, 10.f));
    ASSERT_TRUE(car);
    Seconds(0.5f);
    const Vec3 at = car->transform().position();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().localPosition = Vec3(at.x, 0.f, at.z) + c.wall;
    wall->AddComponent<BoxCollider>()->SetSize(c.wallSize);
    wall->AddComponent<Rigidbody>()->SetKinematic(true);
    Seconds(0.2f);
    ASSERT_TRUE(car->IsGrounded());
    EXPECT_FALSE(car->againstWall) << "the wall starts out of reach";
    c.change(car->gameObject(), wall->transform());
    Steps(2);
    EXPECT_TRUE(car->againstWall) << c.name;
}

// Vehicle_0's body is 1.9 m wide and 4.3 m long; a feeler reaches 0.25 m past
// it: out of the sides to 1.2 m, ahead to 2.4 m (at 0.76 m either side).
const Vec3 kSideWall(1.5f, 1.f, 0.f), kSideWallSize(0.2f, 2.f, 6.f);
const Vec3 kWallAhead(0.f, 1.f, 2.65f), kWallAheadSize(4.f, 2.f, 0.2f);
Collider& BodyBox(GameObject& car) { return *car.FindChild("Colliders/Body")->GetComponent<BoxCollider>(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, FeelersAfterAChange,
    ::testing::Values(
        ReachChange{"body widened", kSideWall, kSideWallSize,
                    [](GameObject& car, Transform&) {
                        static_cast<BoxCollider&>(BodyBox(car)).SetSize(Vec3(2.6f, 0.336f, 4.3f));
                    }},
        ReachChange{"body lengthened", kWallAhead, kWallAheadSize,
                    [](GameObject& car, Transform&) {
                        static_cast<BoxCollider&>(BodyBox(car)).SetSize(Vec3(1.9f, 0.336f, 5.2f));
                    }},
        ReachChange{"a part moved out", kSideWall, kSideWallSize,
                    [](GameObject& car, Transform&) {
                        car.FindChild("Colliders/ChamferRight")->transform().localPosition.x += 0.6f;
                    }},
        ReachChange{"the parts turned", kSideWall, kSideWallSize,
                    [](GameObject& car, Transform&) {
                        car.FindChild("Colliders")->transform().localRotation = QuatFromEuler(Vec3(0.f, 90.f, 0.f));
                    }},
        ReachChange{"wall moved in beside", kSideWall, kSideWallSize,
                    [](GameObject&, Transform& wall) { wall.localPosition.x -= 0.35f; }},
        ReachChange{"wall moved in ahead", kWallAhead, kWallAheadSize,
                    [](GameObject&, Transform& wall) { wall.localPosition.z -= 0.3f; }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(VehicleFixture, RailsClosingInLeadACarAtTheEdgeOntoTheNarrowRoad) {
    GameObject* course = Course(R"({
        "start": {"position": [0, 0, 0]},
        "pieces": [{"id": "wide", "kind": "straight", "length": 60, "width": 24, "railsNarrowTo": 8},
                   {"id": "narrow", "kind": "straight", "length": 200, "width": 8, "rails": true}],
        "finish": {"piece": "narrow", "along": 190},
        "spawns": {"CarSpawnLevel": {"piece": "wide", "along": 5}},
        "failZones": {"enabled": false}
    })");
    // Across the road at its start and its end: the rails are at the wide
    // piece's edge, then at the narrow piece's.
    auto railAt = [](float z) {
        RaycastHit hit;
        const bool found = Physics::Raycast(Vec3(0.f, 0.5f, z), Vec3(1.f, 0.f, 0.f), hit, 30.f);
        return found ? hit.distance : 99.f;
    };
    EXPECT_NEAR(railAt(2.f), 12.f - 8.f * 2.f / 60.f, 0.2f);
    EXPECT_NEAR(railAt(58.f), 4.f + 8.f * 2.f / 60.f, 0.2f);
    EXPECT_NEAR(railAt(100.f), 4.f, 0.05f);
    ASSERT_TRUE(course->FindChild("Pieces/00_wide"));

    // Straight ahead along the wide piece's right edge, at speed, gas held.
    CarController* car = Spawn("Vehicle_0", Vec3(9.f, 0.35f, 5.f));
    Seconds(0.3f);
    car->rigidbody()->SetVelocity(Vec3(0.f, 0.f, 60.f / 3.6f));
    car->input.gas = 1.f;
    ASSERT_TRUE(Until([&] { return car->transform().position().z > 90.f; }, 8.f)) << "it never got past the joint";
    EXPECT_LT(std::abs(car->transform().position().x), 4.f) << "on the narrow road";
    EXPECT_GT(car->forwardSpeed, 40.f);
    EXPECT_GT(car->transform().up().y, 0.9f) << "on its wheels";
}

} // namespace
} // namespace sr::test
