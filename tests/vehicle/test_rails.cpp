// A rail is not a trap: a car that runs into one at a shallow angle slides
// along it and keeps most of its speed, and gas held against it never leaves
// the car stuck there. Rails that close in along a wide run-out lead a car at
// its edge onto the narrower road after it instead of into a rail end, and a
// car sliding along a bend's outer rail carries on along the next straight's.
#include "tests/vehicle/VehicleTestKit.hpp"

#include <cmath>
#include <cstdio>
#include <string>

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

// A bend, then a straight as wide as it or narrower; a car that runs into the
// bend's outer rail at speed with no steering slides along it and over the
// joint onto the straight's rail without being stopped there.
struct BendJoint {
    const char* kind; // of the bend
    float straightWidth;
    float kmh;
    float radius = 40.f;
    float angle = 60.f;
};

class OutOfTheBend : public VehicleFixture, public ::testing::WithParamInterface<BendJoint> {};

TEST_P(OutOfTheBend, KeepsMostOfItsSpeedOverTheRailJoint) {
    const BendJoint b = GetParam();
    char json[1024];
    std::snprintf(json, sizeof json, R"({
        "start": {"position": [0, 0, 0]},
        "defaults": {"width": 12, "rails": true},
        "pieces": [{"id": "in", "kind": "straight", "length": 40},
                   {"id": "bend", "kind": "%s", "radius": %g, "angle": %g},
                   {"id": "out", "kind": "straight", "length": 300, "width": %g}],
        "finish": {"piece": "out", "along": 290},
        "spawns": {"CarSpawnLevel": {"piece": "in", "along": 5}},
        "failZones": {"enabled": false}
    })", b.kind, double(b.radius), double(b.angle), double(b.straightWidth));
    Course(json);
    // The bend turns away from the car's side: it meets the outer rail in the
    // bend and is carried along it to the joint.
    const float side = std::string(b.kind) == "curveRight" ? -1.f : 1.f;
    CarController* car = Spawn("Vehicle_0", Vec3(side * 3.f, 0.35f, 30.f));
    Seconds(0.3f);
    const float ms = b.kmh / 3.6f;
    car->rigidbody()->SetVelocity(Vec3(0.f, 0.f, ms));
    car->input.gas = 1.f;
    // The joint lies 40 m along the straight's heading from the bend's end
    // point; watch the car from the bend's end until well along the straight.
    const float yaw = glm::radians(side * -b.angle);
    const Vec3 heading(std::sin(yaw), 0.f, std::cos(yaw));
    const Vec3 end = Vec3(0.f, 0.f, 40.f) + Vec3(-side * b.radius * (1.f - std::cos(glm::radians(b.angle))), 0.f,
                                                  b.radius * std::sin(glm::radians(b.angle)));
    auto along = [&] { return glm::dot(car->transform().position() - end, heading); };
    ASSERT_TRUE(Until([&] { return along() > -2.f; }, 6.f)) << "it never reached the end of the bend";
    float slowest = car->forwardSpeed;
    ASSERT_TRUE(Until([&] {
        slowest = std::min(slowest, car->forwardSpeed);
        return along() > 25.f;
    }, 6.f)) << "stopped at the joint, " << along() << " m past the bend's end";
    EXPECT_GT(slowest, 0.6f * b.kmh) << "most of its speed kept over the joint";
    const Vec3 right(std::cos(yaw), 0.f, -std::sin(yaw));
    EXPECT_LT(std::abs(glm::dot(car->transform().position() - end, right)), b.straightWidth * 0.5f) << "on the straight";
    EXPECT_GT(car->transform().up().y, 0.9f) << "on its wheels";
}

INSTANTIATE_TEST_SUITE_P(Joints, OutOfTheBend,
                         ::testing::Values(BendJoint{"curveRight", 12.f, 60.f, 25.f, 90.f}, BendJoint{"curveLeft", 12.f, 100.f},
                                           BendJoint{"curveRight", 10.f, 80.f, 25.f, 90.f},
                                           BendJoint{"curveLeft", 10.f, 60.f, 40.f, 30.f},
                                           BendJoint{"curveLeft", 10.f, 100.f, 80.f, 90.f},
                                           BendJoint{"curveRight", 8.f, 100.f}));

} // namespace
} // namespace sr::test
