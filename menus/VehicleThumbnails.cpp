/*
 * Loads the shipped vehicle pictures and names by index, and can also render a vehicle template
 * into such a picture. The screens' path runs through Picture, which turns an index into a sprite
 * path and asks the resource loader; Ensure, KeepOffers and ShowOnButton build on it. Render
 * shares none of that: it builds the model, gathers its meshes into a frame plan, draws them off
 * screen at twice the size over a key colour, and has Downsample shrink the result and make the
 * background clear.
 */
#include "menus/VehicleThumbnails.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/VehicleTrial.hpp"
#include "menus/ShowroomModel.hpp"
#include "menus/VehicleSelection_Vehicle.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace {

// Drawn at twice the size and halved, so the edges come out smooth.
constexpr int kSupersample = 2;
// The background: a colour no lit car part comes out as, keyed out to clear.
const sr::Color kKey{1.f, 0.f, 1.f, 1.f};

// Null without a renderer; Render then returns no picture.
sr::RenderDevice* Device() {
    sr::Renderer* r = sr::Renderer::Find();
    return r ? r->device() : nullptr;
}

// Halves the picture `factor` times over, averaging colour by coverage, and
// turns the key colour clear.
std::vector<uint8_t> Downsample(const std::vector<uint8_t>& big, int w, int h, int factor) {
    // Each output pixel stands for a block of factor x factor samples: with factor 2, 1024 x 512
    // becomes 512 x 256. A remainder at the right or bottom edge would be dropped.
    const int ow = w / factor, oh = h / factor;
    std::vector<uint8_t> out(size_t(ow) * size_t(oh) * 4, 0);
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            float r = 0.f, g = 0.f, b = 0.f, covered = 0.f;
            for (int sy = 0; sy < factor; ++sy) {
                for (int sx = 0; sx < factor; ++sx) {
                    const uint8_t* p = &big[(size_t(y * factor + sy) * size_t(w) + size_t(x * factor + sx)) * 4];
                    // This test is the byte form of kKey, so the two have to change together.
                    if (p[0] == 255 && p[1] == 0 && p[2] == 255) continue; // background
                    r += p[0], g += p[1], b += p[2], covered += 1.f;
                }
            }
            uint8_t* o = &out[(size_t(y) * size_t(ow) + size_t(x)) * 4];
            // A block of nothing but background keeps its initial zeros, fully clear, and the
            // divisions below never see a zero count.
            if (covered <= 0.f) continue;
            o[0] = uint8_t(r / covered + 0.5f);
            o[1] = uint8_t(g / covered + 0.5f);
            o[2] = uint8_t(b / covered + 0.5f);
            // Alpha is the share of covered samples: 2 of 4 gives 128. The colour above is divided
            // by the covered samples alone, so the key colour does not tint the edges.
            o[3] = uint8_t(255.f * covered / float(factor * factor) + 0.5f);
        }
    }
    return out;
}

} // namespace

std::string VehicleThumbnails::Name(int index) {
    // The index is a position in the loaded list, so the order of the files decides which vehicle
    // gets which name.
    const auto records = sr::Resources::LoadAll<VehicleSelection_Vehicle>("ScriptableObj/Vehicles");
    return index >= 0 && size_t(index) < records.size() ? records[size_t(index)]->name : std::string();
}

void VehicleThumbnails::ShowName(sr::GameObject* label, int index) {
    sr::Text* text = label ? label->GetComponent<sr::Text>() : nullptr;
    if (!text) return;
    const std::string name = Name(index);
    if (!name.empty()) text->SetText(name);
}

void VehicleThumbnails::ShowOnButton(sr::GameObject* button, int index) {
    sr::GameObject* icon = button ? button->FindChild("Icon") : nullptr;
    sr::Image* image = icon ? icon->GetComponent<sr::Image>() : nullptr;
    auto picture = image ? Picture(index) : nullptr;
    // Null here stands for a missing button, icon, image or picture alike, so icon and image can
    // be used below without another check.
    if (!picture) return;
    image->sprite = picture;
    image->preserveAspect = true;
    if (auto* rect = icon->GetComponent<sr::RectTransform>()) {
        // Twice as wide as tall, as the pictures are, in the icon's place.
        rect->sizeDelta = sr::Vec2(rect->sizeDelta.y * 2.2f, rect->sizeDelta.y * 1.1f);
        // The height read here is already the new one: an icon 100 tall becomes 220 x 110 and
        // moves right by 55.
        rect->anchoredPosition.x += rect->sizeDelta.y * 0.5f;
    }
}

std::string VehicleThumbnails::SpritePath(int index) {
    std::string path;
    // "Sprites/Vehicles/vehicle_2" has 26 characters, so one allocation is enough.
    path.reserve(32);
    path.append(kFolder).append("/vehicle_").append(std::to_string(index));
    return path;
}

std::string VehicleThumbnails::TemplatePath(int index) { return "Prefabs/Vehicles/Vehicle_" + std::to_string(index); }

