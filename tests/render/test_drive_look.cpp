// The drive's light and effects in a real GL window under Xvfb (Mesa's
// software rasteriser, as CI): the real car on a course built from a template,
// with the game's DriveEffects on it. Each test checks a fact the picture must
// show: the car's shadow lies on the road where the sun puts it and moves with
// the sun and the car; a hard brake leaves dark marks on the road; streaks rush
// over the sky above 200 km/h and none show with reduced motion. The shadow is
// drawn once more through a GL ES 3.0 context, the phones' subset.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/Modules.hpp"
#include "gameplay/CameraFeel.hpp"
#include "gameplay/DriveEffects.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/GlDevice.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/WindowBackend.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/CourseBuilder.hpp"
#include "platform/vehicle/CourseTemplate.hpp"
#include "tests/harness/TestGame.hpp"
#include "tests/render/XvfbServer.hpp"

namespace sr {
namespace {

namespace fs = std::filesystem;
using test::XvfbServer;

float Luma(const Texture& t, int x, int y) {
    const uint32_t p = t.PixelAt(x, y);
    return (0.3f * float(p >> 24 & 0xff) + 0.59f * float(p >> 16 & 0xff) + 0.11f * float(p >> 8 & 0xff)) / 255.f;
}

class DriveLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb_.Start(why)) {
            if (XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
            FAIL() << why;
        }
        dir_ = test::MakeTempDir("skyramps-drive-look");
        ASSERT_FALSE(dir_.empty());
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SKYRAMPS_GLES", gles_ ? "1" : "0", 1);
        Input::Reset();
        engine_ = std::make_unique<Engine>();
        RegisterGameModules();
        Application::SetPersistentDataPath(dir_);
        backend_ = CreateWindowBackend();
        ASSERT_TRUE(backend_ && backend_->Init()) << "no GL window on " << xvfb_.display();
        GlDevice* device = dynamic_cast<GlDevice*>(Renderer::Get()->device());
        ASSERT_NE(device, nullptr);
        if (gles_ && !device->gles()) GTEST_SKIP() << "no GL ES 3.0 context here";
        camera_ = GameObject::Create("Camera")->AddComponent<Camera>();
        camera_->farClipPlane = 2000.f;
        sun_ = GameObject::Create("Sun")->AddComponent<Light>();
        auto* env = GameObject::Create("Environment")->AddComponent<RenderSettings>();
        env->skybox = Resources::Load<Material>("Materials/Sky_0");
    }
    void TearDown() override {
        engine_.reset();
        backend_.reset();
        unsetenv("SKYRAMPS_GLES");
        Input::Reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            backend_->PollEvents();
            engine_->Frame(1.f / 60.f);
            engine_->Render();
        }
    }
    // The picture now; kept as <name>.png under $SKYRAMPS_SHOT_DIR when set, to look at.
    std::shared_ptr<Texture> Shot(const std::string& name = {}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!Renderer::Get()->device()->ReadPixels(w, h, rgba)) return nullptr;
        auto shot = Texture::FromRGBA(w, h, std::move(rgba));
        const char* keep = getenv("SKYRAMPS_SHOT_DIR");
        if (keep && *keep && !name.empty()) shot->SavePng(std::string(keep) + "/" + name + ".png");
        return shot;
    }
    // A straight road from the origin along +Z.
    void Road(float length) {
        const nlohmann::json course = {
            {"name", "Look"},
            {"start", {{"position", {0, 0, 0}}, {"yaw", 0}}},
            {"pieces", {{{"id", "road"}, {"kind", "straight"}, {"length", length}, {"width", 12}}}},
            {"triggers", nlohmann::json::array()},
            {"finish", {{"piece", "road"}, {"along", length - 2.f}}},
            {"spawns", {{"CarSpawnLevel", {{"piece", "road"}, {"along", 2}}}}},
            {"failZones", {{"enabled", false}}}};
        std::string error;
        auto t = CourseTemplate::Parse(course, "Levels/Mode1/Course_00", &error);
        ASSERT_TRUE(t) << error;
        CourseBuilder::Build(*t, GameObject::Create("Course")->transform());
    }
    GameObject* Car(const Vec3& at) {
        GameObject* car = Instantiate(Resources::Load<Prefab>("Prefabs/Vehicles/Vehicle_0"), at, Quat{1.f, 0.f, 0.f, 0.f});
        if (!car) return nullptr;
        effects_ = car->AddComponent<DriveEffects>();
        controller_ = car->GetComponent<CarController>();
        controller_->useSharedInput = false;
        return car;
    }
    // Mean brightness of the picture over a square of `half` metres round a
    // point of the road, as the camera sees it.
    float RoadLuma(const Texture& shot, const Vec3& at, float half) {
        const int savedW = Screen::width(), savedH = Screen::height();
        Screen::SetSize(shot.width, shot.height);
        const Vec3 a = camera_->WorldToScreenPoint(at - Vec3(half, 0.f, half));
        const Vec3 b = camera_->WorldToScreenPoint(at + Vec3(half, 0.f, half));
        Screen::SetSize(savedW, savedH);
        double sum = 0.0;
        int n = 0;
        for (int y = int(std::min(a.y, b.y)); y < int(std::max(a.y, b.y)); ++y) {
            for (int x = int(std::min(a.x, b.x)); x < int(std::max(a.x, b.x)); ++x) {
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
                sum += Luma(shot, x, y);
                ++n;
            }
        }
        return n ? float(sum / n) : -1.f;
    }
    void LookDownAt(const Vec3& at, float height) {
        camera_->transform().SetPosition(at + Vec3(0.f, height, 0.f));
        camera_->transform().SetRotation(QuatFromEuler(Vec3(90.f, 0.f, 0.f)));
    }

    void ShadowFollowsSunAndCar();

    bool gles_ = false; // open a GL ES 3.0 context, as a phone has
    XvfbServer xvfb_;
    std::string dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Backend> backend_;
    Camera* camera_ = nullptr;
    Light* sun_ = nullptr;
    DriveEffects* effects_ = nullptr;
    CarController* controller_ = nullptr;
};

