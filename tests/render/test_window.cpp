// The window path under Xvfb (started here when no display is set): the real
// game binary renders the demo scene into a screenshot with the sky and the
// box where they belong, and in this process the GL device draws pictures the
// right way up and frees the GL names of assets that die. Runs on Mesa's
// software rasteriser, as CI does. Skips only when there is no Xvfb at all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/render/GlDevice.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SurfaceTextures.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/render/WindowBackend.hpp"
#include "platform/engine/Time.hpp"
#include "platform/vehicle/CourseBuilder.hpp"
#include "platform/vehicle/CourseTemplate.hpp"
#include "tests/render/WindowRun.hpp"
#include "tests/render/XvfbServer.hpp"

namespace sr {
namespace {

namespace fs = std::filesystem;
using test::XvfbServer;

struct Rgb {
    float r = 0.f, g = 0.f, b = 0.f;
};

Rgb At(const Texture& t, int x, int y) {
    const uint32_t p = t.PixelAt(x, y);
    return Rgb{float(p >> 24 & 0xff) / 255.f, float(p >> 16 & 0xff) / 255.f, float(p >> 8 & 0xff) / 255.f};
}

// Hue in degrees, so lighting (which scales brightness) does not matter.
float Hue(const Rgb& c) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    if (mx - mn < 1e-6f) return 0.f;
    float h = 0.f;
    if (mx == c.r) h = std::fmod((c.g - c.b) / (mx - mn), 6.f);
    else if (mx == c.g) h = (c.b - c.r) / (mx - mn) + 2.f;
    else h = (c.r - c.g) / (mx - mn) + 4.f;
    h *= 60.f;
    return h < 0.f ? h + 360.f : h;
}

float HueDistance(float a, float b) {
    const float d = std::abs(a - b);
    return std::min(d, 360.f - d);
}

std::string Describe(const Rgb& c) {
    std::ostringstream s;
    s << "rgb(" << int(c.r * 255) << ", " << int(c.g * 255) << ", " << int(c.b * 255) << ") hue " << Hue(c);
    return s.str();
}

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "render_window_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

using test::ReadText;
using test::RunGame;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb_.Start(why)) {
            if (XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
            FAIL() << why;
        }
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    XvfbServer xvfb_;
    std::string dir_;
};

TEST_F(WindowTest, TheGameDrawsTheDemoSceneIntoAScreenshot) {
    const std::string shot = dir_ + "/demo.png";
    const std::string log = dir_ + "/run.log";
    const int code = RunGame({SKYRAMPS_GAME_BINARY, "--scene", "Demo", "--frames", "30", "--screenshot", shot,
                              "--data-dir", dir_ + "/data"},
                             xvfb_.display(), log);
    ASSERT_EQ(code, 0) << "the game failed; its output:\n" << ReadText(log);
    auto picture = Texture::LoadFile(shot);
    ASSERT_NE(picture, nullptr) << "no screenshot; the game said:\n" << ReadText(log);
    ASSERT_GT(picture->width, 64);
    ASSERT_GT(picture->height, 64);

    // Not blank: a lit, shaded scene has many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < picture->height; y += 7) {
        for (int x = 0; x < picture->width; x += 7) colours.insert(picture->PixelAt(x, y) & 0xf0f0f000u);
    }
    EXPECT_GE(colours.size(), 12u) << "the screenshot is (almost) one colour";

    // Where things should be, from the same scene file seen by the same camera.
    Engine engine;
    RegisterRenderModule();
    ASSERT_TRUE(engine.LoadSceneFromFile("Demo", -1));
    const int savedW = Screen::width(), savedH = Screen::height();
    Screen::SetSize(picture->width, picture->height);
    Camera* camera = Camera::main();
    GameObject* box = GameObject::Find("Box");
    RenderSettings* settings = RenderSettings::Current();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(settings && settings->skybox);
    const Vec3 boxOnScreen = camera->WorldToScreenPoint(box->transform().position());
    Screen::SetSize(savedW, savedH);
    const Color boxColour = box->GetComponent<MeshRenderer>()->material->color;
    const Color skyTop = settings->skybox->skyTop;

    const Rgb boxPixel = At(*picture, int(boxOnScreen.x), int(boxOnScreen.y));
    EXPECT_LT(HueDistance(Hue(boxPixel), Hue({boxColour.r, boxColour.g, boxColour.b})), 20.f)
        << "at the box's centre " << boxOnScreen.x << ", " << boxOnScreen.y << ": " << Describe(boxPixel);
    // The box stands off the centre line, so a picture mirrored left to right
    // would show it at the other spot instead.
    ASSERT_GT(std::abs(boxOnScreen.x - float(picture->width) / 2.f), float(picture->width) / 10.f);
    const Rgb mirrorPixel = At(*picture, picture->width - 1 - int(boxOnScreen.x), int(boxOnScreen.y));
    EXPECT_GT(HueDistance(Hue(mirrorPixel), Hue({boxColour.r, boxColour.g, boxColour.b})), 20.f)
        << "the box's mirror spot shows the box's colour: " << Describe(mirrorPixel);

    // The sky along the top edge (UI may cover one of the spots).
    int skySpots = 0;
    std::string seen;
    for (float fx : {0.2f, 0.5f, 0.8f}) {
        const Rgb c = At(*picture, int(fx * float(picture->width)), picture->height / 50);
        seen += " " + Describe(c);
        if (HueDistance(Hue(c), Hue({skyTop.r, skyTop.g, skyTop.b})) < 25.f && c.b > c.r + 0.1f) ++skySpots;
    }
    EXPECT_GE(skySpots, 2) << "no sky along the top:" << seen;
}

