/*
 * Collects the enabled scene components, turns them once a frame into a FramePlan of instances,
 * batches and UI commands, and hands that to the device if there is one. EarlyUpdate decides
 * whether a plan is wanted; Render then runs the before-draw work, calls BuildPlan and draws.
 * BuildPlan culls into items_, sorts indices into it, emits the shadow batch ahead of the opaque
 * and transparent ones, counts the cost and takes over the UI's buffers. The registries hold plain
 * pointers that the components themselves add and remove, while the plan shares ownership of its
 * meshes and materials.
 */
#include "platform/render/Renderer.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/render/TextRaster.hpp"

namespace sr {
namespace {

// The overlay's text is drawn anew at most four times a second, which keeps it readable and spares
// a text render each frame.
constexpr double kOverlayRefreshSeconds = 0.25;

struct Sphere {
    Vec3 centre{0.f};
    float radius = 0.f;
};

// Half the diagonal of the bounds, grown by the longest axis of the model matrix, so uneven scale
// still fits inside. A 2 x 2 x 2 box has radius 1.73; scaled by (1, 3, 1) it gets 5.2, more than
// it needs but never too little.
Sphere WorldSphere(const Mesh& mesh, const Mat4& model) {
    const Vec3 localCentre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    const float localRadius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f;
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return Sphere{Vec3(model * Vec4(localCentre, 1.f)), localRadius * scale};
}

// The six planes (xyz normal pointing in, w offset) of a view-projection.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    // glm stores columns, so m[column][row] is read across to get the rows. A point is inside when
    // -w <= x <= w, and likewise for y and z; r3 + r0 is the first half of that test, r3 - r0 the
    // second.
    const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    std::array<Vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes) {
        // With unit normals the plane equation gives a distance in world units, which Outside can
        // compare with a radius.
        const float len = glm::length(Vec3(p));
        if (len > 0.f) p /= len;
    }
    return planes;
}

// Errs towards drawing: a sphere off a corner of the view may be outside no single plane and is
// then kept.
bool Outside(const std::array<Vec4, 6>& planes, const Sphere& s) {
    for (const Vec4& p : planes) {
        if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return true;
    }
    return false;
}

// Shadow map texels per metre are fixed by the area; a view that moves by
// whole texels keeps the edges of still shadows from crawling as the car moves.
Mat4 SnapToTexels(const Mat4& viewProj, int size) {
    // The world origin serves as the fixed point. At size 1024 an origin.x of 0.1 lies at texel
    // 51.2, so the map shifts by -0.2 / 512 to put it on 51. There is no division by w, so the
    // matrix must be orthographic.
    const Vec4 origin = viewProj * Vec4(0.f, 0.f, 0.f, 1.f);
    const float half = float(size) * 0.5f;
    const Vec2 texel{origin.x * half, origin.y * half};
    const Vec2 offset = (glm::round(texel) - texel) / half;
    Mat4 shift{1.f};
    shift[3] = Vec4(offset.x, offset.y, 0.f, 1.f);
    return shift * viewProj;
}

// Gives a plain pointer that owns nothing; the material or the shared white picture keeps the
// texture alive. A null material counts as white too, which the shadow batch relies on elsewhere
// having no material.
const Texture* TextureOf(const Material* m) {
    return m && m->texture ? m->texture.get() : Texture::White().get();
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

} // namespace

Renderer::Renderer() : defaultMaterial_(Material::Make(Color{1.f})) {
    defaultMaterial_->path = "(default)";
    cameras_.reserve(8); // a drive's cameras switched on and off grow nothing
    // The UI list exists whenever the renderer does: it is drawn every frame.
    if (Engine* e = Engine::Current()) e->GetSubsystem<UiDrawList>();
}

Renderer::~Renderer() {
    // GL names go first, while their context still exists.
    device_.reset();
    // Components may outlive the renderer. An index of -1 tells their destructor that there is
    // nothing to remove.
    for (MeshRenderer* r : renderers_) r->registryIndex = -1;
}

