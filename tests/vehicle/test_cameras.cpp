// The chase camera as the game drives it: it films the target car from behind
// and swings round when the car turns, "next view" steps through the settings'
// modes, the cinematic view slows time for its duration and comes back (also
// while the component is disabled), and switching it off returns the view the
// player had; the cinematic camera stands ahead beside the car.
#include "tests/vehicle/VehicleTestKit.hpp"

#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/ChaseCamera.hpp"
#include "platform/vehicle/CinematicCamera.hpp"
#include "platform/vehicle/VehicleSettings.hpp"

namespace sr::test {
namespace {

class CameraFixture : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        FlatGround(800.f, 400.f);
        car = Spawn("Vehicle_0", Vec3(0.f, 0.3f, 0.f));
        GameObject* cam = GameObject::Create("Main Camera");
        cam->AddComponent<Camera>();
        chase = cam->AddComponent<ChaseCamera>();
        chase->SetTarget(car);
        Seconds(0.5f);
    }
    void TearDown() override {
        Time::SetTimeScale(1.f);
        VehicleFixture::TearDown();
    }
    // Runs frames of real time (the cinematic view slows game time).
    void RealSeconds(float s) {
        for (int i = 0; i < int(s / kStep + 0.5f); ++i) engine.Frame(kStep);
    }
    CarController* car = nullptr;
    ChaseCamera* chase = nullptr;
};

TEST_F(CameraFixture, FollowsBehindAndAboveAndSwingsRoundWhenTheCarTurns) {
    const Vec3 carPos = car->transform().position();
    const Vec3 camPos = chase->transform().position();
    EXPECT_NEAR(camPos.z, carPos.z - chase->TPSDistance, 0.1f);
    EXPECT_NEAR(camPos.y, carPos.y + chase->TPSHeight, 0.1f);
    EXPECT_GT(glm::dot(chase->transform().forward(), glm::normalize(carPos - camPos)), 0.95f) << "looks at the car";
    ASSERT_TRUE(DriveUpTo(car, 40.f));
    car->input.gas = 0.3f;
    car->input.steer = 1.f;
    Seconds(3.f);
    car->input.steer = 0.f;
    Seconds(2.f);
    const Vec3 behind = car->transform().position() - car->transform().forward() * chase->TPSDistance;
    const Vec3 cam = chase->transform().position();
    EXPECT_LT(glm::distance(Vec3(cam.x, 0.f, cam.z), Vec3(behind.x, 0.f, behind.z)), 1.5f);
    // A longer follow distance (the boost pull-back) moves it back at once.
    chase->TPSDistance = 10.5f;
    Steps(1);
    EXPECT_NEAR(glm::distance(Vec3(chase->transform().position().x, 0.f, chase->transform().position().z),
                              Vec3(car->transform().position().x, 0.f, car->transform().position().z)),
                10.5f, 0.3f);
}

TEST_F(CameraFixture, NextViewStepsThroughTheSettingsModesAndWraps) {
    const std::vector<int>& modes = VehicleSettings::Instance().cameraModes;
    ASSERT_GE(modes.size(), 2u);
    for (size_t i = 1; i <= modes.size(); ++i) {
        chase->ChangeCamera();
        EXPECT_EQ(int(chase->cameraMode), modes[i % modes.size()]);
        Steps(1);
    }
    // The bonnet view sits on the car (moved just clear of the car's parts)
    // and looks where it points.
    chase->ChangeCamera(ChaseCamera::CameraMode::FPS);
    Steps(1);
    EXPECT_LT(glm::distance(chase->transform().position(), car->transform().TransformPoint(chase->hoodOffset)), 1.f);
    EXPECT_GT(glm::dot(chase->transform().forward(), car->transform().forward()), 0.999f);
}

TEST_F(CameraFixture, CinematicViewSlowsTimeForItsDurationThenReturns) {
    chase->ChangeCamera(ChaseCamera::CameraMode::FPS);
    chase->CinematicStatus(true, 1.4f);
    EXPECT_EQ(chase->cameraMode, ChaseCamera::CameraMode::CINEMATIC);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    EXPECT_FALSE(car->engineSound);
    RealSeconds(3.3f); // 1.32 s of game time
    EXPECT_EQ(chase->cameraMode, ChaseCamera::CameraMode::CINEMATIC);
    RealSeconds(0.3f);
    EXPECT_EQ(chase->cameraMode, ChaseCamera::CameraMode::TPS);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(car->engineSound);
}

TEST_F(CameraFixture, SwitchingCinematicOffReturnsTheRememberedViewAfterHalfASecond) {
    chase->ChangeCamera(ChaseCamera::CameraMode::WHEEL);
    chase->CinematicStatus(true, 1.4f);
    RealSeconds(0.5f);
    chase->CinematicStatus(false, 1.4f);
    RealSeconds(1.2f); // 0.48 s of game time
    EXPECT_EQ(chase->cameraMode, ChaseCamera::CameraMode::CINEMATIC);
    RealSeconds(0.1f);
    EXPECT_EQ(chase->cameraMode, ChaseCamera::CameraMode::WHEEL);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(car->engineSound) << "switching off leaves the engine sound alone";
    Seconds(2.f);
    EXPECT_EQ(chase->cameraMode, ChaseCamera::CameraMode::WHEEL) << "the switch-on's own end was called off";
}

TEST_F(CameraFixture, CinematicEndComesEvenWhileTheCameraIsDisabled) {
    chase->CinematicStatus(true, 1.4f);
    chase->SetEnabled(false);
    const Vec3 parked = chase->transform().position();
    RealSeconds(4.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(chase->transform().position(), parked) << "a disabled camera stays put";
    chase->SetEnabled(true);
    chase->RemoveTarget();
    Steps(5);
    EXPECT_EQ(chase->transform().position(), parked) << "without a target it stays put";
}

TEST_F(CameraFixture, CinematicCameraStandsAheadBesideTheCarAndFilmsIt) {
    GameObject* pivot = GameObject::Create("CinematicCamera");
    auto* cine = pivot->AddComponent<CinematicCamera>();
    chase->cinematicCamera = Handle<CinematicCamera>(cine);
    ASSERT_TRUE(DriveUpTo(car, 60.f));
    car->input.gas = 0.5f;
    chase->CinematicStatus(true, 1.4f);
    Steps(1);
    const Vec3 carPos = car->transform().position();
    const Vec3 at = pivot->transform().position();
    EXPECT_GT(at.z, carPos.z + 5.f) << "ahead";
    EXPECT_NEAR(std::abs(at.x - carPos.x), cine->sideDistance, 0.5f) << "beside";
    EXPECT_LT(glm::distance(chase->transform().position(), at), 0.01f) << "the chase camera films from it";
    EXPECT_GT(glm::dot(chase->transform().forward(), glm::normalize(carPos - at)), 0.99f);
    EXPECT_GT(glm::dot(pivot->transform().forward(), glm::normalize(carPos - at)), 0.99f) << "filmed: it faces the car";
    const Vec3 before = at;
    cine->ResetPosition();
    EXPECT_NE(pivot->transform().position().x - carPos.x > 0.f, before.x - carPos.x > 0.f) << "alternates sides";
}

} // namespace
} // namespace sr::test