// A GL window in this process, for what only the device can show.
class DeviceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // On a shared display the test's window may never get the focus, and
        // SDL drops a controller's events for an unfocused window unless told.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Input::Reset();
        engine_ = std::make_unique<Engine>();
        RegisterRenderModule();
        Application::SetPersistentDataPath(dir_);
        backend_ = CreateWindowBackend();
        ASSERT_TRUE(backend_ && backend_->Init()) << "no GL window on " << xvfb_.display();
        device_ = dynamic_cast<GlDevice*>(Renderer::Get()->device());
        ASSERT_NE(device_, nullptr);
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<Camera>()->backgroundColor = Color{0.f, 0.f, 0.f, 1.f};
    }
    void TearDown() override {
        engine_.reset(); // GL names go while the context is still there
        backend_.reset();
        Input::Reset();
        WindowTest::TearDown();
    }
    void Frame() {
        Input::BeginFrame();
        backend_->PollEvents();
        engine_->Frame(backend_->FrameTime());
        engine_->Render();
    }
    std::shared_ptr<Texture> Shot() {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!device_->ReadPixels(w, h, rgba)) return nullptr;
        return Texture::FromRGBA(w, h, std::move(rgba));
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Backend> backend_;
    GlDevice* device_ = nullptr;
};

TEST_F(DeviceTest, PicturesAreDrawnTheRightWayUpIn3DAndInTheUi) {
    // Top row red, green; bottom row blue, white.
    auto pic = Texture::FromRGBA(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    pic->filterLinear = false;
    auto mat = Material::Make(Color{1.f}, true);
    mat->texture = pic;
    GameObject* q = GameObject::Create("Poster");
    q->transform().SetPosition({0.f, 0.f, 2.f});
    auto* r = q->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Quad(Vec2{8.f}); // fills the view
    r->material = mat;
    Frame();
    auto& ui = engine_->GetSubsystem<UiDrawList>();
    ui.AddRect({0.f, 0.f, 100.f, 100.f}, Color{1.f}, pic.get()); // top left corner of the window
    engine_->Render();
    auto shot = Shot();
    ASSERT_NE(shot, nullptr);
    const int w = shot->width, h = shot->height;
    // The 3D quad: its picture's top left is the screen's top left.
    EXPECT_EQ(shot->PixelAt(w * 3 / 4, h / 4), 0x00ff00ffu) << "top right should be green";
    EXPECT_EQ(shot->PixelAt(w / 4, h * 3 / 4), 0x0000ffffu) << "bottom left should be blue";
    EXPECT_EQ(shot->PixelAt(w * 3 / 4, h * 3 / 4), 0xffffffffu) << "bottom right should be white";
    // The UI rectangle over it, in window pixels from the top left.
    EXPECT_EQ(shot->PixelAt(25, 25), 0xff0000ffu) << "UI: top left should be red";
    EXPECT_EQ(shot->PixelAt(75, 25), 0x00ff00ffu) << "UI: top right should be green";
    EXPECT_EQ(shot->PixelAt(25, 75), 0x0000ffffu) << "UI: bottom left should be blue";
}

// Pictures on the GPU let go of their pixels (unless asked to keep them); a
// window made later in the same run reads a file's picture again and has a
// painted one (the course's road) painted again.
TEST_F(DeviceTest, UploadedPicturesLetGoOfTheirPixelsAndANewWindowReadsFilesAgain) {
    const std::string file = dir_ + "/red.png";
    ASSERT_TRUE(Texture::FromRGBA(1, 1, {255, 0, 0, 255})->SavePng(file));
    auto fromFile = Texture::LoadFile(file);
    ASSERT_NE(fromFile, nullptr);
    auto kept = Texture::FromRGBA(1, 1, {0, 255, 0, 255});
    kept->keepPixels = true;
    auto road = RoadTexture(SurfaceStyle::Classic, false);
    auto drawBoth = [&] {
        Frame();
        auto& ui = engine_->GetSubsystem<UiDrawList>();
        ui.AddRect({0.f, 0.f, 50.f, 50.f}, Color{1.f}, fromFile.get());
        ui.AddRect({50.f, 0.f, 50.f, 50.f}, Color{1.f}, kept.get());
        ui.AddRect({100.f, 0.f, 64.f, 64.f}, Color{1.f}, road.get());
        engine_->Render();
        return Shot();
    };
    auto shot = drawBoth();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->PixelAt(25, 25), 0xff0000ffu);
    EXPECT_EQ(shot->PixelAt(75, 25), 0x00ff00ffu);
    EXPECT_TRUE(fromFile->rgba.empty());
    EXPECT_EQ(fromFile->width, 1) << "the size stays";
    EXPECT_EQ(kept->PixelAt(0, 0), 0x00ff00ffu);
    EXPECT_TRUE(road->rgba.empty());
    EXPECT_EQ(road->width, 256) << "the size stays";
    std::vector<uint32_t> roadPixels;
    for (int x = 100; x < 164; x += 3) roadPixels.push_back(shot->PixelAt(x, 2));

    auto fresh = std::make_unique<GlDevice>(device_->gles());
    ASSERT_TRUE(fresh->Init());
    fresh->SetDrawableSize(shot->width, shot->height);
    device_ = fresh.get();
    Renderer::Get()->SetDevice(std::move(fresh));
    shot = drawBoth();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->PixelAt(25, 25), 0xff0000ffu) << "read from its file again";
    EXPECT_EQ(shot->PixelAt(75, 25), 0x00ff00ffu);
    std::vector<uint32_t> again;
    for (int x = 100; x < 164; x += 3) again.push_back(shot->PixelAt(x, 2));
    EXPECT_EQ(again, roadPixels) << "the road painted again";
    EXPECT_NE(again.front(), 0x000000ffu);
}

