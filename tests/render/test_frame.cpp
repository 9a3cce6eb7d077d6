// The renderer's frame plan, as headless runs build and count it: batching by
// material and mesh, transparent order, culling, shadows, text meshes, the UI
// layer and the F3 overlay. The GL device draws exactly this plan.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/render/TextRaster.hpp"
#include "platform/render/UiDrawList.hpp"

namespace sr {
namespace {

// Builds small scenes with no window, runs one frame and checks the plan and counters the renderer
// leaves behind. Tests fill the scene through Add and AddLight, RunFrame updates the engine and
// then renders, and Plan and Batches read what that render built. Their results point into the
// renderer's own data, so they are to be read before the next RunFrame. Each test gets a fresh
// engine, while screen size, input and quality level are set through static calls, and whoever
// changes one has to put it back.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderModule();
        Input::Reset();
        savedWidth_ = Screen::width();
        savedHeight_ = Screen::height();
        // A fixed 16:9 size keeps the camera's view, and so the culling counts, independent of the
        // size an earlier test left.
        Screen::SetSize(1280, 720);
        GameObject* cam = GameObject::Create("Camera");
        // The camera stays at the origin looking along +Z unless a test moves it, so objects are
        // placed at positive z to be seen.
        camera_ = cam->AddComponent<Camera>();
    }
    void TearDown() override {
        Screen::SetSize(savedWidth_, savedHeight_);
        Input::Reset();
    }

    // Callers pass the same mesh and material pointers to several objects on purpose: batches are
    // formed by shared mesh and material, so equal copies would not test the same thing. The mesh
    // may be null, for an object with nothing to draw.
    MeshRenderer* Add(const std::string& name, const Vec3& pos, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->material = std::move(material);
        return r;
    }
    // The angles are in degrees and the light shines along its object's forward, so a pitch of 45
    // falls forward and down in equal parts.
    Light* AddLight(const Vec3& euler) {
        GameObject* o = GameObject::Create("Sun");
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<Light>();
    }
    const RenderStats& RunFrame() {
        // The update comes first because objects passed to Destroy go at the end of Frame;
        // rendering after it sees the scene without them.
        engine_.Frame(1.f / 60.f);
        engine_.Render();
        return Renderer::Get()->stats();
    }
    const FramePlan& Plan() { return Renderer::Get()->lastPlan(); }
    // The pointers lead into the last plan's batches and go stale when the next frame replaces
    // that plan.
    std::vector<const DrawBatch*> Batches(RenderPass pass) {
        std::vector<const DrawBatch*> out;
        for (const DrawBatch& b : Plan().batches) {
            if (b.pass == pass) out.push_back(&b);
        }
        return out;
    }