class DriveLookEsTest : public DriveLookTest {
protected:
    DriveLookEsTest() { gles_ = true; }
};

void DriveLookTest::ShadowFollowsSunAndCar() {
    Road(80.f);
    GameObject* car = Car({0.f, 3.f, 30.f}); // held in the air over the road
    ASSERT_NE(car, nullptr);
    car->GetComponent<Rigidbody>()->SetKinematic(true);
    LookDownAt({0.f, 0.f, 35.f}, 18.f);
    // The sun 50 degrees high, from the left and then from the right: the
    // shadow lands about 3 m to the side of the car, clear of the car itself.
    const float side = (3.f + 0.7f) / std::tan(glm::radians(50.f));
    const auto shotWithSunFrom = [&](float yaw, const char* name) {
        sun_->transform().SetRotation(QuatFromEuler(Vec3(50.f, yaw, 0.f)));
        Frames(3);
        return Shot(name);
    };
    auto fromLeft = shotWithSunFrom(90.f, "shadow_left");   // light travelling to +X
    auto fromRight = shotWithSunFrom(-90.f, "shadow_right"); // to -X
    ASSERT_TRUE(fromLeft && fromRight);
    for (float x : {side, -side}) {
        const Vec3 spot{x, 0.f, 30.f};
        const float shaded = RoadLuma(x > 0.f ? *fromLeft : *fromRight, spot, 0.5f);
        const float lit = RoadLuma(x > 0.f ? *fromRight : *fromLeft, spot, 0.5f);
        ASSERT_GT(lit, 0.f) << "the road at x " << x << " is out of view";
        EXPECT_LT(shaded, lit * 0.8f) << "at x " << x << ": " << shaded << " in the shadow, " << lit << " in the sun";
    }

    // The car moves on 10 m: its shadow goes with it.
    car->transform().SetPosition({0.f, 3.f, 40.f});
    auto moved = shotWithSunFrom(90.f, "shadow_moved");
    ASSERT_TRUE(moved);
    EXPECT_LT(RoadLuma(*moved, {side, 0.f, 40.f}, 0.5f), RoadLuma(*fromLeft, {side, 0.f, 40.f}, 0.5f) * 0.8f);
    EXPECT_GT(RoadLuma(*moved, {side, 0.f, 30.f}, 0.5f), RoadLuma(*fromLeft, {side, 0.f, 30.f}, 0.5f) * 1.2f);

    // The lowest quality level goes without.
    QualitySettings::SetQualityLevel(0);
    auto plain = shotWithSunFrom(90.f, "shadow_quality0");
    QualitySettings::SetQualityLevel(2);
    ASSERT_TRUE(plain);
    EXPECT_GT(RoadLuma(*plain, {side, 0.f, 40.f}, 0.5f), RoadLuma(*moved, {side, 0.f, 40.f}, 0.5f) * 1.2f);
}

TEST_F(DriveLookTest, TheCarsShadowFallsOnTheRoadWhereTheSunPutsItAndFollowsTheCar) { ShadowFollowsSunAndCar(); }
TEST_F(DriveLookEsTest, TheCarsShadowFallsOnTheRoadWhereTheSunPutsItAndFollowsTheCar) { ShadowFollowsSunAndCar(); }

