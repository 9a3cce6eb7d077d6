/*
 * Turns the fields read from scene files into meshes, materials, camera matrices and light
 * settings, and keeps the four component types listed with the Renderer while they are enabled.
 * Reflect fills the fields and makes what it can ahead of time; Awake finishes the mesh and
 * material; OnEnable then lists the object, and OnDisable or the destructor takes it off again.
 * The lists hold plain pointers, so a component must be removed before its memory goes. The static
 * getters ask the Renderer and give null when there is none.
 */
#include "platform/render/MeshRenderer.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/render/Renderer.hpp"

namespace sr {
namespace {

// Procedural meshes asked for by files, shared while anyone uses them.
std::shared_ptr<Mesh> SharedMesh(const std::string& kind, const Vec3& size, bool sizeGiven) {
    // Weak pointers let a mesh die with its last user. The dead entry stays in the map until the
    // same key is asked for again, when lock() fails and a new mesh replaces it.
    static std::map<std::tuple<std::string, float, float, float>, std::weak_ptr<Mesh>> cache;
    // A missing size is keyed as (-1, -1, -1), apart from any given one: a box without size and a
    // box of [1, 1, 1] have the same shape but are two meshes, so they do not batch together.
    const Vec3 s = sizeGiven ? size : Vec3{-1.f};
    auto key = std::make_tuple(kind, s.x, s.y, s.z);
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto m = it->second.lock()) return m;
    }
    std::shared_ptr<Mesh> m;
    // Files give full extents while the round shapes take a radius: a cylinder of [2, 3, 0]
    // becomes Cylinder(1, 3).
    if (kind == "box") m = Mesh::Box(sizeGiven ? size : Vec3{1.f});
    else if (kind == "wedge") m = sizeGiven ? Mesh::Wedge(size.x, size.z, size.y) : Mesh::Wedge(1.f, 1.f, 1.f);
    else if (kind == "cylinder") m = sizeGiven ? Mesh::Cylinder(size.x * 0.5f, size.y) : Mesh::Cylinder(0.5f, 1.f);
    else if (kind == "quad") m = Mesh::Quad(sizeGiven ? Vec2{size.x, size.y} : Vec2{1.f});
    else if (kind == "plane") m = Mesh::Plane(sizeGiven ? Vec2{size.x, size.z} : Vec2{10.f});
    else if (kind == "sphere") m = Mesh::Sphere(sizeGiven ? size.x * 0.5f : 0.5f);
    else return nullptr;
    // An unknown kind has returned by now, so resource paths leave no entry in the cache.
    m->path = "(" + kind + ")";
    cache[key] = m;
    return m;
}

// The mesh a file names: a procedural kind, else a mesh resource; null when neither.
std::shared_ptr<Mesh> FileMesh(const std::string& kind, const Vec3& size) {
    // One negative component makes the whole size count as not given; zero counts as given.
    const bool sizeGiven = size.x >= 0.f && size.y >= 0.f && size.z >= 0.f;
    if (auto m = SharedMesh(kind, size, sizeGiven)) return m;
    return Resources::Load<Mesh>(kind, false);
}

} // namespace

// ------------------------------------------------------------------ MeshRenderer

SR_DEFINE_CLASS(MeshRenderer)

MeshRenderer::~MeshRenderer() {
    if (registryIndex >= 0) {
        if (Renderer* r = Renderer::Find()) r->Remove(this);
    }
}

void MeshRenderer::Reflect(Reflector& r) {
    r("mesh", meshKind_);
    r("size", size_);
    r("material", material);
    r("color", color_);
    r("emission", emission_);
    r("unlit", unlit_);
    r("texture", texture_);
    r("textureScale", textureScale_);
    r("castShadows", castShadows);
    // The red channel alone tells whether a colour was given, so black (0, 0, 0) counts as given.
    // A textureScale by itself does not ask for a material of its own.
    ownMaterial_ = color_.r >= 0.f || emission_.r >= 0.f || unlit_ >= 0 || texture_;
    // What Awake needs is made while the file is read (at load, or when a copy
    // is prepared), so a renderer first shown in the middle of a drive (a flip
    // model, the NOS flames) costs no allocation then.
    if (ownMaterial_ && !material && !spareMaterial_) spareMaterial_ = std::make_shared<Material>();
    if (!mesh && !meshKind_.empty()) mesh = FileMesh(meshKind_, size_);
}