    Engine engine_;
    Camera* camera_ = nullptr;
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

TEST_F(FrameTest, MixedMaterialsDrawInOneBatchPerMaterialAndMesh) {
    auto box = Mesh::Box();
    auto ball = Mesh::Sphere(0.5f);
    const std::vector<std::shared_ptr<Material>> materials = {
        Material::Make(Color{1.f, 0.f, 0.f, 1.f}), Material::Make(Color{0.f, 1.f, 0.f, 1.f}, true),
        Material::Make(Color{0.f, 0.f, 1.f, 1.f})};
    materials[2]->texture = Texture::FromRGBA(1, 1, {10, 20, 30, 255});
    // Interleaved as a level file would list them: every neighbour differs.
    const int n = 60;
    // Mesh goes by i % 2 and material by i % 3, so each run of six objects holds every pairing
    // once. Sixty objects give 10 instances for each of the 6 pairings.
    for (int i = 0; i < n; ++i) {
        Add("P" + std::to_string(i), Vec3{float(i % 10) - 5.f, float(i / 10) - 3.f, 20.f},
            i % 2 ? ball : box, materials[size_t(i % 3)]);
    }
    const RenderStats& s = RunFrame();
    EXPECT_EQ(s.objects, n);
    EXPECT_EQ(s.batches, 6); // 3 materials x 2 meshes
    EXPECT_EQ(s.drawCalls, 6);
    // Three changes for six batches means the two meshes of a material are drawn back to back;
    // alternating materials would push the count towards 6.
    EXPECT_EQ(s.materialChanges, 3);
    // The two materials without a picture share the white one, so they have to be neighbours. With
    // the picture's material between them the count would be 3.
    EXPECT_EQ(s.textureChanges, 2); // white, then the one picture
    EXPECT_EQ(s.culled, 0);

    std::set<std::pair<const Material*, const Mesh*>> seen;
    uint32_t instances = 0;
    bool unlitSeen = false;
    for (const DrawBatch& b : Plan().batches) {
        // The insert reports false when the pair is already in the set, which is how a split batch
        // shows up.
        EXPECT_TRUE(seen.insert({b.material.get(), b.mesh.get()}).second) << "a material and mesh drawn twice";
        EXPECT_EQ(b.instanceCount, uint32_t(n / 6));
        // Each batch starts where the one before ended (0, 10, 20 and so on to 50), so the ranges
        // cover the instance array with no gap or overlap.
        EXPECT_EQ(b.firstInstance, instances);
        instances += b.instanceCount;
        // The unlit shader kind comes after every lit one: one switch.
        if (b.material->unlit) unlitSeen = true;
        else EXPECT_FALSE(unlitSeen);
    }
    EXPECT_EQ(instances, uint32_t(n));
    EXPECT_EQ(Plan().instances.size(), size_t(n));
}

TEST_F(FrameTest, TransparentThingsDrawAfterOpaqueOnesFarthestFirst) {
    auto glass = Material::Make(Color{1.f, 1.f, 1.f, 0.5f});
    glass->transparent = true;
    auto quad = Mesh::Quad();
    // The depths are added in neither rising nor falling order, so only a real sort can give 30,
    // 12, 5. Sharing one quad and one material lets the three still go out as a single batch.
    for (float z : {5.f, 30.f, 12.f}) Add("Glass", Vec3{0.f, 0.f, z}, quad, glass);
    // Added last, the wall must nevertheless come out as the first batch.
    Add("Wall", Vec3{0.f, 0.f, 40.f}, Mesh::Box(), Material::Make(Color{1.f}));
    RunFrame();
    const auto& batches = Plan().batches;
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].pass, RenderPass::Opaque);
    EXPECT_EQ(batches[1].pass, RenderPass::Transparent);
    ASSERT_EQ(batches[1].instanceCount, 3u);
    std::vector<float> zs;
    // Column 3 of an instance matrix is its translation, so its z is the depth the object was
    // placed at.
    for (uint32_t i = 0; i < 3; ++i) zs.push_back(Plan().instances[batches[1].firstInstance + i][3].z);
    EXPECT_EQ(zs, (std::vector<float>{30.f, 12.f, 5.f}));
}

TEST_F(FrameTest, OnlyLiveThingsInViewAreDrawn) {
    auto mat = Material::Make(Color{1.f});
    auto box = Mesh::Box();
    Add("Ahead", {0.f, 0.f, 10.f}, box, mat);
    Add("Behind", {0.f, 0.f, -10.f}, box, mat);
    Add("FarLeft", {-200.f, 0.f, 10.f}, box, mat);
    Add("BeyondFar", {0.f, 0.f, 5000.f}, box, mat);
    MeshRenderer* hidden = Add("Hidden", {1.f, 0.f, 10.f}, box, mat);
    hidden->gameObject().SetActive(false);
    MeshRenderer* off = Add("Off", {2.f, 0.f, 10.f}, box, mat);
    off->SetEnabled(false);
    MeshRenderer* gone = Add("Gone", {3.f, 0.f, 10.f}, box, mat);
    Add("NoMesh", {4.f, 0.f, 10.f}, nullptr, mat);
    // The object is still alive here and goes at the end of the update inside RunFrame, before the
    // render.
    Destroy(&gone->gameObject());
    const RenderStats& s = RunFrame();
    EXPECT_EQ(s.objects, 1);
    // Only the objects behind, far to the left and beyond the far plane count as culled. The
    // inactive, disabled, destroyed and meshless ones are in neither counter.
    EXPECT_EQ(s.culled, 3);
    ASSERT_EQ(Plan().instances.size(), 1u);
    EXPECT_EQ(Plan().instances[0][3].z, 10.f);
    // No camera: nothing of the scene, whatever is in it.
    camera_->SetEnabled(false);
    EXPECT_EQ(RunFrame().batches, 0);
}

