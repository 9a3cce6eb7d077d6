// The player model keeps the gas on up a kicker: a slow section signed past
// the gap is for after the landing, and nobody brakes on a lip.
#include "tests/vehicle/VehicleTestKit.hpp"

#include "gameplay/PlayerModelDriver.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sr::test {
namespace {

TEST_F(VehicleFixture, PlayerModelHoldsTheGasUpAKickerWhateverIsSignedPastTheGap) {
    Course(R"({
        "start": {"position": [0, 0, 0]},
        "defaults": {"width": 12},
        "pieces": [{"id": "run", "kind": "straight", "length": 80, "speed": 70},
                   {"id": "kick", "kind": "kicker", "length": 6, "angle": 8, "speed": 70},
                   {"id": "gap", "kind": "gap", "length": 12, "drop": 2},
                   {"id": "land", "kind": "rampDown", "length": 40, "angle": 8, "speed": 30, "slow": true},
                   {"id": "on", "kind": "straight", "length": 100, "speed": 60}],
        "finish": {"piece": "on", "along": 90},
        "spawns": {"CarSpawnLevel": {"piece": "run", "along": 5}},
        "failZones": {"enabled": false}
    })");
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.35f, 50.f));
    auto* model = car->gameObject().AddComponent<PlayerModelDriver>();
    Seconds(0.3f);
    // At the line's own speed for the take-off, 70 km/h, up to and over the lip.
    bool lifted = false, braked = false;
    ASSERT_TRUE(Until([&] {
        const float z = car->transform().position().z;
        car->rigidbody()->SetVelocity(car->transform().forward() * (70.f / 3.6f));
        if (z > 70.f) {
            lifted = lifted || !model->keys().gas;
            braked = braked || model->keys().brake;
        }
        return z > 86.f;
    }, 5.f));
    EXPECT_FALSE(lifted) << "it lifted for the landing's slow section before taking off";
    EXPECT_FALSE(braked);
}

} // namespace
} // namespace sr::test
