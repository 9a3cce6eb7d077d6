// Steering from keys and buttons (the shared input, all or nothing): the wheel
// ramps in and back, a tap turns the car a little, and full lock at speed
// bends its line without spinning it.
#include "tests/vehicle/VehicleTestKit.hpp"

#include <cmath>

namespace sr::test {
namespace {

float Yaw(const Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST_F(VehicleFixture, KeySteeringRampsInAndBack) {
    FlatGround(400.f);
    CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
    car->useSharedInput = true;
    Seconds(0.5f);
    struct Case {
        float after; // seconds since the key went down (or up)
        float low, high;
    };
    CarController::sharedInput.steer = 1.f;
    float t = 0.f;
    for (const Case& c : {Case{0.06f, 0.3f, 0.5f}, Case{0.12f, 0.7f, 0.9f}, Case{0.2f, 1.f, 1.f}}) {
        Seconds(c.after - t);
        t = c.after;
        EXPECT_GE(car->steerInput, c.low - 1e-4f) << "pressed " << c.after << " s";
        EXPECT_LE(car->steerInput, c.high + 1e-4f) << "pressed " << c.after << " s";
    }
    CarController::sharedInput.steer = 0.f;
    t = 0.f;
    for (const Case& c : {Case{0.06f, 0.5f, 0.7f}, Case{0.2f, 0.f, 0.f}}) {
        Seconds(c.after - t);
        t = c.after;
        EXPECT_GE(car->steerInput, c.low - 1e-4f) << "released " << c.after << " s";
        EXPECT_LE(car->steerInput, c.high + 1e-4f) << "released " << c.after << " s";
    }
}

TEST_F(VehicleFixture, ATapTurnsALittleAndFullLockAtSpeedDoesNotSpin) {
    FlatGround(3000.f, 600.f);
    struct Case {
        float kmh;
        float hold;              // seconds the key is down
        float minYaw, maxYaw;    // heading change, degrees, 2 s later
    };
    const Case cases[] = {
        {60.f, 0.1f, 1.f, 15.f},    // a tap: a nudge
        {150.f, 0.1f, 0.3f, 8.f},   // a tap at speed: a smaller one
        {150.f, 1.5f, 10.f, 150.f}, // full lock at speed: a real turn...
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kmh) + " km/h, held " + std::to_string(c.hold));
        CarController* car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
        car->useSharedInput = true;
        Seconds(0.5f);
        CarController::sharedInput = CarInput{};
        CarController::sharedInput.gas = 1.f;
        ASSERT_TRUE(Until([&] { return car->forwardSpeed >= c.kmh; }, 30.f));
        CarController::sharedInput.gas = 0.3f;
        const float yaw0 = Yaw(car->transform());
        CarController::sharedInput.steer = 1.f;
        float worstSlip = 0.f;
        for (int i = 0; i < int(2.f / kStep); ++i) {
            if (float(i) * kStep >= c.hold) CarController::sharedInput.steer = 0.f;
            Steps(1);
            const Vec3 v = car->rigidbody()->velocity();
            const Vec3 f = car->transform().forward();
            const float slip = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(Vec3(v.x, 0.f, v.z)),
                                                                          glm::normalize(Vec3(f.x, 0.f, f.z))),
                                                                 -1.f, 1.f)));
            worstSlip = std::max(worstSlip, slip);
        }
        const float turned = Yaw(car->transform()) - yaw0;
        EXPECT_GT(turned, c.minYaw);
        EXPECT_LT(turned, c.maxYaw);
        EXPECT_LT(worstSlip, 25.f) << "...never a spin: the car goes about where it points";
        EXPECT_GT(car->transform().up().y, 0.9f);
        CarController::sharedInput = CarInput{};
        Destroy(&car->gameObject());
        Steps(1);
    }
}

} // namespace
} // namespace sr::test
