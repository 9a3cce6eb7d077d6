// The vehicles in a real window (Xvfb, Mesa's software rasteriser): every car's
// wheel models spin at the rate its speed asks for, its front wheels' models
// steer, its wheels hang lower in the air than on the ground, and its brake,
// reverse and nitrous lights follow what the car does; the thumbnails of the
// screens are real pictures of the cars, a different one for each, and the
// unlock message shows the rendered car with its name.
// SKYRAMPS_SHOT_DIR=folder keeps the pictures for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/Game.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayLaunch.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/render/GlDevice.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/WindowBackend.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiSystem.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/VehicleLooks.hpp"
#include "platform/vehicle/VehicleModule.hpp"
#include "tests/harness/TestGame.hpp"
#include "tests/render/XvfbServer.hpp"

namespace sr {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;

class VehicleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb_.Start(why)) {
            if (test::XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
            FAIL() << why;
        }
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        dir_ = test::MakeTempDir("skyramps-vehicles");
        Log::SetEcho(false);
        Input::Reset();
        engine_ = std::make_unique<Engine>();
        RegisterRenderModule();
        RegisterPhysicsModule();
        RegisterVehicleModule();
        Application::SetPersistentDataPath(dir_);
        backend_ = CreateWindowBackend();
        ASSERT_TRUE(backend_ && backend_->Init()) << "no GL window on " << xvfb_.display();
        CarController::sharedInput = CarInput{};
    }
    void TearDown() override {
        engine_.reset();
        backend_.reset();
        Input::Reset();
        CarController::sharedInput = CarInput{};
        Log::SetEcho(true);
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    void Frame() {
        Input::BeginFrame();
        backend_->PollEvents();
        engine_->Frame(kFrame);
        engine_->Render();
    }
    void Keep(const Texture& picture, const std::string& name) {
        if (const char* keep = std::getenv("SKYRAMPS_SHOT_DIR")) picture.SavePng(std::string(keep) + "/" + name + ".png");
    }
    std::shared_ptr<Texture> Shot() {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!Renderer::Get()->device()->ReadPixels(w, h, rgba)) return nullptr;
        return Texture::FromRGBA(w, h, std::move(rgba));
    }
    // A long flat road with its top at y = 0, a sun and a camera beside the start.
    void Stage() {
        for (float z = -50.f; z < 600.f; z += 50.f) {
            GameObject* g = GameObject::Create("Ground");
            g->transform().localPosition = Vec3(0.f, -0.5f, z + 25.f);
            g->AddComponent<BoxCollider>()->SetSize(Vec3(60.f, 1.f, 50.f));
            auto* r = g->AddComponent<MeshRenderer>();
            r->mesh = Mesh::Box(Vec3(60.f, 1.f, 50.f));
            r->material = Material::Make(Color(0.35f, 0.37f, 0.4f, 1.f));
        }
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetRotation(QuatFromEuler(Vec3(50.f, 30.f, 0.f)));
        sun->AddComponent<Light>();
        camera_ = GameObject::Create("Camera");
        camera_->AddComponent<Camera>()->backgroundColor = Color(0.55f, 0.7f, 0.9f, 1.f);
    }
    CarController* Spawn(int index, float x = 0.f) {
        GameObject* o = Instantiate(Resources::Load<Prefab>("Prefabs/Vehicles/Vehicle_" + std::to_string(index)),
                                    Vec3(x, 0.2f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
        if (!o) return nullptr;
        auto* car = o->GetComponent<CarController>();
        if (car) car->useSharedInput = false;
        return car;
    }
    // Keeps the camera on the car's front left quarter (or its rear left one).
    void Follow(const CarController& car, bool behind = false) {
        const Transform& t = car.transform();
        camera_->transform().SetPosition(t.TransformPoint(Vec3(-5.5f, 2.4f, behind ? -6.5f : 5.5f)));
        camera_->transform().LookAt(t.TransformPoint(Vec3(0.f, 0.8f, 0.f)));
    }

    test::XvfbServer xvfb_;
    std::string dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Backend> backend_;
    GameObject* camera_ = nullptr;
};

// A wheel model's pose in the car's frame.
struct WheelPose {
    float spin = 0.f;  // about the axle, radians
    float steer = 0.f; // about the car's up, degrees (positive right)
    float height = 0.f; // centre above the car's origin, metres
};

WheelPose PoseOf(const CarController& car, const char* wheel) {
    GameObject* model = car.gameObject().FindChild(std::string("Wheels/") + wheel + "/Model");
    WheelPose p;
    if (!model) return p;
    const Quat rel = glm::inverse(car.transform().rotation()) * model->transform().rotation();
    const Vec3 axle = rel * Vec3(1.f, 0.f, 0.f); // the spin leaves the axle where it is
    const Vec3 up = rel * Vec3(0.f, 1.f, 0.f);
    p.steer = glm::degrees(std::atan2(-axle.z, axle.x));
    // Forward rolling turns the wheel's up towards the front.
    p.spin = std::atan2(up.z, up.y);
    p.height = car.transform().InverseTransformPoint(model->transform().position()).y;
    return p;
}

float Wrap(float a) {
    while (a > glm::pi<float>()) a -= 2.f * glm::pi<float>();
    while (a < -glm::pi<float>()) a += 2.f * glm::pi<float>();
    return a;
}

TEST_F(VehicleWindow, EveryCarsWheelsTurnWithItsSpeedSteerAndHangOnTheirSprings) {
    Stage();
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE("vehicle " + std::to_string(index));
        CarController* car = Spawn(index, float(index - 2) * 11.f);
        ASSERT_NE(car, nullptr);
        const float radius = car->wheels().front().Get()->radius;
        // In the air, just spawned: the wheels hang at the end of their springs.
        Frame();
        const float hanging = PoseOf(*car, "RL").height;
        for (int i = 0; i < 90; ++i) Frame(); // settled on the road
        const float standing = PoseOf(*car, "RL").height;
        EXPECT_GT(standing - hanging, 0.02f) << "standing, the springs take the weight and the wheels ride up";

        // The rear wheels' spin rate over half a second, against the car's speed.
        auto spinRate = [&](float& speed) {
            float turned = 0.f;
            float last = PoseOf(*car, "RL").spin;
            float speedSum = 0.f;
            const int frames = 30;
            for (int i = 0; i < frames; ++i) {
                Frame();
                Follow(*car);
                const float now = PoseOf(*car, "RL").spin;
                turned += Wrap(now - last);
                last = now;
                speedSum += car->forwardSpeed;
            }
            speed = speedSum / float(frames) / 3.6f;
            return turned / (float(frames) * kFrame);
        };
        car->input.gas = 0.5f;
        for (int i = 0; i < 20; ++i) Frame();
        float slowSpeed = 0.f, fastSpeed = 0.f;
        const float slow = spinRate(slowSpeed);
        car->input.gas = 1.f;
        for (int i = 0; i < 60; ++i) Frame();
        const float fast = spinRate(fastSpeed);
        ASSERT_GT(fastSpeed, slowSpeed * 1.5f) << "the car gathers speed";
        EXPECT_NEAR(slow, slowSpeed / radius, 0.25f * slowSpeed / radius) << "rolling, not sliding or standing";
        EXPECT_NEAR(fast, fastSpeed / radius, 0.25f * fastSpeed / radius);
        EXPECT_GT(fast, slow * 1.5f) << "a faster car turns its wheels faster";

        // Steering right turns the front wheels' models right, not the rear ones.
        car->input.gas = 0.3f;
        car->input.steer = 1.f;
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_GT(PoseOf(*car, "FL").steer, 5.f);
        EXPECT_GT(PoseOf(*car, "FR").steer, 5.f);
        EXPECT_LT(std::abs(PoseOf(*car, "RL").steer), 1.f);
        Follow(*car);
        Frame();
        if (auto shot = Shot()) Keep(*shot, "vehicle_" + std::to_string(index) + "_steering");

        // Every car has its exhaust flames.
        car->input.steer = 0.f;
        car->input.boost = 1.f;
        for (int i = 0; i < 10; ++i) Frame();
        GameObject* flames = car->gameObject().FindChild("NosFlames");
        ASSERT_NE(flames, nullptr);
        EXPECT_TRUE(flames->activeInHierarchy());
        Follow(*car, true);
        Frame();
        if (auto shot = Shot()) Keep(*shot, "vehicle_" + std::to_string(index) + "_nitrous");
        Destroy(&car->gameObject());
        Frame();
    }
}

