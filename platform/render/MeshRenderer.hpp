// The 3D scene's drawable and lighting components:
//   MeshRenderer  draws a mesh with one material at its object's world pose
//   Camera        perspective view; the enabled camera of highest depth draws
//   Light         the one directional light (its forward is the light direction)
//   RenderSettings the sky material and ambient colour of the scene
#pragma once

#include <memory>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

namespace sr {

class MeshRenderer : public Component {
    SR_CLASS(MeshRenderer, Component)
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = false;

    // File fields: "mesh": "box" | "wedge" | "cylinder" | "quad" | "plane" |
    // "sphere" (with "size": [x,y,z]) or a mesh resource path; "material": a
    // material path, or "color"/"emission"/"unlit" for a material of its own.
    void Reflect(Reflector& r) override;
    void Awake() override;

private:
    std::string meshKind_;
    Vec3 size_{1.f};
    Color color_{1.f};
    Color emission_{0.f, 0.f, 0.f, 1.f};
    bool unlit_ = false;
    bool ownMaterial_ = false;
};

class Camera : public Component {
    SR_CLASS(Camera, Component)
public:
    float fieldOfView = 60.f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    Color backgroundColor{0.2f, 0.3f, 0.5f, 1.f};

    void Reflect(Reflector& r) override;
    // The enabled camera of highest depth, or null.
    static Camera* main();
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Window pixels (origin top left) of a world point; z < 0 when behind.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
};

class Light : public Component {
    SR_CLASS(Light, Component)
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    void Reflect(Reflector& r) override;
};

class RenderSettings : public Component {
    SR_CLASS(RenderSettings, Component)
public:
    std::shared_ptr<Material> skybox;
    Color ambient{0.35f, 0.38f, 0.45f, 1.f};
    void Reflect(Reflector& r) override;
    // The settings of the loaded scenes (the last enabled one), or null.
    static RenderSettings* Current();
};

} // namespace sr
