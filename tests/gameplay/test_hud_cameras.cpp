// The game's own cameras: the look-at camera with and without a car, the
// rising finish shot, and the stand-alone orbit camera's rules.
#include "tests/gameplay/HudTestKit.hpp"

#include "gameplay/CameraLookAtPlayer.hpp"
#include "gameplay/CustomCamera.hpp"
#include "gameplay/EndCameraAnimation.hpp"
#include "platform/engine/Log.hpp"
#include "platform/render/MeshRenderer.hpp"

using hudtest::Stage;

namespace {

TEST(HudCameras, LookAtPlayerWithoutACarLogsEachFrameAndKeepsRunning) {
    Stage s;
    sr::GameObject* cams = s.Place("Prefabs/Gameplay/Cameras");
    sr::GameObject* chase = cams->FindChild("ChaseCamera");
    auto* lookAt = chase->GetComponent<CameraLookAtPlayer>();
    ASSERT_NE(lookAt, nullptr);
    EXPECT_FALSE(lookAt->enabled()) << "it waits for the car to be lost";
    chase->transform().SetPosition(sr::Vec3(0.f, 5.f, -10.f));

    lookAt->SetEnabled(true);
    s.Frame(); // its start and first frame
    const int first = s.game().LogCount("Error -> ");
    EXPECT_GE(first, 1);
    s.Frames(10);
    EXPECT_EQ(s.game().LogCount("Error -> "), first + 10) << "one line a frame";
    EXPECT_TRUE(lookAt->isActiveAndEnabled());

    // A car comes: the camera stays put and turns to it; no more errors.
    s.MakeCar(0.f, 100.f, sr::Vec3(20.f, 0.f, 30.f));
    s.Frames(2);
    const int settled = s.game().LogCount("Error -> ");
    s.Frames(5);
    EXPECT_EQ(s.game().LogCount("Error -> "), settled);
    EXPECT_LT(glm::length(chase->transform().position() - sr::Vec3(0.f, 5.f, -10.f)), 1e-4f);
    const sr::Vec3 toCar = glm::normalize(sr::Vec3(20.f, 0.f, 30.f) - chase->transform().position());
    EXPECT_GT(glm::dot(chase->transform().forward(), toCar), 0.9999f);
}

TEST(HudCameras, FinishShotRisesAndTiltsDown) {
    Stage s;
    sr::GameObject* cams = s.Place("Prefabs/Gameplay/Cameras");
    sr::GameObject* shot = cams->FindChild("ChaseCamera/FinishShot");
    ASSERT_NE(shot, nullptr);
    auto* anim = shot->GetComponent<EndCameraAnimation>();
    auto* lens = shot->GetComponent<sr::Camera>();
    ASSERT_TRUE(anim && lens);
    EXPECT_FALSE(lens->enabled()) << "no finish shot during the drive";
    anim->SetEnabled(true); // the finish
    EXPECT_TRUE(lens->enabled());
    s.Seconds(1.6);
    EXPECT_GT(shot->transform().localPosition.y, 5.f);
    EXPECT_LT(shot->transform().localPosition.y, 60.f);
    s.Seconds(1.6);
    EXPECT_NEAR(shot->transform().localPosition.y, 60.f, 1e-3f);
    EXPECT_NEAR(shot->transform().localEulerAngles().x, 45.f, 0.01f);
}

TEST(HudCameras, OrbitCameraRules) {
    Stage s;
    sr::GameObject* cams = s.Place("Prefabs/Gameplay/Cameras");
    sr::GameObject* orbit = cams->FindChild("OrbitCamera");
    auto* cam = orbit->GetComponent<CustomCamera>();
    ASSERT_NE(cam, nullptr);
    sr::CarController* car = s.MakeCar(0.f, 100.f);
    cam->playerCar = &car->gameObject();
    orbit->SetActive(true);
    EXPECT_TRUE(s.game().LogContains("done"));
    EXPECT_TRUE(cam->thisCam) << "the lens is the first camera below it";

    // Behind the car by default; with direction 1 in front of it, facing it.
    cam->isOrbital = false;
    cam->orbitRotation = sr::Quat(1.f, 0.f, 0.f, 0.f);
    s.Frame();
    EXPECT_LT(orbit->transform().position().z, -5.f);
    cam->direction = 1;
    s.Frame();
    EXPECT_GT(orbit->transform().position().z, 5.f);
    EXPECT_LT(orbit->transform().forward().z, -0.9f);

    // A drag far up is held at the top of the orbit on the next frame.
    cam->isOrbital = true;
    sr::PointerEventData drag;
    drag.delta = sr::Vec2(0.f, 4000.f);
    cam->OnDrag(drag);
    EXPECT_GT(cam->orbitY, 80.f);
    s.Frame();
    EXPECT_FLOAT_EQ(cam->orbitY, 80.f);

    // A light touch does not shake it; a hard hit does.
    cam->index = 0.f;
    cam->Collision(CameraCollision{sr::Vec3(0.f, 0.f, 3.f), sr::Vec3(0.f, 0.f, -1.f)});
    EXPECT_EQ(cam->index, 0.f);
    EXPECT_EQ(cam->collisionPos, sr::Vec3(0.f));
    cam->Collision(CameraCollision{sr::Vec3(0.f, 0.f, 20.f), sr::Vec3(0.f, 0.f, -1.f)});
    EXPECT_GT(cam->index, 0.f);
    EXPECT_NE(cam->collisionPos, sr::Vec3(0.f));
}

} // namespace