TEST_F(FrameTest, SkyCountsAsADrawOnlyWithASkyMaterial) {
    GameObject* env = GameObject::Create("Environment");
    auto* settings = env->AddComponent<RenderSettings>();
    settings->skybox = Material::Make(Color{1.f});
    EXPECT_EQ(RunFrame().drawCalls, 0) << "a material that is no sky is ignored";
    // The flag changes on the material already in use, so the renderer has to look at it again
    // each frame. With no meshes in the scene, the sky is the only possible draw.
    settings->skybox->isSky = true;
    EXPECT_EQ(RunFrame().drawCalls, 1);
    EXPECT_EQ(Plan().sky, settings->skybox);
    EXPECT_EQ(Plan().ambient, settings->ambient);
}

// A world point in the shadow map's clip space.
Vec3 InMap(const FramePlan& plan, const Vec3& world) {
    // After the division by w the map covers -1 to 1 on each axis, so a point outside that range
    // has no place in it.
    const Vec4 c = plan.shadowViewProj * Vec4(world, 1.f);
    return Vec3(c) / c.w;
}

TEST_F(FrameTest, CastersNearTheCameraAreDrawnFirstIntoTheSunsShadowMap) {
    auto mat = Material::Make(Color{1.f});
    Add("Ground", {0.f, 0.f, 10.f}, Mesh::Plane({40.f, 40.f}), mat);
    MeshRenderer* car = Add("Car", {1.f, 3.f, 10.f}, Mesh::Box({2.f, 1.f, 4.f}), mat);
    car->castShadows = true;
    auto wheel = Mesh::Cylinder(0.35f, 0.3f);
    // The wheels sit at x 0 and 2 and z 9 and 11, evenly round the car at x 1, z 10. The merged
    // mesh must therefore be centred on the car in x and z, which is checked below.
    for (int i = 0; i < 4; ++i) Add("Wheel", {i % 2 ? 2.f : 0.f, 2.6f, i / 2 ? 9.f : 11.f}, wheel, mat)->castShadows = true;
    // Far from the car: outside the map's area.
    Add("FarCaster", {60.f, 3.f, 10.f}, Mesh::Box(), mat)->castShadows = true;

    EXPECT_EQ(RunFrame().shadows, 0) << "no light, no shadow";
    EXPECT_FALSE(Plan().shadowMap);

    AddLight({60.f, 20.f, 0.f});
    const RenderStats& s = RunFrame();
    ASSERT_TRUE(Plan().shadowMap);
    EXPECT_EQ(s.shadows, 5) << "the car and its wheels, not the far caster nor the ground";
    // One draw whatever the number of parts: they are merged in world space.
    auto casters = Batches(RenderPass::Shadow);
    ASSERT_EQ(casters.size(), 1u);
    EXPECT_EQ(Plan().batches.front().pass, RenderPass::Shadow) << "the map is drawn before the scene";
    // A shadow batch has no material, so code that walks all batches must look at the pass before
    // it touches the material.
    EXPECT_EQ(casters[0]->material, nullptr);
    // One car and four wheels: each caster's triangles are in the merged mesh exactly once.
    EXPECT_EQ(casters[0]->mesh->triangleCount(), car->mesh->triangleCount() + 4 * wheel->triangleCount());
    const Vec3 mergedCentre = (casters[0]->mesh->boundsMin + casters[0]->mesh->boundsMax) * 0.5f;
    EXPECT_NEAR(mergedCentre.x, 1.f, 0.01f);
    EXPECT_NEAR(mergedCentre.z, 10.f, 0.01f);
    // The map counts like any draw.
    EXPECT_EQ(s.batches, int(Plan().batches.size()));
    // The car sits inside the map; the far caster does not.
    const Vec3 c = InMap(Plan(), car->transform().position());
    // Below 0.5 the car is in the middle half of the map, leaving room round it for its parts.
    EXPECT_LT(std::max(std::abs(c.x), std::abs(c.y)), 0.5f);
    EXPECT_GT(c.z, -1.f);
    EXPECT_LT(c.z, 1.f);

    // Quality level 0 goes without.
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(RunFrame().shadows, 0);
    EXPECT_FALSE(Plan().shadowMap);
    EXPECT_TRUE(Batches(RenderPass::Shadow).empty());
    // TearDown does not restore the level, so the test does. The checks above are EXPECTs, which
    // carry on after a failure, so this line is still reached.
    QualitySettings::SetQualityLevel(2);
}

