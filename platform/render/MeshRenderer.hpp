// The 3D scene's drawable and lighting components:
//   MeshRenderer  draws a mesh with one material at its object's world pose
//   Camera        perspective view; the enabled camera of highest depth draws
//   Light         the one directional light (its forward is the light direction)
//   RenderSettings the sky material and ambient colour of the scene
// Each one, while active and enabled, is listed with the Renderer (Renderer.hpp),
// which reads them in its Render phase; none of them touches GL.
//
// Axes: the world is left-handed, +X right, +Y up, +Z forward. A camera looks
// along its transform's forward (+Z) with +Y up; view space keeps those axes
// and clip depth runs -1 (near) to 1 (far) (glm's lookAtLH / perspectiveLH_NO).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

namespace sr {

class MeshRenderer : public Component {
    SR_CLASS(MeshRenderer, Component)
public:
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material; // null: plain white, lit
    bool castShadows = false;

    // File fields: "mesh": "box" | "wedge" | "cylinder" | "quad" | "plane" |
    // "sphere" (with "size": [x,y,z]) or a mesh resource path; "material": a
    // material path, or "color"/"emission"/"unlit" for a material of its own
    // (and "texture", "textureScale" for its picture); "castShadows".
    // Sizes: box full extents; wedge [width, height, length]; cylinder
    // [diameter, height, -]; quad [x, y, -]; plane [x, -, z]; sphere [diameter, -, -].
    // A procedural mesh of a file is shared by every renderer asking for the
    // same kind and size (so they batch into one draw); give a renderer its
    // own copy before editing its vertices.
    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The renderer's bookkeeping; not for game code.
    int registryIndex = -1;

private:
    std::string meshKind_;
    Vec3 size_{-1.f}; // negative: the maker's default
    Color color_{-1.f}; // negative: not given
    Color emission_{-1.f};
    int unlit_ = -1; // -1: not given
    std::shared_ptr<Texture> texture_;
    Vec2 textureScale_{1.f};
    bool ownMaterial_ = false;
    std::shared_ptr<Material> spareMaterial_; // the own material, made ahead while the file is read
};

class Camera : public Component {
    SR_CLASS(Camera, Component)
public:
    ~Camera() override;

    float fieldOfView = 60.f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    Color backgroundColor{0.2f, 0.3f, 0.5f, 1.f}; // shown where no sky material is set

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    // The enabled camera of highest depth (the first enabled of those on a tie), or null.
    static Camera* main();
    // World to view space (no scale: a scaled camera object does not squash the view).
    Mat4 ViewMatrix() const;
    // View to clip space for a width / height aspect.
    Mat4 ProjectionMatrix(float aspect) const;
    // Window pixels (origin top left, Screen size) of a world point; z is the
    // distance in front of the camera along its forward, < 0 when behind.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point at window pixel (x, y) and distance z in front (the inverse).
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
};

class Light : public Component {
    SR_CLASS(Light, Component)
public:
    ~Light() override;

    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    // The first enabled light, or null (then the scene gets ambient only).
    static Light* main();
};

class RenderSettings : public Component {
    SR_CLASS(RenderSettings, Component)
public:
    ~RenderSettings() override;

    std::shared_ptr<Material> skybox;
    Color ambient{0.35f, 0.38f, 0.45f, 1.f};
    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    // The settings of the loaded scenes (the last enabled one), or null.
    static RenderSettings* Current();
};

} // namespace sr
