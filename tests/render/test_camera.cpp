// Cameras: which one draws, and where world points land on the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"

namespace sr {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderModule();
        savedWidth_ = Screen::width();
        savedHeight_ = Screen::height();
        Screen::SetSize(1600, 900);
    }
    void TearDown() override { Screen::SetSize(savedWidth_, savedHeight_); }

    Camera* MakeCamera(const std::string& name, const Vec3& position, const Vec3& euler, float depth = 0.f) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        Camera* c = o->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }

    Engine engine_;
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

TEST_F(CameraTest, TheEnabledCameraOfHighestDepthIsMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* low = MakeCamera("Low", {}, {}, -1.f);
    Camera* high = MakeCamera("High", {}, {}, 5.f);
    Camera* tie = MakeCamera("Tie", {}, {}, 5.f);
    EXPECT_EQ(Camera::main(), high); // the first of equals keeps it
    high->SetEnabled(false);
    EXPECT_EQ(Camera::main(), tie);
    tie->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), low);
    high->SetEnabled(true);
    EXPECT_EQ(Camera::main(), high);
    Destroy(&high->gameObject());
    engine_.Frame(1.f / 60.f); // destruction happens at the end of the frame
    EXPECT_EQ(Camera::main(), low);
}

TEST_F(CameraTest, WorldPointsLandWhereTheEyeWouldSeeThem) {
    Camera* cam = MakeCamera("Cam", {1.f, 2.f, 3.f}, {0.f, 0.f, 0.f});
    cam->fieldOfView = 60.f;
    const float d = 10.f;
    const float halfH = std::tan(glm::radians(30.f)) * d; // vertical half extent at distance d
    const float halfW = halfH * 1600.f / 900.f;
    struct Case {
        const char* what;
        Vec3 offset; // from the camera, in world axes (the camera looks along +Z)
        Vec3 screen; // expected pixels and depth
    };
    const Case cases[] = {
        {"straight ahead", {0.f, 0.f, d}, {800.f, 450.f, d}},
        {"top edge", {0.f, halfH, d}, {800.f, 0.f, d}},
        {"bottom edge", {0.f, -halfH, d}, {800.f, 900.f, d}},
        {"right edge", {halfW, 0.f, d}, {1600.f, 450.f, d}},
        {"left half way up", {-halfW * 0.5f, halfH * 0.5f, d}, {400.f, 225.f, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 s = cam->WorldToScreenPoint(Vec3{1.f, 2.f, 3.f} + c.offset);
        EXPECT_NEAR(s.x, c.screen.x, 0.05f);
        EXPECT_NEAR(s.y, c.screen.y, 0.05f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
        // And back again.
        const Vec3 w = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(w - (Vec3{1.f, 2.f, 3.f} + c.offset)), 0.f, 1e-3f);
    }
    EXPECT_LT(cam->WorldToScreenPoint(Vec3{1.f, 2.f, -5.f}).z, 0.f) << "behind the camera";
}

TEST_F(CameraTest, TurnedCamerasSeeAlongTheirForward) {
    // Yaw +90 turns forward to +X; a pitch of +30 looks down.
    Camera* right = MakeCamera("Right", {}, {0.f, 90.f, 0.f});
    Vec3 s = right->WorldToScreenPoint(Vec3{10.f, 0.f, 0.f});
    EXPECT_NEAR(s.x, 800.f, 0.05f);
    EXPECT_NEAR(s.y, 450.f, 0.05f);
    EXPECT_NEAR(s.z, 10.f, 1e-3f);
    // Looking along +X, world +Z is to the camera's left.
    EXPECT_LT(right->WorldToScreenPoint(Vec3{10.f, 0.f, 2.f}).x, 800.f);
    right->SetEnabled(false);

    Camera* down = MakeCamera("Down", {0.f, 5.f, 0.f}, {30.f, 0.f, 0.f});
    const Vec3 target = Vec3{0.f, 5.f, 0.f} + Vec3{0.f, -std::sin(glm::radians(30.f)), std::cos(glm::radians(30.f))} * 8.f;
    s = down->WorldToScreenPoint(target);
    EXPECT_NEAR(s.x, 800.f, 0.05f);
    EXPECT_NEAR(s.y, 450.f, 0.05f);
    EXPECT_NEAR(s.z, 8.f, 1e-3f);
}

TEST_F(CameraTest, ObjectScaleDoesNotSquashTheView) {
    Camera* cam = MakeCamera("Cam", {0.f, 0.f, 0.f}, {});
    const Vec3 before = cam->WorldToScreenPoint(Vec3{2.f, 1.f, 10.f});
    cam->transform().localScale = Vec3{3.f, 0.5f, 2.f};
    const Vec3 after = cam->WorldToScreenPoint(Vec3{2.f, 1.f, 10.f});
    EXPECT_NEAR(glm::length(after - before), 0.f, 1e-3f);
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToTheDepthRange) {
    Camera* cam = MakeCamera("Cam", {}, {});
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200.f;
    const Mat4 p = cam->ProjectionMatrix(2.f);
    const Vec4 n = p * Vec4(0.f, 0.f, 0.5f, 1.f);
    const Vec4 f = p * Vec4(0.f, 0.f, 200.f, 1.f);
    EXPECT_NEAR(n.z / n.w, -1.f, 1e-4f);
    EXPECT_NEAR(f.z / f.w, 1.f, 1e-4f);
    // Aspect 2: a point at 45 degrees up is as far up as one at 2 x 45 degrees across is far across.
    const Vec4 up = p * Vec4(0.f, 1.f, 1.f, 1.f);
    const Vec4 across = p * Vec4(2.f, 0.f, 1.f, 1.f);
    EXPECT_NEAR(up.y / up.w, across.x / across.w, 1e-4f);
}

} // namespace
} // namespace sr