Renderer* Renderer::Get() {
    Engine* e = Engine::Current();
    return e ? &e->GetSubsystem<Renderer>() : nullptr;
}

Renderer* Renderer::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindSubsystem<Renderer>() : nullptr;
}

void Renderer::SetDevice(std::unique_ptr<RenderDevice> device) { device_ = std::move(device); }

TextRaster& Renderer::text() {
    if (!text_) text_ = std::make_unique<TextRaster>();
    return *text_;
}

// ------------------------------------------------------------------ registries

void Renderer::Add(MeshRenderer* r) {
    // The index doubles as the "already listed" mark, so adding twice is harmless and needs no
    // search.
    if (r->registryIndex >= 0) return;
    r->registryIndex = int(renderers_.size());
    renderers_.push_back(r);
}

// Removes in constant time by moving the last entry into the gap: taking A out of A, B, C leaves
// C, B with C's index now 0. The order of renderers_ therefore means nothing.
void Renderer::Remove(MeshRenderer* r) {
    const int i = r->registryIndex;
    // An index that points at some other renderer is stale, and acting on it would drop the wrong
    // entry.
    if (i < 0 || size_t(i) >= renderers_.size() || renderers_[size_t(i)] != r) return;
    renderers_[size_t(i)] = renderers_.back();
    renderers_[size_t(i)]->registryIndex = i;
    renderers_.pop_back();
    // Must come after the moved entry got its index: when r is itself the last one, the line above
    // has just set it to i again.
    r->registryIndex = -1;
}

// These lists are short and keep their order, unlike renderers_, because MainCamera, MainLight and
// CurrentSettings choose by position.
void Renderer::Add(TextMesh* t) { AddOnce(textMeshes_, t); }
void Renderer::Remove(TextMesh* t) { Erase(textMeshes_, t); }
void Renderer::Add(Camera* c) { AddOnce(cameras_, c); }
void Renderer::Remove(Camera* c) { Erase(cameras_, c); }
void Renderer::Add(Light* l) { AddOnce(lights_, l); }
void Renderer::Remove(Light* l) { Erase(lights_, l); }
void Renderer::Add(RenderSettings* s) { AddOnce(settings_, s); }
void Renderer::Remove(RenderSettings* s) { Erase(settings_, s); }

Camera* Renderer::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        // The strict comparison leaves a tie with the camera listed first.
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

Light* Renderer::MainLight() const { return lights_.empty() ? nullptr : lights_.front(); }

RenderSettings* Renderer::CurrentSettings() const { return settings_.empty() ? nullptr : settings_.back(); }

// ------------------------------------------------------------------ the frame

void Renderer::EarlyUpdate() {
    // Toggled before UpdatePlanWanted so that switching the overlay on already builds a plan this
    // frame.
    if (Input::GetKeyDown(KeyCode::F3)) overlay_ = !overlay_;
    UpdatePlanWanted();
}

void Renderer::UpdatePlanWanted() {
    // A plan is skipped just when skipping is allowed and nobody looks at it: no device, no
    // overlay and no request. A request lasts for one call and must be made again for another
    // frame.
    const bool wanted = !skipsUnusedPlans_ || device_ || overlay_ || planRequested_;
    planRequested_ = false;
    // Done once, on the change from wanted to unwanted.
    if (!wanted && buildsPlan_) {
        // Let go of the last plan's pictures and meshes; nothing redraws it.
        plan_ = FramePlan{};
        stats_ = RenderStats{};
    }
    buildsPlan_ = wanted;
    if (UiDrawList* ui = Engine::Get().FindSubsystem<UiDrawList>()) ui->wanted = wanted;
}

void Renderer::Render() {
    if (!buildsPlan_) return;
    // Poses only a picture shows are worked out now, from the frame's end state.
    Engine::Get().RunBeforeDraw();
    BuildPlan();
    if (device_) device_->Draw(plan_);
}

// Shows the last plan again without rebuilding or recounting. The UI's buffers were moved into the
// plan, so they are still there to draw.
void Renderer::Redraw() {
    if (device_) device_->Draw(plan_);
}