// White and grey pictures go up with fewer channels; each draws the colour
// its RGBA says, tinted and blended as before, in the UI and on a 3D quad.
TEST_F(DeviceTest, PicturesOfEveryChannelMixDrawTheirOwnColours) {
    struct Case {
        const char* what;
        std::vector<uint8_t> rgba;
        Color tint;
        uint8_t expected[3]; // over the black background
    };
    const std::vector<Case> cases = {
        {"white glyph edge", {255, 255, 255, 128}, Color{1.f}, {128, 128, 128}},
        {"white glyph tinted yellow", {255, 255, 255, 255}, Color{1.f, 1.f, 0.f, 1.f}, {255, 255, 0}},
        {"clear", {255, 255, 255, 0}, Color{1.f}, {0, 0, 0}},
        {"opaque grey", {100, 100, 100, 255}, Color{1.f}, {100, 100, 100}},
        {"black outline, half seen", {0, 0, 0, 128}, Color{1.f}, {0, 0, 0}},
        {"grey, half seen", {200, 200, 200, 128}, Color{1.f}, {100, 100, 100}},
        {"colour", {255, 40, 0, 255}, Color{1.f}, {255, 40, 0}},
    };
    std::vector<std::shared_ptr<Texture>> pictures, few;
    for (const Case& c : cases) {
        pictures.push_back(Texture::FromRGBA(1, 1, c.rgba));
        // The same picture handed over in its fewest channels, as text and
        // decoded files are.
        few.push_back(std::make_shared<Texture>());
        few.back()->width = few.back()->height = 1;
        const Channels kind = ChannelsOf(c.rgba.data(), 1);
        few.back()->SetPacked(kind, Pack(kind, c.rgba.data(), 1));
    }
    // One picture that changes from white to colour under the same GL name.
    auto changing = Texture::FromRGBA(1, 1, {255, 255, 255, 255});
    auto draw = [&] {
        Frame();
        auto& ui = engine_->GetSubsystem<UiDrawList>();
        for (size_t i = 0; i < cases.size(); ++i) {
            ui.AddRect({float(i) * 20.f, 0.f, 20.f, 20.f}, cases[i].tint, pictures[i].get());
            ui.AddRect({float(i) * 20.f, 20.f, 20.f, 20.f}, cases[i].tint, few[i].get());
        }
        ui.AddRect({0.f, 40.f, 20.f, 20.f}, Color{1.f}, changing.get());
        engine_->Render();
        return Shot();
    };
    auto shot = draw();
    ASSERT_NE(shot, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t px = shot->PixelAt(int(i) * 20 + 10, 10);
        for (int ch = 0; ch < 3; ++ch) {
            const int got = int((px >> (24 - 8 * ch)) & 0xff);
            EXPECT_NEAR(got, cases[i].expected[ch], 2) << cases[i].what << ", channel " << ch;
        }
        EXPECT_EQ(shot->PixelAt(int(i) * 20 + 10, 30), px) << cases[i].what << ", handed over in fewer channels";
    }
    EXPECT_EQ(shot->PixelAt(10, 50), 0xffffffffu);
    changing->rgba = {0, 0, 255, 255};
    ++changing->version;
    shot = draw();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->PixelAt(10, 50), 0x0000ffffu) << "a picture that gains colour shows it";
}