std::shared_ptr<sr::Texture> VehicleThumbnails::Picture(int index) {
    // The five paths are made once, so a screen that shows a car makes none.
    static const std::array<std::string, kVehicles> paths = [] {
        std::array<std::string, kVehicles> p;
        for (int i = 0; i < kVehicles; ++i) p[size_t(i)] = SpritePath(i);
        return p;
    }();
    if (index >= 0 && index < kVehicles) return sr::Resources::Load<sr::Texture>(paths[size_t(index)]);
    // An index outside the table has no stored path, so one is made for this call and the loader
    // decides what comes back.
    return sr::Resources::Load<sr::Texture>(SpritePath(index));
}

void VehicleThumbnails::KeepOffers(const Prefs_Data& prefs) {
    // Never freed: a picture let go of at exit would report to a renderer gone by then.
    static auto* kept = new std::array<std::shared_ptr<sr::Texture>, kVehicles>();
    std::array<int, 3> offers{};
    const int count = VehicleTrial::LockedOffers(prefs, offers);
    // The new set is loaded before the old one is replaced, so a picture in both stays held
    // throughout and need not be read again.
    std::array<std::shared_ptr<sr::Texture>, kVehicles> now;
    for (int i = 0; i < count; ++i) {
        if (offers[size_t(i)] < kVehicles) now[size_t(offers[size_t(i)])] = Picture(offers[size_t(i)]);
    }
    *kept = std::move(now);
}

bool VehicleThumbnails::Ensure() {
    bool all = true;
    // Picture stands to the left of && so that a missing picture does not stop the later ones from
    // being loaded.
    for (int i = 0; i < kVehicles; ++i) all = Picture(i) != nullptr && all;
    return all;
}

std::shared_ptr<sr::Texture> VehicleThumbnails::Render(const std::string& vehicle) {
    sr::RenderDevice* device = Device();
    if (!device) return nullptr;
    sr::GameObject* holder = sr::GameObject::Create("Thumbnail");
    sr::GameObject* model = ShowroomModel::Build(vehicle, &holder->transform());
    if (!model) {
        sr::Destroy(holder);
        return nullptr;
    }

    // Every visible part, and the box around them.
    sr::FramePlan plan;
    // The box starts inside out, so the first vertex sets both corners.
    sr::Vec3 lo{1e9f}, hi{-1e9f};
    for (sr::MeshRenderer* r : model->GetComponentsInChildren<sr::MeshRenderer>(false)) {
        if (!r->enabled() || !r->mesh || r->mesh->vertices.empty()) continue;
        const sr::Mat4 m = r->gameObject().transform().localToWorldMatrix();
        for (const auto& v : r->mesh->vertices) {
            const sr::Vec3 p{m * sr::Vec4(v.position, 1.f)};
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        sr::DrawBatch batch;
        batch.material = r->material ? r->material : sr::Material::Make(sr::Color{1.f});
        batch.pass = batch.material->transparent ? sr::RenderPass::Transparent : sr::RenderPass::Opaque;
        batch.mesh = r->mesh;
        // Taken before the matrix is pushed, so it is the index that matrix is about to get.
        batch.firstInstance = uint32_t(plan.instances.size());
        batch.instanceCount = 1;
        plan.instances.push_back(m);
        plan.batches.push_back(batch);
    }
    // Built and read in this call: the holder goes at the end of the frame, before anything draws it.
    holder->SetActive(false);
    sr::Destroy(holder);
    // Without a batch lo and hi were never set, so the framing below would have no box to work
    // from.
    if (plan.batches.empty()) return nullptr;

    // A three-quarter view from the front left, a little above, framing the car.
    const sr::Vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f;
    const float fov = 24.f;
    const float aspect = float(kWidth) / float(kHeight);
    const sr::Vec3 along = glm::normalize(sr::Vec3{-0.8f, 0.42f, 1.f});
    // Dividing by the sine of half the view angle gives the distance at which the sphere around
    // the box just fits; 0.72 moves the eye closer to fill more of the picture. With radius 2: 2 /
    // sin 12° = 9.62, times 0.72 is about 6.93.
    const float distance = radius / std::sin(glm::radians(fov * 0.5f)) * 0.72f;
    const sr::Vec3 eye = centre + along * distance;
    const int w = kWidth * kSupersample, h = kHeight * kSupersample;
    plan.width = w;
    plan.height = h;
    plan.hasCamera = true;
    plan.view = glm::lookAtLH(eye, centre, sr::Vec3{0.f, 1.f, 0.f});
    // The far plane lies four radii beyond the centre, well behind the car, whose box ends within
    // one.
    plan.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, 0.1f, distance + radius * 4.f);
    plan.cameraPosition = eye;
    plan.clearColor = kKey;
    plan.lightDirection = glm::normalize(sr::Vec3{0.35f, -1.f, -0.55f});
    plan.lightColor = sr::Color{1.f, 0.97f, 0.92f, 1.f};
    plan.ambient = sr::Color{0.5f, 0.52f, 0.58f, 1.f};

    std::vector<uint8_t> big;
    // Downsample indexes by w and h without checking, so a buffer of another size must not reach
    // it.
    if (!device->DrawOffscreen(plan, w, h, big) || big.size() != size_t(w) * size_t(h) * 4) return nullptr;
    return sr::Texture::FromRGBA(kWidth, kHeight, Downsample(big, w, h, kSupersample));
}