TEST_F(VehicleWindow, BrakeReverseAndNitrousLightsFollowTheCar) {
    Stage();
    CarController* car = Spawn(0);
    ASSERT_NE(car, nullptr);
    auto* looks = car->gameObject().GetComponent<VehicleLooks>();
    ASSERT_NE(looks, nullptr);
    GameObject* brake = car->gameObject().FindChild("Model/BrakeLightL");
    GameObject* flames = car->gameObject().FindChild("NosFlames");
    ASSERT_TRUE(brake && flames);
    const auto emission = [&] { return brake->GetComponent<MeshRenderer>()->material->emission; };
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(looks->brakeLit());
    const Color off = emission();

    car->input.gas = 1.f;
    car->input.boost = 1.f;
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(flames->activeInHierarchy()) << "nitrous burning shows the flames";
    EXPECT_TRUE(looks->flamesShown());
    Follow(*car, true);
    Frame();
    if (auto shot = Shot()) Keep(*shot, "nitrous");
    car->input.boost = 0.f;
    Frame();
    EXPECT_FALSE(flames->activeInHierarchy());

    car->input.gas = 0.f;
    car->input.brake = 1.f;
    Frame();
    EXPECT_TRUE(looks->brakeLit());
    EXPECT_GT(emission().r, off.r + 0.3f) << "the brake lights glow brighter";
    EXPECT_FALSE(looks->reverseLit());
    Follow(*car, true);
    Frame();
    if (auto shot = Shot()) Keep(*shot, "braking");

    // Held on, the brake stops the car and backs it up.
    for (int i = 0; i < 400 && car->forwardSpeed > -3.f; ++i) Frame();
    ASSERT_LT(car->forwardSpeed, -3.f);
    EXPECT_TRUE(looks->reverseLit());
    EXPECT_FALSE(looks->brakeLit());
    car->input.brake = 0.f;
    car->input.gas = 1.f;
    for (int i = 0; i < 200 && car->forwardSpeed < 3.f; ++i) Frame();
    EXPECT_FALSE(looks->reverseLit());
}