// A solid menu over the whole window hides the scene: nothing of it is drawn
// (or uploaded) until the menu goes; a see-through or smaller one does not.
TEST_F(DeviceTest, ASolidFullScreenMenuHidesTheSceneUntilItGoes) {
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0.f, 0.f, 3.f});
    auto* r = box->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Box(Vec3{4.f});
    r->material = Material::Make(Color{1.f, 0.f, 0.f, 1.f}, true);
    const float w = float(Screen::width()), h = float(Screen::height());
    // A picture under the menu and one on it.
    auto under = Texture::FromRGBA(1, 1, {0, 255, 0, 255});
    auto onTop = Texture::FromRGBA(1, 1, {255, 255, 0, 255});
    auto frameUnder = [&](const Vec4& rect, const Color& colour) {
        Input::BeginFrame();
        backend_->PollEvents();
        engine_->Frame(1.f / 60.f);
        auto& ui = engine_->GetSubsystem<UiDrawList>();
        ui.AddRect({0.f, 0.f, 20.f, 20.f}, Color{1.f}, under.get());
        ui.AddRect(rect, colour);
        ui.AddRect({40.f, 0.f, 20.f, 20.f}, Color{1.f}, onTop.get());
        engine_->Render();
        return Shot();
    };
    auto shot = frameUnder({-1.f, -1.f, w + 2.f, h + 2.f}, Color{0.f, 0.f, 1.f, 1.f});
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(Renderer::Get()->lastPlan().sceneHidden);
    EXPECT_EQ(Renderer::Get()->stats().objects, 1) << "the scene is still counted";
    EXPECT_EQ(device_->meshCount(), 0u) << "nothing of the hidden scene is uploaded";
    EXPECT_EQ(shot->PixelAt(shot->width / 2, shot->height / 2), 0x0000ffffu);
    EXPECT_EQ(shot->PixelAt(10, 10), 0x0000ffffu);
    EXPECT_FALSE(under->rgba.empty()) << "the picture under the menu is not uploaded";
    EXPECT_EQ(shot->PixelAt(50, 10), 0xffff00ffu) << "what lies on the menu is drawn";

    struct Case {
        const char* what;
        Vec4 rect;
        float alpha;
    };
    for (const Case& c : {Case{"see-through", {0.f, 0.f, w, h}, 0.5f}, Case{"a column short", {0.f, 0.f, w - 1.f, h}, 1.f}}) {
        SCOPED_TRACE(c.what);
        shot = frameUnder(c.rect, Color{0.f, 0.f, 1.f, c.alpha});
        ASSERT_NE(shot, nullptr);
        EXPECT_FALSE(Renderer::Get()->lastPlan().sceneHidden);
        EXPECT_GE(device_->meshCount(), 1u);
        EXPECT_TRUE(under->rgba.empty()) << "the picture under it is drawn (and let go of once uploaded)";
    }
    shot = frameUnder({0.f, 0.f, 10.f, 10.f}, Color{0.f, 0.f, 1.f, 1.f});
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->PixelAt(shot->width / 2, shot->height / 2), 0xff0000ffu) << "the box shows once the menu goes";
}

