/*
 * Gives a material's fields two outside views: record keys through Reflect, and underscore names
 * through the setters and getters. The named methods reach only color, emission and textureOffset,
 * matching the name exactly, case included. A name they don't know goes to UnknownProperty, which
 * logs it and lets the caller carry on.
 */
#include "platform/render/Material.hpp"

#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {
namespace {

void UnknownProperty(const Material& m, const std::string& property, const char* kind) {
    Log::Warning("material " + (m.path.empty() ? std::string("(unnamed)") : m.path) + " has no " + kind +
                 " property \"" + property + "\"");
}

} // namespace

SR_DEFINE_CLASS(Material)

void Material::Reflect(Reflector& r) {
    r("color", color);
    r("emission", emission);
    r("texture", texture);
    r("textureOffset", textureOffset);
    r("textureScale", textureScale);
    r("unlit", unlit);
    r("transparent", transparent);
    r("isSky", isSky);
    r("skyTop", skyTop);
    r("skyHorizon", skyHorizon);
    r("skyGround", skyGround);
    r("fogStart", fogStart);
    r("fogEnd", fogEnd);
}

void Material::SetColor(const std::string& property, const Color& c) {
    if (property == "_Color") color = c;
    else if (property == "_EmissionColor") emission = c;
    else UnknownProperty(*this, property, "colour");
}

Color Material::GetColor(const std::string& property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emission;
    UnknownProperty(*this, property, "colour");
    return Color{0.f};
}

void Material::SetTextureOffset(const std::string& property, const Vec2& offset) {
    // Returning the void call leaves the method here, so the assignment below runs only for a
    // known name.
    if (property != "_MainTex") return UnknownProperty(*this, property, "texture");
    textureOffset = offset;
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
    if (property == "_MainTex") return textureOffset;
    UnknownProperty(*this, property, "texture");
    return Vec2{0.f};
}

std::shared_ptr<Material> Material::Make(const Color& c, bool unlitSurface) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->unlit = unlitSurface;
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    // Copies the texture pointer, not the picture: both materials share one Texture, while colours
    // and offsets part ways from here on.
    auto m = std::make_shared<Material>(*this);
    // With the path empty, UnknownProperty logs the copy as "(unnamed)" instead of under the
    // source's path.
    m->path.clear();
    return m;
}

} // namespace sr