// Untextured draws (the white picture) end the lit run and start the unlit
// one, so the two share one texture bind whatever the pictures' addresses.
void Renderer::SetSortKey(Item& item) {
    const Material& m = *item.material;
    item.texture = TextureOf(&m);
    item.unlit = m.unlit;
    // Lit pictures get 0 and lit white 1, then unlit white 0 and unlit pictures 1. Sorted by unlit
    // first, the two white runs meet in the middle.
    item.whiteRank = (item.texture == Texture::White().get()) != m.unlit ? 1 : 0;
}

void Renderer::BuildPlan() {
    FramePlan& p = plan_;
    // The overlay is laid out before this frame's counting ends, so it shows the finished counts
    // of the plan before.
    overlayStats_ = stats_;
    stats_ = RenderStats{};
    p.width = std::max(Screen::width(), 1);
    p.height = std::max(Screen::height(), 1);
    p.instances.clear();
    p.batches.clear();
    items_.clear();

    const RenderSettings* settings = CurrentSettings();
    p.ambient = settings ? settings->ambient : Color{0.35f, 0.38f, 0.45f, 1.f};
    p.sky = settings && settings->skybox && settings->skybox->isSky ? settings->skybox : nullptr;
    if (const Light* light = MainLight()) {
        p.lightDirection = glm::normalize(light->transform().forward());
        p.lightColor = Color(Vec3(light->color) * light->intensity, 1.f);
    } else {
        // Black light leaves ambient alone, and it is also the exact value that switches the
        // shadow map off further down.
        p.lightDirection = Vec3{0.f, -1.f, 0.f};
        p.lightColor = Color{0.f, 0.f, 0.f, 1.f};
    }

    const Camera* camera = MainCamera();
    p.hasCamera = camera != nullptr;
    std::vector<size_t>& casters = casters_;
    casters.clear();
    if (camera) {
        p.view = camera->ViewMatrix();
        p.projection = camera->ProjectionMatrix(float(p.width) / float(p.height));
        p.cameraPosition = camera->transform().position();
        p.clearColor = camera->backgroundColor;
        const auto planes = FrustumPlanes(p.projection * p.view);
        const Quat cameraRotation = camera->transform().rotation();

        items_.reserve(renderers_.size() + textMeshes_.size());
        for (const MeshRenderer* r : renderers_) {
            if (!r->mesh || r->mesh->indices.empty()) continue;
            Item item;
            item.renderer = r;
            item.mesh = r->mesh;
            item.material = r->material ? r->material : defaultMaterial_;
            item.model = r->transform().localToWorldMatrix();
            SetSortKey(item);
            const Sphere s = WorldSphere(*r->mesh, item.model);
            if (Outside(planes, s)) {
                // A caster out of view may still throw its shadow into it.
                if (r->castShadows) casters.push_back(items_.size());
                else {
                    ++stats_.culled;
                    continue;
                }
                // The item stays in items_ so that the caster's index holds, but the sorting loop
                // passes over negative distances and it is not drawn itself.
                item.distance = -1.f; // marks "shadow only"
                items_.push_back(std::move(item));
                continue;
            }
            item.distance = glm::length(s.centre - p.cameraPosition);
            if (r->castShadows) casters.push_back(items_.size());
            items_.push_back(std::move(item));
        }
        for (TextMesh* t : textMeshes_) {
            Item item;
            if (!t->Prepare(item.mesh, item.material)) continue;
            SetSortKey(item);
            const Transform& tr = t->transform();
            const Vec3 scale = tr.lossyScale();
            const float h = t->size * scale.y;
            // Text takes the camera's rotation instead of its own, so it faces the viewer.
            // Dividing by scale.y undoes the height scale inside h: with size 2, aspect 4 and
            // scale (3, 0.5), h is 1 and the width is 1 * 4 * 3 / 0.5 = 24, the same as 2 * 4 * 3.
            item.model = glm::translate(Mat4{1.f}, tr.position()) * glm::mat4_cast(cameraRotation) *
                         glm::scale(Mat4{1.f}, Vec3{h * t->aspect() * scale.x / std::max(scale.y, 1e-6f), h, 1.f});
            const Sphere s = WorldSphere(*item.mesh, item.model);
            if (Outside(planes, s)) {
                ++stats_.culled;
                continue;
            }
            item.distance = glm::length(s.centre - p.cameraPosition);
            items_.push_back(std::move(item));
        }
    }

    // Draw order: opaque by (shader kind, texture, material, mesh) so equal
    // neighbours merge into one instanced draw; then transparent far to near.
    std::vector<uint32_t>& opaque = opaque_;
    std::vector<uint32_t>& transparent = transparent_;
    opaque.clear();
    transparent.clear();
    for (uint32_t i = 0; i < uint32_t(items_.size()); ++i) {
        if (items_[i].distance < 0.f) continue;
        (items_[i].material->transparent ? transparent : opaque).push_back(i);
    }
    // The index comes last as a tie-break, since std::sort does not keep equal items in order.
    // Sorting indices also avoids moving the items, which casters refers to by position.
    std::sort(opaque.begin(), opaque.end(), [&](uint32_t a, uint32_t b) {
        const Item& x = items_[a];
        const Item& y = items_[b];
        return std::make_tuple(x.unlit, x.whiteRank, x.texture, x.material.get(), x.mesh.get(), a) <
               std::make_tuple(y.unlit, y.whiteRank, y.texture, y.material.get(), y.mesh.get(), b);
    });
    // Blending needs what lies behind drawn first, so distance outranks material here and fewer
    // draws merge.
    std::sort(transparent.begin(), transparent.end(), [&](uint32_t a, uint32_t b) {
        const Item& x = items_[a];
        const Item& y = items_[b];
        if (x.distance != y.distance) return x.distance > y.distance;
        return a < b;
    });

    // Merges with the last batch alone, which is why the lists are sorted first. Meshes A, A, B
    // with one material give a batch at instance 0 with count 2 and one at instance 2 with count
    // 1; the matrices of a batch must lie next to each other in p.instances.
    auto emit = [&](RenderPass pass, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                    const Mat4& model) {
        p.instances.push_back(model);
        if (!p.batches.empty()) {
            DrawBatch& last = p.batches.back();
            if (last.pass == pass && last.mesh == mesh && last.material == material) {
                ++last.instanceCount;
                return;
            }
        }
        DrawBatch b;
        b.pass = pass;
        b.mesh = mesh;
        b.material = material;
        b.firstInstance = uint32_t(p.instances.size() - 1);
        b.instanceCount = 1;
        p.batches.push_back(std::move(b));
    };
    p.shadowMap = false;
    // Has to run before the opaque batches are emitted, so that the map's batch comes first in the
    // plan.
    if (!casters.empty() && p.lightColor != Color{0.f, 0.f, 0.f, 1.f} && QualitySettings::GetQualityLevel() > 0) {
        AddShadowMap(casters);
    }
    for (uint32_t i : opaque) emit(RenderPass::Opaque, items_[i].mesh, items_[i].material, items_[i].model);
    for (uint32_t i : transparent) emit(RenderPass::Transparent, items_[i].mesh, items_[i].material, items_[i].model);

    // Counts, the same whether or not a device draws.
    stats_.objects = int(opaque.size() + transparent.size());
    // The sky has no batch of its own, so its draw is added by hand.
    if (p.hasCamera && p.sky) ++stats_.drawCalls;
    const Mesh* lastMesh = nullptr;
    const Material* lastMaterial = nullptr;
    const Texture* lastTexture = nullptr;
    const Texture* white = Texture::White().get();
    for (const DrawBatch& b : p.batches) {
        ++stats_.batches;
        ++stats_.drawCalls;
        stats_.triangles += int64_t(b.mesh->triangleCount()) * b.instanceCount;
        const Material* m = b.material.get();
        // The shadow batch has no material, so its change is counted outright, and lastMaterial
        // goes back to null to make the next batch count as a change as well.
        if (m != lastMaterial || b.pass == RenderPass::Shadow) ++stats_.materialChanges;
        if (b.mesh.get() != lastMesh) ++stats_.meshChanges;
        const Texture* t = b.pass == RenderPass::Shadow ? white : TextureOf(m);
        if (t != lastTexture) ++stats_.textureChanges;
        lastMaterial = b.pass == RenderPass::Shadow ? nullptr : m;
        lastMesh = b.mesh.get();
        lastTexture = t;
    }

    // The UI on top, taken out of the draw list (which starts empty next frame).
    if (UiDrawList* ui = Engine::Get().FindSubsystem<UiDrawList>()) {
        // Added before the swap below, so its rectangles end the list and lie over the rest of the
        // UI.
        if (overlay_) AddOverlay();
        p.sceneHidden = ui->coversScreen;
        p.uiCoverIndex = ui->coversScreen ? ui->coverIndex : 0;
        // Swapping hands the frame's data over without a copy and gives the UI the previous
        // buffers to refill. Clear has to follow, since those still hold the last frame and
        // coversScreen is read above.
        p.uiVertices.swap(ui->vertices);
        p.uiIndices.swap(ui->indices);
        p.uiCommands.swap(ui->commands);
        ui->Clear();
    } else {
        p.sceneHidden = false;
        p.uiCoverIndex = 0;
        p.uiVertices.clear();
        p.uiIndices.clear();
        p.uiCommands.clear();
    }
    // lastTexture carries on from the scene, so a UI that starts with the picture bound last costs
    // no change.
    for (const UiDrawCommand& c : p.uiCommands) {
        if (c.indexCount == 0) continue;
        ++stats_.uiDrawCalls;
        ++stats_.drawCalls;
        const Texture* t = c.texture ? c.texture : white;
        if (t != lastTexture) ++stats_.textureChanges;
        lastTexture = t;
    }
}