TEST_F(DeviceTest, GlNamesAreFreedWhenTheirAssetsDie) {
    auto mat = Material::Make(Color{1.f, 0.f, 0.f, 1.f}, true);
    GameObject* a = GameObject::Create("A");
    a->transform().SetPosition({0.f, 0.f, 5.f});
    auto* ra = a->AddComponent<MeshRenderer>();
    ra->mesh = Mesh::Box();
    ra->material = mat;
    GameObject* b = GameObject::Create("B");
    b->transform().SetPosition({1.f, 0.f, 5.f});
    auto* rb = b->AddComponent<MeshRenderer>();
    rb->mesh = Mesh::Sphere(0.5f);
    rb->material = Material::Make(Color{1.f});
    rb->material->texture = Texture::FromRGBA(1, 1, {9, 9, 9, 255});
    Frame();
    const size_t meshes = device_->meshCount();
    const size_t textures = device_->textureCount();
    EXPECT_GE(meshes, 2u);
    EXPECT_GE(textures, 2u); // white and the sphere's

    Destroy(b); // its mesh, material and picture die with it
    Frame();    // reaped at the end of this frame (after its plan was drawn)
    Frame();
    EXPECT_EQ(device_->meshCount(), meshes - 1);
    EXPECT_EQ(device_->textureCount(), textures - 1);

    // A changed mesh is uploaded again under the same names.
    ra->mesh->vertices[0].position.x -= 0.1f;
    ++ra->mesh->version;
    Frame();
    EXPECT_EQ(device_->meshCount(), meshes - 1);
    auto shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->PixelAt(shot->width / 2 - shot->width / 40, shot->height / 2), 0xff0000ffu)
        << "the box should still be drawn";
}

// A UI picture whose owner is destroyed (or whose scene is unloaded) at the end
// of the frame it was drawn in: the device still draws it whole, and its GL
// name goes a frame later. Drawing it through a dangling pointer used to
// corrupt the heap inside the GL driver.
class VanishingBadge : public Component {
    SR_CLASS(VanishingBadge, Component)
public:
    std::shared_ptr<Texture> picture = Texture::FromRGBA(1, 1, {255, 0, 0, 255});
    void LateUpdate() override {
        Engine::Get().GetSubsystem<UiDrawList>().AddRect({0.f, 0.f, 100.f, 100.f}, Color{1.f}, picture.get());
        Destroy(&gameObject());
    }
};
SR_DEFINE_CLASS(VanishingBadge)

TEST_F(DeviceTest, AUiPictureWhoseOwnerDiesInTheFrameIsStillDrawn) {
    Frame();
    const size_t textures = device_->textureCount();
    GameObject::Create("Badge")->AddComponent<VanishingBadge>();
    Frame();
    auto shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->PixelAt(50, 50), 0xff0000ffu) << "the badge's picture should be drawn";
    EXPECT_EQ(device_->textureCount(), textures + 1);
    Frame();
    EXPECT_EQ(device_->textureCount(), textures) << "its GL name goes once nothing draws it";
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