TEST_F(FrameTest, TheShadowMapLooksAlongTheLightAndFollowsTheCar) {
    auto mat = Material::Make(Color{1.f});
    Add("Ground", {0.f, 0.f, 10.f}, Mesh::Plane({40.f, 40.f}), mat);
    MeshRenderer* car = Add("Car", {0.f, 4.f, 10.f}, Mesh::Box({1.f, 1.f, 2.f}), mat);
    car->castShadows = true;
    Light* sun = AddLight({45.f, 0.f, 0.f}); // falling forward and down at 45 degrees
    RunFrame();
    // Taken by value, because the comparison after the sun has turned needs the old direction once
    // the plan has been replaced.
    const Vec3 light = Plan().lightDirection;
    // A point and the point the light reaches after it share one texel, further away.
    const Vec3 top = InMap(Plan(), car->transform().position());
    // Moving along the light must leave x and y in the map alone and only add depth; this is what
    // lets a depth comparison tell a shaded point from its caster.
    const Vec3 below = InMap(Plan(), car->transform().position() + light * 4.f);
    EXPECT_NEAR(top.x, below.x, 1e-3f);
    EXPECT_NEAR(top.y, below.y, 1e-3f);
    EXPECT_GT(below.z, top.z);
    // So the ground the shadow falls on (4 m down, 4 m ahead) is where the car is in the map.
    const Vec3 ground = InMap(Plan(), Vec3{0.f, 0.f, 14.f});
    EXPECT_NEAR(ground.x, top.x, 1e-3f);
    EXPECT_NEAR(ground.y, top.y, 1e-3f);

    // The area moves with the car.
    car->transform().SetPosition({30.f, 4.f, 10.f});
    RunFrame();
    const Vec3 moved = InMap(Plan(), car->transform().position());
    EXPECT_LT(std::max(std::abs(moved.x), std::abs(moved.y)), 0.5f);
    // Another sun, another view.
    sun->transform().SetRotation(QuatFromEuler(Vec3{70.f, -90.f, 0.f}));
    RunFrame();
    // The first direction is about (0, -0.71, 0.71) and the new one about (-0.34, -0.94, 0), so
    // the dot product is near 0.66. A view that kept the old light would give 1.
    EXPECT_LT(glm::dot(Plan().lightDirection, light), 0.9f);
    const Vec3 step = InMap(Plan(), car->transform().position()) - InMap(Plan(), car->transform().position() + Plan().lightDirection);
    EXPECT_NEAR(step.x, 0.f, 1e-3f);
    EXPECT_NEAR(step.y, 0.f, 1e-3f);
}