// Merges the opaque casters near one anchor into a single world-space batch and sets up the
// light's view of them. It reads the camera position and light direction from the plan, so
// BuildPlan must have filled those in.
void Renderer::AddShadowMap(const std::vector<size_t>& casters) {
    FramePlan& p = plan_;
    // The area: around the caster nearest the camera.
    const Item* anchor = nullptr;
    float nearest = 1e30f;
    for (size_t ci : casters) {
        const Item& c = items_[ci];
        if (c.material->transparent) continue;
        const float d = glm::length(WorldSphere(*c.mesh, c.model).centre - p.cameraPosition);
        if (d < nearest) {
            nearest = d;
            anchor = &c;
        }
    }
    // With transparent casters alone there is no anchor, and shadowMap stays false.
    if (!anchor) return;
    const Vec3 centre = WorldSphere(*anchor->mesh, anchor->model).centre;
    std::vector<size_t>& inside = shadowCasters_;
    inside.clear();
    for (size_t ci : casters) {
        const Item& c = items_[ci];
        if (c.material->transparent) continue;
        const Sphere s = WorldSphere(*c.mesh, c.model);
        // Measures to the near side of the sphere, so a caster that merely reaches into the area
        // is included.
        if (glm::length(s.centre - centre) - s.radius <= kShadowRadius) inside.push_back(ci);
    }

    // Looking along the light at the centre from outside the area; everything
    // between the sun and the area's far side fits the depth range, and what
    // lies further down (the road under a car in the air) compares against it.
    const Vec3 light = p.lightDirection;
    // lookAt needs an up that is not parallel to the view direction; a light straight down, (0,
    // -1, 0), would be parallel to +Y, so +Z is used.
    const Vec3 up = std::abs(light.y) > 0.99f ? Vec3{0.f, 0.f, 1.f} : Vec3{0.f, 1.f, 0.f};
    const float reach = kShadowRadius * 2.f;
    // The eye stands two radii back, so the area spans depths of one to three radii, and the far
    // plane lies at three.
    const Mat4 view = glm::lookAtLH(centre - light * reach, centre, up);
    const Mat4 projection = glm::orthoLH_NO(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 0.1f,
                                            reach + kShadowRadius);
    p.shadowMap = true;
    p.shadowMapSize = 1024;
    p.shadowSoftness = QualitySettings::GetQualityLevel() >= 2 ? 2 : 1;
    p.shadowViewProj = SnapToTexels(projection * view, p.shadowMapSize);

    // All of them in one mesh, in world space, so the whole map is one draw
    // however many parts the car has (a few thousand corners moved a frame).
    if (!shadowMesh_) {
        // Made once and refilled each frame, so its vectors can reuse their storage.
        shadowMesh_ = std::make_shared<Mesh>();
        shadowMesh_->path = "(shadow casters)";
    }
    Mesh& merged = *shadowMesh_;
    merged.vertices.clear();
    merged.indices.clear();
    for (size_t ci : inside) {
        const Item& c = items_[ci];
        const uint32_t base = uint32_t(merged.vertices.size());
        const uint32_t count = uint32_t(c.mesh->vertices.size());
        for (const MeshVertex& v : c.mesh->vertices) {
            MeshVertex w;
            w.position = Vec3(c.model * Vec4(v.position, 1.f));
            merged.vertices.push_back(w);
        }
        // Each part's indices count from its own first vertex: after a part of 24 vertices, index
        // 5 of the next becomes 29. An index beyond the part's vertices falls back to its first
        // one rather than reaching into another part.
        for (uint32_t i : c.mesh->indices) merged.indices.push_back(i < count ? base + i : base);
    }
    merged.RecalculateBounds();
    // The Mesh object stays the same from frame to frame, so the version is what marks its
    // contents as new.
    ++merged.version;
    stats_.shadows = int(inside.size());
    // The vertices are already in world space, so the instance matrix must be the identity.
    p.instances.push_back(Mat4{1.f});
    DrawBatch b;
    b.pass = RenderPass::Shadow;
    b.mesh = shadowMesh_;
    b.firstInstance = uint32_t(p.instances.size() - 1);
    b.instanceCount = 1;
    p.batches.push_back(std::move(b));
}