const Pointer* PointerWithId(int id) {
    for (const Pointer& p : Input::pointers()) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

TEST_F(DeviceTest, EventsBecomeInputAndApplicationEvents) {
    Frame();
    const float w = float(Screen::width()), h = float(Screen::height()); // the window's, as the backend reported it

    Push(Key(SDL_SCANCODE_W, true));
    Push(Key(SDL_SCANCODE_LSHIFT, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_GT(Input::GetAxis("Vertical"), 0.f);
    Push(Key(SDL_SCANCODE_W, false));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));

    // Two fingers at once (gas and steering), numbered from 0 in window pixels;
    // a freed number is handed out again.
    Push(Finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f));
    Push(Finger(SDL_FINGERDOWN, 7002, 0.75f, 0.9f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_NE(PointerWithId(0), nullptr);
    ASSERT_NE(PointerWithId(1), nullptr);
    EXPECT_EQ(PointerWithId(0)->position, Vec2(0.25f * w, 0.5f * h));
    EXPECT_EQ(PointerWithId(1)->position, Vec2(0.75f * w, 0.9f * h));
    Push(Finger(SDL_FINGERUP, 7001, 0.25f, 0.5f));
    Push(Finger(SDL_FINGERMOTION, 7002, 0.5f, 0.5f));
    Frame();
    EXPECT_TRUE(PointerWithId(0)->ended);
    EXPECT_EQ(PointerWithId(1)->position, Vec2(0.5f * w, 0.5f * h));
    Push(Finger(SDL_FINGERDOWN, 7003, 0.1f, 0.1f));
    Frame();
    ASSERT_NE(PointerWithId(0), nullptr);
    EXPECT_TRUE(PointerWithId(0)->began);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 20;
    Push(click);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "é", sizeof text.text.text);
    Push(text);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(10.f, 20.f));
    EXPECT_EQ(Input::inputString(), "é");

    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(window);
    Frame();
    EXPECT_TRUE(Application::isPaused());
    window.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(window);
    Frame();
    EXPECT_FALSE(Application::isPaused());
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    Push(background);
    Frame();
    EXPECT_TRUE(Application::isPaused());
    background.type = SDL_APP_DIDENTERFOREGROUND;
    Push(background);
    Frame();
    EXPECT_FALSE(Application::isPaused());

    // F12 writes a picture into the data directory when the frame is presented.
    Push(Key(SDL_SCANCODE_F12, true));
    Frame();
    backend_->Present();
    int pictures = 0;
    for (const auto& f : fs::directory_iterator(dir_)) pictures += f.path().extension() == ".png";
    EXPECT_EQ(pictures, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(engine_->quitRequested());
}

TEST_F(DeviceTest, AGameControllerDrivesTheSameActionsAsTheKeys) {
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "pads are looked for once the first frame is out";
    Frame();
    Frame();
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    Frame(); // the backend opens it as a controller
    auto press = [&](SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick, b, down ? SDL_PRESSED : SDL_RELEASED);
        Frame();
    };

    press(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "A is the gas";
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickA));
    // The keyboard's W and the pad's A together: letting go of one keeps W held.
    Push(Key(SDL_SCANCODE_W, true));
    Frame();
    press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::JoystickA));
    Push(Key(SDL_SCANCODE_W, false));
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));

    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_B, KeyCode::S}, Case{SDL_CONTROLLER_BUTTON_X, KeyCode::Space},
                          Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::LeftShift},
                          Case{SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow}}) {
        SCOPED_TRACE(KeyName(c.key));
        press(c.button, true);
        EXPECT_TRUE(Input::GetKey(c.key));
        press(c.button, false);
        EXPECT_FALSE(Input::GetKey(c.key));
    }

    // Left stick: up is positive; a touch of it is ignored.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.f, 1e-3f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    // The right trigger is the gas as well; held when the pad goes away, it lets go.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    press(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
}


