// Renderer: the render layer's Subsystem. It keeps the lists of live mesh
// renderers, text meshes, cameras, lights and render settings, and in the
// engine's Render phase turns them into one FramePlan: the main camera's
// matrices, the sky, batches of instances sorted so that draws of one material
// and mesh go together (the shadow map's casters first, by mesh; then opaque,
// sorted by shader kind, texture, material, mesh; then transparent things back
// to front), and the UI
// draw list on top. A RenderDevice carries the plan out: the GL device in a
// window, none when headless, where the plan is still built and counted (the
// same draw counts as a window) unless SetSkipsUnusedPlans is on: then a
// headless frame builds no plan and no UI draw list at all, except while the
// F3 overlay shows or after RequestPlan (the headless game runs this way).
// A frame that builds its plan first runs the components' BeforeDraw, so
// poses only the picture shows exist exactly when a picture is made.
//
// Shadows: one shadow map from the sun. The casters (MeshRenderer.castShadows,
// opaque) within kShadowRadius of the caster nearest the camera (the player's
// car, in a drive) are drawn, depth only, from the sun into a square map that
// covers that area (merged into one mesh: one draw); every lit draw then looks
// its pixel up in the map and loses the sun's light where a caster stands
// between them (soft edges by filtered lookups). The map is the plan's first pass, so its draws and triangles count
// like any other. No sun, no casters near, or quality level 0: no map at all.
//
// Created on first use (the window backend, or the first component that lists
// itself). Not for game code beyond the stats, the F3 overlay switch and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/UiDrawList.hpp"

namespace sr {

class MeshRenderer;
class Camera;
class Light;
class RenderSettings;
class TextMesh;
class TextRaster;

// Shadow: a caster drawn into the sun's shadow map (depth only, no material).
enum class RenderPass { Shadow, Opaque, Transparent };

// One draw: `instanceCount` copies of a mesh with one material, their model
// matrices at plan.instances[firstInstance ...].
struct DrawBatch {
    RenderPass pass = RenderPass::Opaque;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material; // the shadow pass has none
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

struct FramePlan {
    int width = 0; // window pixels (Screen size)
    int height = 0;
    bool hasCamera = false;
    Mat4 view{1.f};
    Mat4 projection{1.f};
    Vec3 cameraPosition{0.f};
    Color clearColor{0.f, 0.f, 0.f, 1.f};
    std::shared_ptr<Material> sky; // a material with isSky, or null
    Vec3 lightDirection{0.f, -1.f, 0.f}; // the way the light travels
    Color lightColor{0.f};               // colour x intensity; zero: no light
    Color ambient{0.35f, 0.38f, 0.45f, 1.f};
    // The sun's shadow map: world to the map's clip space (an orthographic
    // view along lightDirection), its size in texels and the width of its
    // soft edge (1: one filtered lookup, 2: four of them). Off: no map.
    bool shadowMap = false;
    Mat4 shadowViewProj{1.f};
    int shadowMapSize = 1024;
    int shadowSoftness = 2;
    std::vector<Mat4> instances;
    std::vector<DrawBatch> batches;
    // The UI drawn on top (moved out of the UiDrawList).
    // The UI covers the whole screen with a solid rectangle: the 3D part is
    // built and counted as usual, but a device need not draw it (nothing of
    // it would show), so its meshes, pictures and shaders wait until it shows.
    bool sceneHidden = false;
    // ... and the UI's indices before this one are hidden under it too.
    uint32_t uiCoverIndex = 0;
    std::vector<UiVertex> uiVertices;
    std::vector<uint32_t> uiIndices;
    std::vector<UiDrawCommand> uiCommands;
};

// What one frame drew (or would have drawn, headless).
struct RenderStats {
    int drawCalls = 0;       // every draw: sky, batches, UI commands
    int batches = 0;         // 3D batches (opaque, shadow, transparent)
    int materialChanges = 0; // 3D batches whose material differs from the one before
    int meshChanges = 0;     // 3D batches whose mesh differs from the one before
    int textureChanges = 0;  // 3D and UI draws whose texture differs from the one before
    int objects = 0;         // renderers and text meshes drawn
    int culled = 0;          // left out: outside the view
    int shadows = 0;         // casters drawn into the shadow map
    int uiDrawCalls = 0;
    int64_t triangles = 0;
};

// Carries a plan out. Devices own their API's names (the GL device every GL name).
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void Draw(const FramePlan& plan) = 0;
    // The picture last drawn, RGBA rows top to bottom; false when there is none.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
        (void)width, (void)height, (void)rgba;
        return false;
    }
    // Draws `plan` into a picture of its own, width x height pixels (RGBA rows
    // top to bottom), leaving the window's picture alone: thumbnails made at
    // load time. False where nothing draws (headless) or it cannot.
    virtual bool DrawOffscreen(const FramePlan& plan, int width, int height, std::vector<uint8_t>& rgba) {
        (void)plan, (void)width, (void)height, (void)rgba;
        return false;
    }
};

