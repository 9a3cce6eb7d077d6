// The gameplay cameras with the garage's real cars: no view puts the lens
// inside the car, nothing floats over the car in the view ahead, and the
// finish shot keeps the car in the picture as it drives through the finish.
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/vehicle/ChaseCamera.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;
using coretest::DriveOptions;
using Mode = sr::ChaseCamera::CameraMode;

namespace {

// How far inside the car's nearest shown part the point lies (in metres, in
// the car's frame); negative when it is outside all of them by that much.
float DepthInsideCar(sr::GameObject& car, const sr::Vec3& world) {
    const sr::Transform& t = car.transform();
    const sr::Vec3 p = t.InverseTransformPoint(world);
    float deepest = -1e9f;
    for (sr::MeshRenderer* r : car.GetComponentsInChildren<sr::MeshRenderer>(false)) {
        if (!r->enabled() || !r->mesh) continue;
        sr::Vec3 lo(1e9f), hi(-1e9f);
        for (int c = 0; c < 8; ++c) {
            const sr::Vec3& a = r->mesh->boundsMin;
            const sr::Vec3& b = r->mesh->boundsMax;
            const sr::Vec3 corner((c & 1) ? b.x : a.x, (c & 2) ? b.y : a.y, (c & 4) ? b.z : a.z);
            const sr::Vec3 local = t.InverseTransformPoint(r->transform().TransformPoint(corner));
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
        }
        const sr::Vec3 in = glm::min(p - lo, hi - p); // per axis: > 0 inside
        deepest = std::max(deepest, std::min({in.x, in.y, in.z}));
    }
    return deepest;
}

TEST(CoreCameras, NoViewOfAnyCarPutsTheLensInsideIt) {
    for (int vehicle = 0; vehicle < 5; ++vehicle) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        Drive d(DriveOptions{.vehicle = vehicle});
        ASSERT_NE(d.car(), nullptr);
        EXPECT_EQ(d.car()->GetComponentInChildren<sr::TextMesh>(true), nullptr)
            << "no read-out floats over the car in the view ahead";
        d.gc().CameraController_Status(true);
        sr::ChaseCamera& chase = *d.gc().cameraController;
        sr::Camera* lens = chase.gameObject().GetComponent<sr::Camera>();
        ASSERT_NE(lens, nullptr);
        d.car()->transform().SetRotation(sr::QuatFromEuler(sr::Vec3(0.f, 35.f, 0.f)));
        for (Mode mode : {Mode::TPS, Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::TOP}) {
            SCOPED_TRACE(int(mode));
            chase.ChangeCamera(mode);
            d.game().RunFrames(3);
            EXPECT_LT(DepthInsideCar(*d.car(), chase.transform().position()), -lens->nearClipPlane)
                << "the lens stays farther from every part than its near plane";
        }
    }
}

// Whether the point is in the camera's picture (16:9), with a margin.
bool InPicture(const sr::Camera& lens, const sr::Vec3& world) {
    const sr::Vec4 clip = lens.ProjectionMatrix(16.f / 9.f) * lens.ViewMatrix() * sr::Vec4(world, 1.f);
    if (clip.w <= 0.f) return false;
    const sr::Vec3 ndc = sr::Vec3(clip) / clip.w;
    return std::abs(ndc.x) < 0.8f && std::abs(ndc.y) < 0.8f;
}

TEST(CoreCameras, TheFinishShotFollowsTheCarThroughTheFinish) {
    Drive d;
    d.gc().CameraController_Status(true);
    d.game().RunFrames(2);
    // Through the finish line at 100 km/h, the chase camera behind.
    const sr::Vec3 finish = d.Place("Finish")->transform().position();
    d.Teleport(finish - sr::Vec3(0.f, 0.7f, 12.f));
    d.body()->SetVelocity(sr::Vec3(0.f, 0.f, 28.f));
    ASSERT_TRUE(d.game().RunUntil([&] { return d.gc().LevelComplete(); }, 2.0));
    sr::GameObject* shot = &d.gc().cameraController->transform().GetChild(0)->gameObject();
    sr::Camera* lens = shot->GetComponent<sr::Camera>();
    for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE(step);
        d.game().RunSeconds(0.2);
        ASSERT_EQ(sr::Camera::main(), lens) << "the finish shot films, over the level's own finish camera";
        EXPECT_TRUE(InPicture(*lens, d.car()->transform().position())) << "the car stays in the picture";
    }
    EXPECT_GT(d.car()->transform().position().z, finish.z + 3.f) << "the car drove on past the line";
    EXPECT_LT(d.car()->transform().position().z, finish.z + 20.f) << "and braked to a stop in a course's run-out";
    EXPECT_LT(glm::length(d.body()->velocity()), 0.5f);
    EXPECT_GT(shot->transform().position().y, d.car()->transform().position().y + 8.f) << "the shot rose";
}

} // namespace