// A course seen from straight above its first piece: a straight road of 60 m
// running from the origin along +Z, with whatever zones the test adds.
class CourseLookTest : public DeviceTest {
protected:
    GameObject* Build(const std::string& file, const nlohmann::json& triggers = nlohmann::json::array()) {
        const nlohmann::json course = {
            {"name", "Look"},
            {"start", {{"position", {0, 0, 0}}, {"yaw", 0}}},
            {"pieces", {{{"id", "road"}, {"kind", "straight"}, {"length", 60}, {"width", 12}}}},
            {"triggers", triggers},
            {"finish", {{"piece", "road"}, {"along", 58}}},
            {"spawns", {{"CarSpawnLevel", {{"piece", "road"}, {"along", 2}}}}},
            {"failZones", {{"enabled", false}}}};
        std::string error;
        auto t = CourseTemplate::Parse(course, file, &error);
        EXPECT_TRUE(t) << error;
        GameObject* root = GameObject::Create("Course");
        if (t) CourseBuilder::Build(*t, root->transform());
        GameObject* cam = GameObject::Find("Camera");
        cam->transform().SetPosition({0.f, 14.f, 30.f});
        cam->transform().SetRotation(QuatFromEuler(Vec3(90.f, 0.f, 0.f)));
        return root;
    }
    // The road's pixels in the square of `half` metres around a point on it.
    std::vector<Rgb> RoadPixels(const Texture& shot, const Vec3& at, float half) {
        const int savedW = Screen::width(), savedH = Screen::height();
        Screen::SetSize(shot.width, shot.height);
        Camera* camera = Camera::main();
        const Vec3 a = camera->WorldToScreenPoint(at - Vec3(half, 0.f, half));
        const Vec3 b = camera->WorldToScreenPoint(at + Vec3(half, 0.f, half));
        Screen::SetSize(savedW, savedH);
        std::vector<Rgb> out;
        for (int y = int(std::min(a.y, b.y)); y < int(std::max(a.y, b.y)); ++y) {
            for (int x = int(std::min(a.x, b.x)); x < int(std::max(a.x, b.x)); ++x) {
                if (x >= 0 && y >= 0 && x < shot.width && y < shot.height) out.push_back(At(shot, x, y));
            }
        }
        return out;
    }
};

TEST_F(CourseLookTest, EachModeHasARoadSurfaceOfItsOwn) {
    struct Look {
        std::string mode;
        Rgb mean;
    };
    std::vector<Look> looks;
    for (const char* mode : {"Mode1", "Mode2", "Mode3"}) {
        GameObject* course = Build(std::string("Levels/") + mode + "/Course_00");
        Frame();
        Frame();
        auto shot = Shot();
        ASSERT_NE(shot, nullptr);
        // The whole width of the road, edge to edge, over a stretch of it.
        const auto pixels = RoadPixels(*shot, Vec3(0.f, 0.f, 30.f), 6.f);
        ASSERT_FALSE(pixels.empty()) << mode << ": the road is not in view";
        Rgb mean;
        std::set<uint32_t> shades;
        for (const Rgb& c : pixels) {
            mean.r += c.r / float(pixels.size());
            mean.g += c.g / float(pixels.size());
            mean.b += c.b / float(pixels.size());
            shades.insert(uint32_t(c.r * 7.f) << 8 | uint32_t(c.g * 7.f) << 4 | uint32_t(c.b * 7.f));
        }
        // A surface with markings, not one flat colour.
        EXPECT_GE(shades.size(), 4u) << mode << ": the road shows one flat colour " << Describe(mean);
        looks.push_back({mode, mean});
        Destroy(course);
        Frame();
    }
    for (size_t i = 0; i < looks.size(); ++i) {
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const Rgb& a = looks[i].mean;
            const Rgb& b = looks[j].mean;
            const float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            EXPECT_GT(d, 0.1f) << looks[i].mode << " " << Describe(a) << " and " << looks[j].mode << " "
                               << Describe(b) << " look alike";
        }
    }
}

TEST_F(CourseLookTest, ABoostPadsArrowsMoveWhileTheRoadBesideItStaysStill) {
    Build("Levels/Mode1/Course_00",
          {{{"tag", "Boost"}, {"at", {{"piece", "road"}, {"along", 30}}}, {"size", {12, 3, 10}}}});
    Frame();
    auto before = Shot();
    ASSERT_NE(before, nullptr);
    // A fraction of a second of game time: less than one arrow's length.
    const float start = Time::time();
    while (Time::time() - start < 0.2f) {
        SDL_Delay(10);
        Frame();
    }
    auto after = Shot();
    ASSERT_NE(after, nullptr);
    auto changed = [&](const Vec3& at, float half) {
        const auto a = RoadPixels(*before, at, half), b = RoadPixels(*after, at, half);
        size_t moved = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            moved += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 0.15f;
        }
        return a.empty() ? -1.f : float(moved) / float(a.size());
    };
    // The pad is about 8 m wide at the road's middle; its arrows run along it.
    EXPECT_GT(changed(Vec3(0.f, 0.f, 30.f), 2.5f), 0.1f) << "the arrows stood still";
    // The road past the pad does not move.
    EXPECT_EQ(changed(Vec3(0.f, 0.f, 37.f), 0.8f), 0.f);
}

} // namespace
} // namespace sr