TEST_F(FrameTest, TextMeshesFaceTheCameraAtTheirSize) {
    Renderer* r = Renderer::Get();
    // Having a font is not enough, so a trial render is made too; a machine that cannot draw text
    // skips the test instead of failing it.
    if (!r->text().available() || !r->text().Render("x", 16)) GTEST_SKIP() << "no font to rasterise with";
    // The camera is raised so that the label must tilt to face it. A quad left facing plain -Z
    // would give a dot product of about 0.97 below, outside the tolerance.
    camera_->transform().SetPosition({0.f, 5.f, -5.f});
    camera_->transform().LookAt({0.f, 1.f, 10.f});
    GameObject* label = GameObject::Create("Label");
    label->transform().SetPosition({0.f, 1.f, 10.f});
    auto* t = label->AddComponent<TextMesh>();
    t->text = "1200";
    t->size = 0.5f;
    t->color = Color{1.f, 1.f, 0.f, 1.f};
    RunFrame();
    auto batches = Batches(RenderPass::Transparent);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_NE(batches[0]->material->texture, nullptr);
    EXPECT_TRUE(batches[0]->material->unlit);
    EXPECT_EQ(batches[0]->material->color, t->color);
    // The shared pointer is copied so the picture can be followed over later frames, when the
    // batch pointers are no longer valid.
    const auto picture = batches[0]->material->texture;
    EXPECT_GT(picture->width, picture->height);
    const Mat4& m = Plan().instances[batches[0]->firstInstance];
    // The quad's face (-Z) points back at the camera; its height is `size`.
    const Vec3 face = -glm::normalize(Vec3(m[2]));
    const Vec3 toCamera = glm::normalize(camera_->transform().position() - Vec3(m[3]));
    EXPECT_NEAR(glm::dot(face, toCamera), 1.f, 1e-4f);
    // The lengths of columns 0 and 1 are the quad's width and height in the world, so their ratio
    // must be the text's aspect or the letters would look stretched.
    EXPECT_NEAR(glm::length(Vec3(m[1])), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(Vec3(m[0])) / glm::length(Vec3(m[1])), t->aspect(), 1e-4f);
    // The same text again keeps the picture; new text draws into it.
    const uint64_t version = picture->version;
    RunFrame();
    EXPECT_EQ(picture->version, version);
    t->text = "1300";
    RunFrame();
    EXPECT_GT(picture->version, version);
}

TEST_F(FrameTest, BoldTextIsHeavierAndAnOutlineRingsItInBlack) {
    TextRaster& raster = Renderer::Get()->text();
    if (!raster.available() || !raster.Render("x", 16)) GTEST_SKIP() << "no font to rasterise with";
    struct Ink {
        int letters = 0, ring = 0; // opaque white and opaque black pixels
    };
    // Pixels with alpha under 200 are left out so soft edges do not blur the counts. The red
    // channel alone then separates white letters from the black ring.
    const auto inkOf = [](const Texture& t) {
        Ink ink;
        for (size_t i = 0; i + 3 < t.rgba.size(); i += 4) {
            if (t.rgba[i + 3] < 200) continue;
            if (t.rgba[i] > 200) ++ink.letters;
            else if (t.rgba[i] < 50) ++ink.ring;
        }
        return ink;
    };
    const auto plain = raster.Render("BOOST", 64);
    const auto bold = raster.Render("BOOST", 64, nullptr, true);
    const auto ringed = raster.Render("BOOST", 64, nullptr, true, 4);
    ASSERT_TRUE(plain && bold && ringed);
    // Whole-number arithmetic: 1000 plain pixels would ask for more than 1250 bold ones.
    EXPECT_GT(inkOf(*bold).letters, inkOf(*plain).letters * 5 / 4);
    EXPECT_EQ(inkOf(*plain).ring, 0);
    EXPECT_EQ(ringed->width, bold->width + 8) << "the ring adds its width on each side";
    EXPECT_GT(inkOf(*ringed).ring, inkOf(*bold).letters / 3);
    EXPECT_GT(inkOf(*ringed).letters, inkOf(*bold).letters * 3 / 4) << "the letters stay white over the ring";
}