void Renderer::AddOverlay() {
    UiDrawList* ui = Engine::Get().FindSubsystem<UiDrawList>();
    if (!ui) return;
    const float dt = Time::unscaledDeltaTime();
    // A moving average that takes a tenth of each new frame: 16 ms followed by a frame of 26 ms
    // shows 17. The first frame is taken whole, so it does not climb from zero.
    frameTimeAverage_ = frameTimeAverage_ <= 0.f ? dt : frameTimeAverage_ * 0.9f + dt * 0.1f;
    const double now = Time::realtimeSinceStartup();
    if (!overlayTexture_ || overlayUpdatedAt_ < 0.0 || now - overlayUpdatedAt_ >= kOverlayRefreshSeconds) {
        overlayUpdatedAt_ = now;
        char line[160] = {};
        std::snprintf(line, sizeof line, "%.2f ms   draw calls %d   objects %zu", double(frameTimeAverage_) * 1000.0,
                      overlayStats_.drawCalls, Engine::Get().objectCount());
        auto picture = text().Render(line, 18, overlayTexture_);
        // If the text cannot be rendered, the previous picture stays up.
        if (picture) overlayTexture_ = picture;
    }
    if (!overlayTexture_) return;
    const float w = float(overlayTexture_->width);
    const float h = float(overlayTexture_->height);
    // The backdrop goes first, to lie under the text, and leaves 6 pixels at the sides and 4 above
    // and below.
    ui->AddRect(Vec4{6.f, 6.f, w + 12.f, h + 8.f}, Color{0.f, 0.f, 0.f, 0.6f});
    // The command keeps a plain pointer, so overlayTexture_ has to hold the picture until the plan
    // is drawn.
    ui->AddRect(Vec4{12.f, 10.f, w, h}, Color{1.f, 1.f, 0.6f, 1.f}, overlayTexture_.get());
}

} // namespace sr