// Share of pixels the car covers, and how many colours it shows.
void Measure(const Texture& t, float& covered, size_t& colours) {
    std::set<uint32_t> seen;
    int n = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const uint32_t p = t.PixelAt(x, y);
            if ((p & 0xff) < 128) continue;
            ++n;
            seen.insert(p & 0xf0f0f000u);
        }
    }
    covered = float(n) / float(t.width * t.height);
    colours = seen.size();
}

TEST_F(VehicleWindow, ThumbnailsArePicturesOfTheCarsEachItsOwn) {
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto t = VehicleThumbnails::Render("Prefabs/Vehicles/Vehicle_" + std::to_string(i));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->width, VehicleThumbnails::kWidth);
        ASSERT_EQ(t->height, VehicleThumbnails::kHeight);
        float covered = 0.f;
        size_t colours = 0;
        Measure(*t, covered, colours);
        EXPECT_GT(covered, 0.12f) << "the car fills a good part of the picture";
        EXPECT_LT(covered, 0.8f) << "on a clear background";
        EXPECT_GE(colours, 20u) << "a lit, shaded car, not a flat colour";
        Keep(*t, "thumbnail_" + std::to_string(i));
        pictures.push_back(t);
    }
    // Each car looks unlike the others.
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            double diff = 0.0;
            const auto& pa = pictures[a]->rgba;
            const auto& pb = pictures[b]->rgba;
            for (size_t k = 0; k < pa.size(); ++k) diff += std::abs(int(pa[k]) - int(pb[k]));
            EXPECT_GT(diff / double(pa.size()), 8.0) << a << " and " << b << " look alike";
        }
    }
    // The screens' sprites are these pictures, rendered ahead of time: a car
    // whose look changed needs tools/make_thumbnails run again.
    ASSERT_TRUE(VehicleThumbnails::Ensure());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto file = Texture::LoadFile(Resources::Root() + "/" + VehicleThumbnails::SpritePath(i) + ".png");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->rgba.size(), pictures[size_t(i)]->rgba.size());
        double diff = 0.0;
        for (size_t k = 0; k < file->rgba.size(); ++k) diff += std::abs(int(file->rgba[k]) - int(pictures[size_t(i)]->rgba[k]));
        EXPECT_LT(diff / double(file->rgba.size()), 1.0)
            << "the shipped picture is not this car as it looks now: run tools/make_thumbnails";
    }
}

} // namespace
} // namespace sr