TEST_F(FrameTest, TheUiLayerBatchesByTextureAndClipAndIsTakenEachFrame) {
    auto& ui = engine_.GetSubsystem<UiDrawList>();
    auto pic = Texture::FromRGBA(1, 1, {1, 2, 3, 4});
    const Vec2 corners[4] = {{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};
    const Vec2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    engine_.Frame(1.f / 60.f); // the list is filled after the frame's updates
    ui.AddQuad(corners, uvs, Color{1.f}, nullptr);
    ui.AddRect({20.f, 0.f, 5.f, 5.f}, Color{1.f});                                  // same batch
    ui.AddRect({0.f, 20.f, 5.f, 5.f}, Color{1.f}, pic.get());                       // new texture
    ui.AddRect({0.f, 30.f, 5.f, 5.f}, Color{1.f}, pic.get(), {0, 0, 1, 1}, {0, 0, 50, 50}); // new clip
    ui.AddTriangles({UiVertex{}, UiVertex{}, UiVertex{}}, {0, 1, 2, 1}, pic.get(), {0, 0, 50, 50}); // joins it
    // A command ends when texture or clip changes: no picture, then the picture unclipped, then
    // the picture clipped.
    ASSERT_EQ(ui.commands.size(), 3u);
    // Two quads of two triangles each, at 3 indices per triangle.
    EXPECT_EQ(ui.commands[0].indexCount, 12u);
    EXPECT_EQ(ui.commands[2].indexCount, 9u); // the stray fourth index is dropped
    engine_.Render();
    // Rendering empties the list and the plan keeps the commands, so nothing drawn in one frame is
    // repeated in the next.
    EXPECT_TRUE(ui.vertices.empty());
    EXPECT_TRUE(ui.commands.empty());
    EXPECT_EQ(Plan().uiCommands.size(), 3u);
    EXPECT_EQ(Renderer::Get()->stats().uiDrawCalls, 3);
    EXPECT_EQ(Renderer::Get()->stats().drawCalls, 3);
    RunFrame();
    EXPECT_TRUE(Plan().uiCommands.empty());
}

// A label that draws its own picture and goes away in the same frame, as a
// screen's text does when its scene is unloaded or its panel destroyed.
class DyingLabel : public Component {
    SR_CLASS(DyingLabel, Component)
public:
    // The component is the picture's only owner, so once the label is reaped something else must
    // be keeping it alive.
    std::shared_ptr<Texture> picture = Texture::FromRGBA(1, 1, {255, 0, 0, 255});
    void LateUpdate() override {
        Engine::Get().GetSubsystem<UiDrawList>().AddRect({0.f, 0.f, 100.f, 100.f}, Color{1.f}, picture.get());
        Destroy(&gameObject()); // reaped at the end of the frame, before it is drawn
    }
};
SR_DEFINE_CLASS(DyingLabel)

TEST_F(FrameTest, AUiPictureWhoseOwnerDiesInTheFrameLivesUntilTheFrameIsDrawn) {
    // A weak pointer lets the test watch the picture without prolonging its life, which would hide
    // an early release.
    const std::weak_ptr<Texture> picture = GameObject::Create("Label")->AddComponent<DyingLabel>()->picture;
    engine_.Frame(1.f / 60.f);
    ASSERT_FALSE(picture.expired()) << "the draw list must hold the picture past the end of the frame";
    engine_.Render();
    ASSERT_EQ(Plan().uiCommands.size(), 1u);
    // Pixels are packed with red in the top byte and alpha in the lowest, so this is opaque red.
    EXPECT_EQ(Plan().uiCommands[0].texture->PixelAt(0, 0), 0xff0000ffu);
    EXPECT_FALSE(picture.expired()) << "the last frame is kept for redraws";
    RunFrame();
    EXPECT_TRUE(picture.expired()) << "released once the next frame is built";
}

TEST_F(FrameTest, F3ShowsTheOverlay) {
    if (!Renderer::Get()->text().available() || !Renderer::Get()->text().Render("x", 16)) {
        GTEST_SKIP() << "no font to rasterise with";
    }
    EXPECT_EQ(RunFrame().uiDrawCalls, 0);
    // A new input frame is opened before each key change, so that the change counts as a fresh
    // press or release.
    Input::BeginFrame();
    Input::SetKey(KeyCode::F3, true);
    EXPECT_EQ(RunFrame().uiDrawCalls, 2); // backing and text
    EXPECT_TRUE(Renderer::Get()->overlayVisible());
    Input::BeginFrame();
    Input::SetKey(KeyCode::F3, false);
    // Letting go of the key leaves the overlay up: it toggles on the press, and only the second
    // press below hides it.
    EXPECT_EQ(RunFrame().uiDrawCalls, 2);
    Input::BeginFrame();
    Input::SetKey(KeyCode::F3, true);
    EXPECT_EQ(RunFrame().uiDrawCalls, 0);
}

// A label drawn into the UI layer every frame, as the game's screens are.
class EveryFrameLabel : public Component {
    SR_CLASS(EveryFrameLabel, Component)
public:
    void LateUpdate() override { Engine::Get().GetSubsystem<UiDrawList>().AddRect({0.f, 0.f, 50.f, 50.f}, Color{1.f}); }
};
SR_DEFINE_CLASS(EveryFrameLabel)

TEST_F(FrameTest, AFrameNothingDrawsBuildsNoPlanUntilAskedFor) {
    // One box and one label, so a built plan has exactly one scene batch and some UI commands, and
    // a skipped one has neither.
    Add("box", {0, 0, 5}, Mesh::Box(), Material::Make(Color{1.f}));
    GameObject::Create("Label")->AddComponent<EveryFrameLabel>();
    Renderer& r = *Renderer::Get();
    r.SetSkipsUnusedPlans(true);
    struct Step {
        const char* what;
        std::function<void()> before;
        bool built;
    };
    // The order matters: each step starts from the renderer and key state the step before it left.
    // A request covers a single frame, so the step after it is skipped again.
    const Step steps[] = {
        {"skipped", [] {}, false},
        {"asked for one frame", [&] { r.RequestPlan(); }, true},
        {"skipped again", [] {}, false},
        {"the overlay shows", [] { Input::BeginFrame(); Input::SetKey(KeyCode::F3, true); }, true},
        {"the overlay goes",
         [] {
             // F3 is still down from the previous step, so it has to be released before it can be
             // pressed again. No engine frame runs between the two, so the renderer sees just the
             // new press.
             Input::BeginFrame();
             Input::SetKey(KeyCode::F3, false);
             Input::BeginFrame();
             Input::SetKey(KeyCode::F3, true);
         },
         false},
        {"plans always built", [&] { r.SetSkipsUnusedPlans(false); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.before();
        const RenderStats& stats = RunFrame();
        EXPECT_EQ(r.buildsPlan(), s.built);
        EXPECT_EQ(stats.batches, s.built ? 1 : 0);
        // A skipped frame leaves an empty plan, not the last one built, so old batches are not
        // mistaken for current ones.
        EXPECT_EQ(Plan().batches.size(), s.built ? 1u : 0u);
        EXPECT_EQ(Plan().uiCommands.empty(), !s.built);
        // The UI list must be emptied on skipped frames too, since the label adds to it every
        // frame and its quads would otherwise pile up until a plan is next built.
        EXPECT_TRUE(engine_.GetSubsystem<UiDrawList>().commands.empty());
    }
}

} // namespace
} // namespace sr
