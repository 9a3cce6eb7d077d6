// GlDevice: carries out the Renderer's frame plans with OpenGL 3.3 core or
// OpenGL ES 3.0 (through libepoxy), using only what both have: vertex array
// objects, instanced draws with per-instance attributes, 32-bit indices,
// GLSL "#version 330 core" shaders whose ES variant ("#version 300 es") is the
// same text under another first line. No geometry shaders, no polygon modes,
// no client-side arrays.
//
// It owns every GL name of the game: one VAO and two buffers per mesh and one
// texture per picture, made on first use and again when the asset's version
// changes, keyed by the asset's GPU id; freed at the start of the next frame
// after the asset dies. A context must be current for its whole life (the
// window backend sees to it).
//
// The frame, in order: the shadow map (the casters' depth from the sun into a
// depth texture of its own framebuffer, compared on lookup: sampler2DShadow);
// clear; sky (a full-screen triangle with the gradient); opaque batches (depth
// write, back faces culled, lit draws looking up the shadow map); transparent
// batches (blended, no depth write); the UI (blended, no depth, scissor per
// clip rectangle). Without a depth-texture framebuffer there are no shadows.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/render/Texture.hpp"

namespace sr {

class GlDevice : public RenderDevice {
public:
    explicit GlDevice(bool gles);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Compiles the UI's shaders and makes the shared buffers; false (with log
    // lines) when the context cannot run them. The scene's shaders are
    // compiled when a frame first shows a scene.
    bool Init();
    // The framebuffer's size in pixels (larger than the window's on high-DPI screens).
    void SetDrawableSize(int width, int height);

    void Draw(const FramePlan& plan) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    // Through a framebuffer object of its own, made and freed in the call.
    bool DrawOffscreen(const FramePlan& plan, int width, int height, std::vector<uint8_t>& rgba) override;

    // GL names alive now (meshes, textures): for tests of the freeing.
    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }
    bool gles() const { return gles_; }

private:
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        int32_t indexCount = 0;
    };
    struct GpuTexture {
        uint32_t name = 0;
        Channels channels = Channels::Rgba;
        uint64_t version = 0;
        bool linear = true, repeat = false;
        bool mipmapped = false;
    };
    struct MeshProgram {
        uint32_t program = 0;
        int32_t viewProj = -1, uvTransform = -1, color = -1, emission = -1, lightDir = -1, lightColor = -1,
                ambient = -1, unlit = -1, texture = -1, camera = -1, fogColor = -1, fogRange = -1, shadowMap = -1,
                shadowMatrix = -1, shadowOn = -1, shadowTexel = -1;
    };

    // Compiles the scene's programs the first time; false when they do not build.
    bool UseSceneShaders();
    void ReleaseCompiler();
    void FreeDead();
    const GpuMesh& UseMesh(const Mesh& mesh);
    // mipmaps: the draw may shrink the picture (3D); the UI layer's never do.
    uint32_t UseTexture(const Texture& texture, bool mipmaps);
    void UploadInstances(const FramePlan& plan);
    // Makes the shadow map's depth texture and framebuffer (again at a new
    // size); false when this GL cannot (then no frame tries again).
    bool UseShadowMap(int size);
    void DrawShadowMap(const FramePlan& plan);
    void DrawSky(const FramePlan& plan);
    void DrawBatches(const FramePlan& plan, RenderPass pass);
    void DrawUi(const FramePlan& plan);
    void PointInstances(uint32_t firstInstance);
    uint32_t Compile(const char* name, const std::string& vertexBody, const std::string& fragmentBody);

    bool gles_ = false;
    bool ready_ = false;
    bool sceneBroken_ = false; // the scene's shaders did not build: only the UI draws
    int drawableWidth_ = 1, drawableHeight_ = 1;
    MeshProgram mesh_;
    uint32_t skyProgram_ = 0;
    int32_t skyInvViewProj_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1;
    uint32_t depthProgram_ = 0; // the shadow map's
    int32_t depthViewProj_ = -1;
    uint32_t shadowTexture_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0;
    bool shadowBroken_ = false;
    uint32_t uiProgram_ = 0;
    int32_t uiScreen_ = -1, uiTexture_ = -1;
    uint32_t emptyVao_ = 0;    // the sky's triangle has no attributes
    uint32_t instanceVbo_ = 0; // model matrices of the frame
    size_t instanceCapacity_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t uiVboCapacity_ = 0, uiIboCapacity_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    uint32_t boundVao_ = 0;
    uint32_t boundTexture_ = 0;
    int errorsLogged_ = 0;
    // The framebuffer a frame ends in: 0 for the window, DrawOffscreen's own
    // while it draws. A pass that draws elsewhere first binds this one back.
    uint32_t targetFramebuffer_ = 0;
};

} // namespace sr