TEST_F(DriveLookTest, AHardBrakeLeavesDarkMarksOnTheRoad) {
    Road(200.f);
    GameObject* car = Car({0.f, 0.6f, 8.f});
    ASSERT_NE(car, nullptr);
    sun_->transform().SetRotation(QuatFromEuler(Vec3(80.f, 30.f, 0.f)));
    LookDownAt({0.f, 0.f, 32.f}, 30.f);
    Frames(30); // settled on its wheels
    auto before = Shot();
    ASSERT_TRUE(before);
    Rigidbody* body = car->GetComponent<Rigidbody>();
    body->SetVelocity(Vec3(0.f, 0.f, 25.f)); // 90 km/h
    controller_->input.brake = 1.f;
    Frames(150);
    auto after = Shot("skid_marks");
    ASSERT_TRUE(after);
    EXPECT_GT(effects_->skidSegmentsLaid(), 10);

    // The road it braked along, clear of where the car (and its shadow) stopped.
    const float stop = car->transform().position().z;
    ASSERT_GT(stop, 24.f) << "it stopped too soon to look behind it";
    const int savedW = Screen::width(), savedH = Screen::height();
    Screen::SetSize(after->width, after->height);
    const Vec3 a = camera_->WorldToScreenPoint({-1.4f, 0.f, 14.f});
    const Vec3 b = camera_->WorldToScreenPoint({1.4f, 0.f, std::min(stop - 5.f, 46.f)});
    Screen::SetSize(savedW, savedH);
    int darker = 0, all = 0;
    for (int y = int(std::min(a.y, b.y)); y < int(std::max(a.y, b.y)); ++y) {
        for (int x = int(std::min(a.x, b.x)); x < int(std::max(a.x, b.x)); ++x) {
            if (x < 0 || y < 0 || x >= after->width || y >= after->height) continue;
            ++all;
            darker += Luma(*after, x, y) < Luma(*before, x, y) - 0.08f;
        }
    }
    ASSERT_GT(all, 100);
    EXPECT_GT(float(darker) / float(all), 0.05f) << darker << " of " << all << " pixels darker";
}

TEST_F(DriveLookTest, SpeedLinesRushOverTheSkyAbove200KmhButNotWithReducedMotion) {
    GameObject* car = Car({0.f, 400.f, 0.f}); // high in the sky, nothing in view but sky
    ASSERT_NE(car, nullptr);
    Rigidbody* body = car->GetComponent<Rigidbody>();
    body->SetKinematic(true);
    camera_->transform().SetParent(&car->transform(), false);
    camera_->transform().localPosition = Vec3(0.f, 2.f, 0.f);
    camera_->transform().localRotation = QuatFromEuler(Vec3(-40.f, 0.f, 0.f));
    sun_->transform().SetRotation(QuatFromEuler(Vec3(50.f, 0.f, 0.f)));
    Frames(3);
    auto still = Shot();
    ASSERT_TRUE(still);
    EXPECT_EQ(effects_->speedLines(), 0.f);

    // The share of pixels, away from the middle, that differ from the still sky.
    const auto streaked = [&](const Texture& shot) {
        int changed = 0, all = 0;
        const float cx = float(shot.width) * 0.5f, cy = float(shot.height) * 0.45f;
        const float reach = std::sqrt(float(shot.width * shot.width + shot.height * shot.height)) * 0.5f;
        for (int y = 0; y < shot.height; y += 2) {
            for (int x = 0; x < shot.width; x += 2) {
                const float r = std::hypot(float(x) - cx, float(y) - cy) / reach;
                if (r < 0.5f || r > 0.95f) continue;
                ++all;
                changed += std::abs(Luma(shot, x, y) - Luma(*still, x, y)) > 0.06f;
            }
        }
        return all ? float(changed) / float(all) : 0.f;
    };

    const auto flyAt = [&](float kmh, const char* name = "") {
        body->SetKinematic(false);
        body->SetVelocity(Vec3(0.f, 0.f, kmh / 3.6f));
        Frames(4);
        auto shot = Shot(name);
        body->SetKinematic(true);
        return shot;
    };
    auto slow = flyAt(150.f);
    ASSERT_TRUE(slow);
    EXPECT_EQ(effects_->speedLines(), 0.f) << "at " << controller_->speed << " km/h";
    EXPECT_LT(streaked(*slow), 0.002f);

    auto fast = flyAt(250.f, "speed_lines");
    ASSERT_TRUE(fast);
    EXPECT_GT(effects_->speedLines(), 0.f) << "at " << controller_->speed << " km/h";
    const float first = streaked(*fast);
    EXPECT_GT(first, 0.01f);
    // They move: the next frames show them elsewhere.
    auto later = flyAt(250.f);
    ASSERT_TRUE(later);
    int moved = 0;
    for (int y = 0; y < fast->height; y += 2) {
        for (int x = 0; x < fast->width; x += 2) moved += std::abs(Luma(*fast, x, y) - Luma(*later, x, y)) > 0.06f;
    }
    EXPECT_GT(moved, 50);

    PlayerPrefs::SetInt(CameraFeel::kReducedMotionKey, 1);
    auto calm = flyAt(250.f);
    PlayerPrefs::DeleteKey(CameraFeel::kReducedMotionKey);
    ASSERT_TRUE(calm);
    EXPECT_EQ(effects_->speedLines(), 0.f);
    EXPECT_LT(streaked(*calm), 0.002f);
}

} // namespace
} // namespace sr
