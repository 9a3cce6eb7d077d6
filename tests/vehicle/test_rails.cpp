// A rail is not a trap: a car that runs into one at a shallow angle slides
// along it and keeps most of its speed, and gas held against it never leaves
// the car stuck there. Rails that close in along a wide run-out lead a car at
// its edge onto the narrower road after it instead of into a rail end.
#include "tests/vehicle/VehicleTestKit.hpp"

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