class Renderer : public Subsystem {
public:
    // Metres around the caster nearest the camera that the shadow map covers.
    static constexpr float kShadowRadius = 12.f;

    Renderer();
    ~Renderer() override;

    // Runs after every other subsystem's Render (the UI list must be complete).
    int Order() const override { return 1000; }
    bool RunsWhileSuspended() const override { return true; }
    void EarlyUpdate() override; // F3
    void Render() override;

    // The device that draws; null: headless, nothing draws.
    void SetDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice* device() const { return device_.get(); }
    // Draws the last frame's plan again (the screenshot after the last frame).
    void Redraw();
    // With nothing to draw it, build no plan and no UI list (see above).
    void SetSkipsUnusedPlans(bool skip) { skipsUnusedPlans_ = skip; }
    // The next frame builds its plan and UI list even when skipping them:
    // for one picture or one reading of the stats.
    void RequestPlan() { planRequested_ = true; }
    // Whether this frame builds its plan (set at the frame's start).
    bool buildsPlan() const { return buildsPlan_; }

    const RenderStats& stats() const { return stats_; }
    const FramePlan& lastPlan() const { return plan_; }
    bool overlayVisible() const { return overlay_; }
    void SetOverlayVisible(bool visible) { overlay_ = visible; }
    // Rasterises text for text meshes and the overlay (SDL_ttf, DejaVu Sans).
    TextRaster& text();

    // Registries: components list themselves while active and enabled.
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(TextMesh* t);
    void Remove(TextMesh* t);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(RenderSettings* s);
    void Remove(RenderSettings* s);
    Camera* MainCamera() const;
    Light* MainLight() const;
    RenderSettings* CurrentSettings() const;
    size_t rendererCount() const { return renderers_.size(); }

    // The renderer of the running engine, made if need be; null with no engine.
    static Renderer* Get();
    // The renderer of the running engine if it exists.
    static Renderer* Find();

private:
    void BuildPlan();
    void AddShadowMap(const std::vector<size_t>& casters);
    void AddOverlay();

    struct Item {
        const MeshRenderer* renderer = nullptr;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        Mat4 model{1.f};
        float distance = 0.f; // to the camera, for transparent sorting
        // The opaque order's key, worked out once when the item is made.
        bool unlit = false;
        int whiteRank = 0;
        const Texture* texture = nullptr;
    };
    static void SetSortKey(Item& item);
    void UpdatePlanWanted();

    std::vector<MeshRenderer*> renderers_;
    std::vector<TextMesh*> textMeshes_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<TextRaster> text_;
    std::shared_ptr<Material> defaultMaterial_;
    std::vector<Item> items_;        // this frame's visible things, reused
    // Per-frame lists, kept so a steady frame allocates nothing.
    std::vector<size_t> casters_;
    std::vector<uint32_t> opaque_;
    std::vector<uint32_t> transparent_;
    std::vector<size_t> shadowCasters_; // the casters inside this frame's map
    std::shared_ptr<Mesh> shadowMesh_;  // ... merged into one mesh, in world space
    bool skipsUnusedPlans_ = false;
    bool planRequested_ = false;
    bool buildsPlan_ = true;
    FramePlan plan_;
    RenderStats stats_;
    RenderStats overlayStats_; // the previous frame's, which the overlay shows
    bool overlay_ = false;
    // The overlay's text picture, redrawn a few times a second.
    std::shared_ptr<Texture> overlayTexture_;
    double overlayUpdatedAt_ = -1.0;
    float frameTimeAverage_ = 0.f;
};

} // namespace sr
