// Materials: named properties, copies, material files with their pictures, and
// the mesh renderer fields that build a mesh and a material from a scene file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/SurfaceTextures.hpp"

namespace sr {
namespace {

namespace fs = std::filesystem;

// Each property is checked twice, through the public field and through the getter. The getter
// alone would not catch a setter and getter that agree on the wrong field; comparing the member
// itself does.
TEST(Material, NamedPropertiesReachTheirFields) {
    auto m = Material::Make(Color{0.2f, 0.4f, 0.6f, 1.f});
    // The pointer to member names the field that a property must land in, so one loop checks every
    // row and a further colour property needs just another row.
    struct Case {
        const char* property;
        Color value;
        Color Material::*field;
    };
    // Both values differ from the material's starting colour and from each other, so a write to
    // the wrong field cannot pass by chance. The green of 2 in the emission also requires that
    // values above 1 come back unclamped.
    const Case cases[] = {
        {"_Color", {1.f, 0.f, 0.f, 0.5f}, &Material::color},
        {"_EmissionColor", {0.f, 2.f, 0.f, 1.f}, &Material::emission},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        m->SetColor(c.property, c.value);
        EXPECT_EQ((*m).*c.field, c.value);
        EXPECT_EQ(m->GetColor(c.property), c.value);
    }
    m->SetTextureOffset("_MainTex", Vec2{0.25f, -0.5f});
    EXPECT_EQ(m->textureOffset, Vec2(0.25f, -0.5f));
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vec2(0.25f, -0.5f));
}

TEST(Material, UnknownPropertiesLogAndChangeNothing) {
    auto m = Material::Make(Color{0.2f, 0.4f, 0.6f, 1.f});
    // A copy by value, because a second pointer to the same material would compare it with itself
    // after the calls below.
    const Material before = *m;
    // The counts below expect exactly one line for each bad name, so anything captured earlier has
    // to go first.
    Log::ClearCapture();
    m->SetColor("_TintColour", Color{1.f});
    m->SetTextureOffset("_BumpMap", Vec2{1.f});
    EXPECT_EQ(m->GetColor("_Nope"), Color{0.f});
    EXPECT_EQ(Log::Count("_TintColour"), 1);
    EXPECT_EQ(Log::Count("_BumpMap"), 1);
    EXPECT_EQ(m->color, before.color);
    EXPECT_EQ(m->emission, before.emission);
    EXPECT_EQ(m->textureOffset, before.textureOffset);
}

// The clone carries over the look, here the unlit flag, but not the path of the material it came
// from. Turning the clone green must then leave the source red, which would fail if the two shared
// their state.
TEST(Material, CloneIsIndependentOfItsSource) {
    auto m = Material::Make(Color{1.f, 0.f, 0.f, 1.f}, true);
    m->path = "Materials/Red";
    auto c = m->Clone();
    EXPECT_TRUE(c->unlit);
    EXPECT_TRUE(c->path.empty());
    c->SetColor("_Color", Color{0.f, 1.f, 0.f, 1.f});
    EXPECT_EQ(m->color, Color(1.f, 0.f, 0.f, 1.f));
}

// A temporary resource folder with a picture and material files.
class ResourceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderModule();
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
        // after the call it holds the name of the folder that was made.
        std::string pattern = (fs::temp_directory_path() / "render_res_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Read before SetRoot replaces it further down, since TearDown needs the earlier root to
        // put back.
        savedRoot_ = Resources::Root();
        fs::create_directories(dir_ / "Sprites");
        fs::create_directories(dir_ / "Materials");
        fs::create_directories(dir_ / "Scenes");
        Resources::SetRoot(dir_.string());
    }
    // The root is put back before the folder goes, so it does not point at a deleted one. With an
    // error code passed in, a failed removal is not thrown out of the teardown.
    void TearDown() override {
        Resources::SetRoot(savedRoot_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the caller loads it. It creates no folders: the one named in `file` must exist
    // already.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }

    fs::path dir_;
    std::string savedRoot_;
};

TEST_F(ResourceFiles, MaterialFilesLoadTheirFieldsAndPicture) {
    // 2x2: red, green over blue, white (rows top first).
    auto pic = Texture::FromRGBA(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
    ASSERT_TRUE(pic->SavePng((dir_ / "Sprites/checker.png").string()));
    Write("Materials/Road.json", R"({"type": "Material", "color": "#ff8000", "emission": [0.1, 0.2, 0.3],
        "texture": "Sprites/checker", "textureOffset": [0.5, 0], "textureScale": [4, 2], "unlit": true})");

    auto m = Resources::Load<Material>("Materials/Road");
    ASSERT_NE(m, nullptr);
    // The hex pair 80 is 128, which becomes 128 / 255, about 0.502, and not exactly one half;
    // hence the division here and the small tolerance.
    EXPECT_NEAR(m->color.g, 128.f / 255.f, 1e-6f);
    // The file gives three numbers for the emission; the alpha left out comes back as 1.
    EXPECT_EQ(m->emission, Color(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_EQ(m->textureOffset, Vec2(0.5f, 0.f));
    EXPECT_EQ(m->textureScale, Vec2(4.f, 2.f));
    EXPECT_TRUE(m->unlit);
    ASSERT_NE(m->texture, nullptr);
    EXPECT_EQ(m->texture->width, 2);
    EXPECT_EQ(m->texture->height, 2);
    // Has to stay ahead of the PixelAt calls, because the first of them decodes the picture and
    // fills the buffer.
    EXPECT_TRUE(m->texture->rgba.empty()) << "nothing asked for the pixels yet: not decoded";
    // PixelAt packs a pixel as red, green, blue, alpha from the highest byte down, with y counted
    // from the top row. Opaque red at the top left is therefore ff0000ff, and the last pixel's
    // alpha of 128 shows up as the final 80.
    EXPECT_EQ(m->texture->PixelAt(0, 0), 0xff0000ffu);
    EXPECT_EQ(m->texture->PixelAt(1, 0), 0x00ff00ffu);
    EXPECT_EQ(m->texture->PixelAt(0, 1), 0x0000ffffu);
    EXPECT_EQ(m->texture->PixelAt(1, 1), 0xffffff80u);
}

// Big pictures few screens show stay cached only while something holds them;
// everything else stays cached.
TEST_F(ResourceFiles, PicturesCachedWhileHeldGoWithTheLastHolder) {
    // SetUp makes no such subfolder, and its name is the prefix that the caching rule below is
    // given.
    fs::create_directories(dir_ / "Sprites/Held");
    ASSERT_TRUE(Texture::FromRGBA(1, 1, {255, 0, 0, 255})->SavePng((dir_ / "Sprites/Held/car.png").string()));
    ASSERT_TRUE(Texture::FromRGBA(1, 1, {0, 255, 0, 255})->SavePng((dir_ / "Sprites/Held/early.png").string()));
    ASSERT_TRUE(Texture::FromRGBA(1, 1, {0, 0, 255, 255})->SavePng((dir_ / "Sprites/kept.png").string()));
    // The shared pointer that Load returns dies at the end of this statement, so from here on only
    // the cache can keep the picture alive. Whether the weak pointer has expired thus tells
    // whether the cache still holds it.
    std::weak_ptr<Texture> early = Resources::Load<Texture>("Sprites/Held/early"); // cached before the rule
    ASSERT_FALSE(early.expired());
    Resources::CacheWhileHeld("Sprites/Held/");
    EXPECT_TRUE(early.expired()) << "what was cached goes by the rule too";

    auto car = Resources::Load<Texture>("Sprites/Held/car");
    ASSERT_NE(car, nullptr);
    // Equal pointers mean the same object was found, not a second one read from the file. The
    // extra reference ends with the statement, which leaves `car` as the test's only holder for
    // the reset below.
    EXPECT_EQ(Resources::Load<Texture>("Sprites/Held/car"), car) << "found while held";
    std::weak_ptr<Texture> gone = car;
    car.reset();
    EXPECT_TRUE(gone.expired());
    auto again = Resources::Load<Texture>("Sprites/Held/car");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PixelAt(0, 0), 0xff0000ffu) << "read from its file again";

    std::weak_ptr<Texture> kept = Resources::Load<Texture>("Sprites/kept");
    EXPECT_FALSE(kept.expired()) << "pictures elsewhere stay cached";
}

// Pictures painted by code are painted when their pixels are first needed,
// once, and again only after they were let go of.
TEST(Texture, PaintedPicturesArePaintedWhenFirstNeeded) {
    int paints = 0;
    // The painter returns four bytes for each pixel, row by row, and counts its own calls so that
    // the test can tell when it runs.
    auto t = Texture::PaintedOnDemand(2, 1, [&] {
        ++paints;
        return std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255};
    });
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 1);
    EXPECT_EQ(paints, 0);
    // The second pixel's bytes 40, 50, 60, 255 are 28, 32, 3c, ff in hex. The two reads together
    // must cost a single paint, since the first one fills the whole picture.
    EXPECT_EQ(t->PixelAt(1, 0), 0x28323cffu);
    EXPECT_EQ(t->PixelAt(0, 0), 0x0a141effu);
    EXPECT_EQ(paints, 1);
    // Emptying the buffer is how pixels are let go of: the next read finds none and calls the
    // painter a second time.
    t->rgba.clear();
    EXPECT_EQ(t->PixelAt(0, 0), 0x0a141effu);
    EXPECT_EQ(paints, 2);

    // A 4 x 4 picture needs 64 bytes and this painter gives 3. The read must answer 0 and log the
    // mismatch instead of indexing past the end.
    auto wrong = Texture::PaintedOnDemand(4, 4, [] { return std::vector<uint8_t>(3, 0); });
    Log::ClearCapture();
    // The read comes before the log check because the painter, and with it the complaint, does not
    // run until a pixel is asked for.
    EXPECT_EQ(wrong->PixelAt(0, 0), 0u);
    EXPECT_TRUE(Log::Contains("drawn white"));

    // The classic road: a white kerb block at its top left corner.
    auto road = RoadTexture(SurfaceStyle::Classic, false);
    EXPECT_EQ(road->width, 256);
    EXPECT_EQ(road->PixelAt(0, 0), 0xf2f2edffu);
}

// Two kinds of damage end differently. Without a readable header there is no size, so Load itself
// returns null; with a whole header Load succeeds, and the failure appears when the pixels are
// asked for.
TEST_F(ResourceFiles, BrokenPicturesLogAndLoadNothing) {
    Write("Sprites/broken.png", "this is not a picture");
    Log::ClearCapture();
    EXPECT_EQ(Resources::Load<Texture>("Sprites/broken"), nullptr);
    EXPECT_TRUE(Log::Contains("broken"));

    // A PNG cut off after its header: the size is known, the pixels never come.
    ASSERT_TRUE(Texture::FromRGBA(3, 2, std::vector<uint8_t>(24, 200))->SavePng((dir_ / "Sprites/whole.png").string()));
    std::string png;
    {
        std::ifstream in(dir_ / "Sprites/whole.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Makes sure that taking the first 40 bytes really shortens the file. A PNG's signature and
    // header chunk fill 33 bytes, so the cut falls just after them, inside the next chunk.
    ASSERT_GT(png.size(), 40u);
    Write("Sprites/cut.png", png.substr(0, 40));
    Log::ClearCapture();
    auto cut = Resources::Load<Texture>("Sprites/cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->width, 3);
    EXPECT_EQ(cut->height, 2);
    // The first request for a pixel triggers the decode that fails; it yields 0, and the buffer
    // stays empty.
    EXPECT_EQ(cut->PixelAt(1, 1), 0u);
    EXPECT_TRUE(cut->pixels().empty());
    EXPECT_TRUE(Log::Contains("cut"));
}

// What a window loads: the size at once, the pixels decoded on decoding threads,
// each file once, each picture its own pixels (white and grey ones kept in the
// channels that differ), and a broken one logged once by whoever asks for it.
TEST_F(ResourceFiles, PicturesDecodedOnThreadsArriveWholeAndEachFileOnce) {
    constexpr int kPictures = 24;
    // Taken in turn by i % 4, so the 24 pictures hold six of each kind and neighbours in the queue
    // differ.
    const Channels kinds[] = {Channels::Rgba, Channels::Alpha, Channels::Grey, Channels::GreyAlpha};
    std::vector<std::shared_ptr<Texture>> made;
    for (int i = 0; i < kPictures; ++i) {
        // The width grows with i, from 4 to 27, so pixels delivered to the wrong picture would not
        // even match in size.
        std::vector<uint8_t> px(size_t(4 + i) * 3 * 4);
        for (size_t b = 0; b < px.size(); ++b) px[b] = uint8_t(b * 7 + size_t(i) * 31);
        const Channels kind = kinds[i % 4];
        // Shapes the raw bytes to fit the kind: Alpha gets white with varying alpha, Grey gets
        // equal colour channels with alpha 255, and GreyAlpha gets equal colour channels with its
        // alpha left varying. Rgba skips the loop and keeps its bytes as they are.
        for (size_t p = 0; kind != Channels::Rgba && p < px.size(); p += 4) {
            const uint8_t grey = kind == Channels::Alpha ? 255 : px[p];
            px[p + 1] = px[p + 2] = px[p] = grey;
            if (kind == Channels::Grey) px[p + 3] = 255;
        }
        made.push_back(Texture::FromRGBA(4 + i, 3, px));
        ASSERT_TRUE(made.back()->SavePng((dir_ / ("Sprites/p" + std::to_string(i) + ".png")).string()));
    }
    ASSERT_TRUE(made[0]->SavePng((dir_ / "Sprites/whole.png").string()));
    std::string png;
    {
        std::ifstream in(dir_ / "Sprites/whole.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    Write("Sprites/cut.png", png.substr(0, 40));

    Log::ClearCapture();
    // The counter is not reset between tests, so what this one decodes is measured as a
    // difference.
    const int before = Texture::filesDecoded();
    std::vector<std::shared_ptr<Texture>> soon;
    for (int i = 0; i < kPictures; ++i) {
        soon.push_back(Texture::DecodeSoon((dir_ / ("Sprites/p" + std::to_string(i) + ".png")).string()));
        ASSERT_NE(soon.back(), nullptr);
        EXPECT_EQ(soon.back()->width, 4 + i) << "the size is known at once";
        EXPECT_EQ(soon.back()->height, 3);
    }
    // The copy is an object of its own, and it too must end up with the decoded pixels, as checked
    // after the loop.
    const Texture copy = *soon[5]; // a copy made while the decode may still run
    auto cut = Texture::DecodeSoon((dir_ / "Sprites/cut.png").string());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->width, made[0]->width);
    // Asked for in the opposite order to the queue's: each gets its own pixels.
    for (int i = kPictures - 1; i >= 0; --i) {
        Channels kind = Channels::Rgba;
        // A null result means that all four channels are kept, and `kind` is then not consulted.
        // Otherwise `kind` is set to the channels stored: picture 1 is 5 x 3 and Alpha, so its
        // buffer must hold 15 times the bytes of one such pixel.
        const std::vector<uint8_t>* few = soon[size_t(i)]->packed(kind);
        EXPECT_EQ(few ? kind : Channels::Rgba, kinds[i % 4]) << i;
        if (few) {
            EXPECT_EQ(few->size(), size_t(4 + i) * 3 * BytesPerPixel(kind)) << i;
        }
        // However few channels are stored, pixels() must give back the full four, byte for byte as
        // they were saved.
        EXPECT_EQ(soon[size_t(i)]->pixels(), made[size_t(i)]->rgba) << i;
    }
    EXPECT_EQ(copy.pixels(), made[5]->rgba);
    // The loop asked for each good picture but not for the cut one, whose decode may still be
    // pending. Waiting here makes the counts below final.
    Texture::FinishDecoding();
    EXPECT_EQ(Texture::decodesUnfinished(), 0);
    EXPECT_EQ(Texture::filesDecoded() - before, kPictures) << "each file once; the cut one never decodes";
    EXPECT_TRUE(Log::Captured().empty()) << "nothing logged until the broken picture is asked for";
    // The broken picture has been asked for twice by now, through pixels() and PixelAt, and still
    // has one line in the log.
    EXPECT_TRUE(cut->pixels().empty());
    EXPECT_EQ(cut->PixelAt(0, 0), 0u);
    EXPECT_EQ(Log::Count("cut.png"), 1);
    EXPECT_EQ(Texture::filesDecoded() - before, kPictures) << "a file that did not decode is not read again";
}

TEST_F(ResourceFiles, SceneRenderersBuildSharedMeshesAndOwnMaterials) {
    Write("Materials/Base.json", R"({"type": "Material", "color": "#0000ff", "emission": "#101010"})");
    Write("Scenes/Props.json", R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "box", "size": [2, 1, 4], "color": "#ff0000"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "box", "size": [2, 1, 4], "color": "#00ff00"}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "mesh": "wedge", "size": [3, 1, 6], "material": "Materials/Base"}]},
        {"name": "D", "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Materials/Base", "unlit": true}]},
        {"name": "E", "components": [{"type": "MeshRenderer", "mesh": "teapot", "castShadows": true}]}
    ]})");
    Engine engine;
    Log::ClearCapture();
    ASSERT_TRUE(engine.LoadSceneFromFile("Props", -1));
    auto* a = GameObject::Find("A")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Find("B")->GetComponent<MeshRenderer>();
    auto* c = GameObject::Find("C")->GetComponent<MeshRenderer>();
    auto* d = GameObject::Find("D")->GetComponent<MeshRenderer>();
    auto* e = GameObject::Find("E")->GetComponent<MeshRenderer>();

    // Same kind and size: one mesh, so they batch; own colours: own materials.
    ASSERT_NE(a->mesh, nullptr);
    // Compares pointers: two meshes of equal shape would not be enough. The bounds follow from a
    // box centred on its origin, where size 2 x 1 x 4 reaches half of each, 1, 0.5 and 2.
    EXPECT_EQ(a->mesh, b->mesh);
    EXPECT_EQ(a->mesh->boundsMax, Vec3(1.f, 0.5f, 2.f));
    EXPECT_NE(a->material, b->material);
    EXPECT_EQ(a->material->color, Color(1.f, 0.f, 0.f, 1.f));
    // Wedge size is [width, height, length].
    ASSERT_NE(c->mesh, nullptr);
    // Width and length are centred like the box's, 3 and 6 giving 1.5 and 3, but the top lies at
    // the full height of 1, not at half of it.
    EXPECT_EQ(c->mesh->boundsMax, Vec3(1.5f, 1.f, 3.f));
    // With no override the renderer uses the cached material itself, so a change made through this
    // renderer would reach everything else that uses the file.
    EXPECT_EQ(c->material, Resources::Load<Material>("Materials/Base"));
    // A named material with an override becomes a copy; the file's stays as it was.
    ASSERT_NE(d->material, nullptr);
    EXPECT_NE(d->material, c->material);
    EXPECT_TRUE(d->material->unlit);
    // The blue comes from the material file and the unlit flag from the scene, so the copy keeps
    // what the scene does not override.
    EXPECT_EQ(d->material->color, Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_FALSE(c->material->unlit);
    EXPECT_EQ(d->mesh->boundsMax, Vec3(5.f, 0.f, 5.f)); // the plane's default 10 x 10
    // An unknown mesh: one line naming it; the renderer simply draws nothing.
    EXPECT_EQ(e->mesh, nullptr);
    // A mesh that cannot be built does not stop the renderer's other fields from being read.
    EXPECT_TRUE(e->castShadows);
    EXPECT_EQ(Log::Count("teapot"), 1);
}

} // namespace
} // namespace sr