namespace sr {
namespace {

// The game in a window: the screens that show a car show the rendered one with its name.
TEST(VehicleScreensWindow, TheUnlockMessageShowsTheRenderedCarWithItsName) {
    test::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(why)) {
        if (test::XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
        FAIL() << why;
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const std::string dir = test::MakeTempDir("skyramps-vehicle-screens");
    Resources::ClearCache();
    {
        GameOptions o;
        o.headless = false;
        o.dataDir = dir;
        o.scene = "0";
        o.echoLog = false;
        Game game(o);
        ASSERT_TRUE(game.Boot());
        ASSERT_FALSE(game.backend().headless());
        game.Step();
        AutoplayLaunch::StopStartupFlow();
        Toolbox::DB()->Prefs().firstRun = false;
        SceneManager::LoadScene(1);
        for (int i = 0; i < 3; ++i) game.Step();

        Toolbox::GameManager()->Instantiate_UnlockCarMsg(3);
        for (int i = 0; i < 3; ++i) game.Step();
        GameObject* picture = GameObject::Find("UnlockCarMsg/Panel/Picture");
        ASSERT_NE(picture, nullptr);
        const auto* image = picture->GetComponent<Image>();
        ASSERT_TRUE(image && image->sprite);
        EXPECT_EQ(image->sprite->width, VehicleThumbnails::kWidth) << "the picture of the car";
        GameObject* name = GameObject::Find("UnlockCarMsg/Panel/Name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetComponent<Text>()->text, "MONSTER");
        const std::string file = dir + "/unlock.png";
        ASSERT_TRUE(game.backend().SaveScreenshot(file));
        if (const char* keep = std::getenv("SKYRAMPS_SHOT_DIR")) {
            std::error_code ec;
            fs::copy_file(file, fs::path(keep) / "unlock.png", fs::copy_options::overwrite_existing, ec);
        }
        // The picture on screen is the car: many colours where it stands.
        auto shot = Texture::LoadFile(file);
        ASSERT_NE(shot, nullptr);
        Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
        const Vec4 box = picture->GetComponent<RectTransform>()->WindowBounds(); // x, y, width, height
        const float sx = float(shot->width) / float(Screen::width()), sy = float(shot->height) / float(Screen::height());
        std::set<uint32_t> colours;
        for (int y = int(box.y * sy); y < int((box.y + box.w) * sy); y += 3) {
            for (int x = int(box.x * sx); x < int((box.x + box.z) * sx); x += 3) colours.insert(shot->PixelAt(x, y) & 0xf0f0f000u);
        }
        EXPECT_GE(colours.size(), 20u) << "a shaded car, not a flat picture";
    }
    Resources::ClearCache();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace sr