void MeshRenderer::Awake() {
    // Second chance for a mesh that Reflect could not find. A mesh already set by code is kept,
    // and an empty kind is no error, so it logs nothing.
    if (!mesh && !meshKind_.empty()) {
        mesh = FileMesh(meshKind_, size_);
        if (!mesh) {
            Log::Warning("MeshRenderer on " + gameObject().Path() + ": no mesh \"" + meshKind_ +
                         "\" (box, wedge, cylinder, quad, plane, sphere or a mesh resource)");
        }
    }
    if (ownMaterial_) {
        // A material of its own, starting from the named one when both are given
        // (the spare is a fresh one, made when the file was read).
        std::shared_ptr<Material> own = material ? material->Clone()
                                        : spareMaterial_ ? std::move(spareMaterial_)
                                                         : std::make_shared<Material>();
        // Each field is written over the clone just where the file gave it, so the rest keeps the
        // named material's values and that shared material itself stays unchanged.
        if (color_.r >= 0.f) own->color = color_;
        if (emission_.r >= 0.f) own->emission = emission_;
        // Three states: -1 keeps the clone's setting, 0 forces lit, and 1 forces unlit.
        if (unlit_ >= 0) own->unlit = unlit_ != 0;
        if (texture_) own->texture = texture_;
        own->textureScale = textureScale_;
        material = own;
        // Cleared so that another Awake does not clone the material again.
        ownMaterial_ = false;
    }
}

void MeshRenderer::OnEnable() {
    if (Renderer* r = Renderer::Get()) r->Add(this);
}

void MeshRenderer::OnDisable() {
    // Find rather than Get here and in the destructors: taking something off a list must not bring
    // a Renderer into being during shutdown.
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

// ------------------------------------------------------------------ Camera

SR_DEFINE_CLASS(Camera)

Camera::~Camera() {
    // Runs even when OnDisable has already removed the camera; removing one that is not listed
    // changes nothing.
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

void Camera::Reflect(Reflector& r) {
    r("fieldOfView", fieldOfView);
    r("nearClipPlane", nearClipPlane);
    r("farClipPlane", farClipPlane);
    r("depth", depth);
    r("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
    if (Renderer* r = Renderer::Get()) r->Add(this);
}

void Camera::OnDisable() {
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

Camera* Camera::main() {
    Renderer* r = Renderer::Find();
    return r ? r->MainCamera() : nullptr;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    const Quat q = t.rotation();
    return glm::lookAtLH(eye, eye + q * kForward, q * kUp);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Keeps the matrix finite for bad settings: with near 0.3 and far 0.1, far becomes 0.3003, so
    // the depth range is never zero. The field of view is held short of 0 and 180 degrees, where
    // its tangent breaks down.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const float fov = glm::clamp(fieldOfView, 1.f, 179.f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.f ? aspect : 1.f, nearPlane, farPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const float w = float(std::max(Screen::width(), 1));
    const float h = float(std::max(Screen::height(), 1));
    const Vec4 view = ViewMatrix() * Vec4(world, 1.f);
    const Vec4 clip = ProjectionMatrix(w / h) * view;
    // Behind the camera the division flips the point; keep the sign in z.
    const float cw = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    const Vec2 ndc{clip.x / cw, clip.y / cw};
    // Clip y points up and pixel y points down, hence the minus: in an 800 x 600 window ndc (0, 0)
    // gives (400, 300) and ndc (-1, 1) gives (0, 0). The z comes from view space, in world units,
    // which is what ScreenToWorldPoint expects back.
    return Vec3{(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const float w = float(std::max(Screen::width(), 1));
    const float h = float(std::max(Screen::height(), 1));
    const Vec2 ndc{screen.x / w * 2.f - 1.f, 1.f - screen.y / h * 2.f};
    const Mat4 inv = glm::inverse(ProjectionMatrix(w / h) * ViewMatrix());
    // A point on the view ray through that pixel, then along it to distance z.
    Vec4 p = inv * Vec4(ndc, 0.f, 1.f);
    // Undoes the perspective division. The depth chosen for the point does not matter, since it
    // just fixes the direction of the ray.
    const Vec3 onRay = Vec3(p) / p.w;
    const Vec3 eye = transform().position();
    const Vec3 dir = onRay - eye;
    // The wanted distance is measured along forward, not along the ray, so the ray is scaled by
    // the ratio of the two: a point 0.6 ahead with z = 6 gives dir * 10. A ray with no forward
    // part would divide by zero and returns the eye instead.
    const float along = glm::dot(dir, transform().rotation() * kForward);
    if (std::abs(along) < 1e-9f) return eye;
    return eye + dir * (screen.z / along);
}

// ------------------------------------------------------------------ Light

SR_DEFINE_CLASS(Light)

Light::~Light() {
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

void Light::Reflect(Reflector& r) {
    r("color", color);
    r("intensity", intensity);
}

void Light::OnEnable() {
    if (Renderer* r = Renderer::Get()) r->Add(this);
}

void Light::OnDisable() {
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

Light* Light::main() {
    Renderer* r = Renderer::Find();
    return r ? r->MainLight() : nullptr;
}

// ------------------------------------------------------------------ RenderSettings

SR_DEFINE_CLASS(RenderSettings)

RenderSettings::~RenderSettings() {
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

void RenderSettings::Reflect(Reflector& r) {
    r("skybox", skybox);
    r("ambient", ambient);
}

void RenderSettings::OnEnable() {
    if (Renderer* r = Renderer::Get()) r->Add(this);
}

void RenderSettings::OnDisable() {
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

RenderSettings* RenderSettings::Current() {
    Renderer* r = Renderer::Find();
    return r ? r->CurrentSettings() : nullptr;
}

} // namespace sr
