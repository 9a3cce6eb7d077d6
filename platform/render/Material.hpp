// Material: how a surface looks: base colour, emission colour, an optional
// texture with offset and scale, and an unlit switch. Shared by reference: a
// change shows on every renderer using it. Properties can also be set by name,
// as effects do ("_Color", "_EmissionColor", "_MainTex" offset). A material
// file is a JSON data record: {"type": "Material", "color": "#ff8800", ...};
// its fields are the Reflect names below ("color", "emission", "texture" (a
// picture's resource path), "textureOffset", "textureScale", "unlit",
// "transparent", "isSky", "skyTop", "skyHorizon", "skyGround", "fogStart", "fogEnd").
//
// A lit surface shows color * texture * (ambient + light) + emission; an unlit
// one color * texture + emission. A sky material paints the background behind
// everything: ground colour below the horizon, horizon to top above it.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Asset.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Texture.hpp"

namespace sr {

class Material : public Asset {
    SR_CLASS(Material, Asset)
public:
    Color color{1.f};
    Color emission{0.f, 0.f, 0.f, 1.f};
    std::shared_ptr<Texture> texture;
    Vec2 textureOffset{0.f};
    Vec2 textureScale{1.f};
    bool unlit = false;
    bool transparent = false; // alpha blended, drawn after the opaque ones

    // Sky materials: a gradient from ground through horizon to top.
    bool isSky = false;
    Color skyTop{0.25f, 0.45f, 0.85f, 1.f};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1.f};
    Color skyGround{0.35f, 0.35f, 0.3f, 1.f};
    // Distance fog in the horizon's colour over the lit world, from fogStart
    // (clear) to fogEnd (all fog) metres from the camera; fogEnd <= fogStart: none.
    float fogStart = 200.f;
    float fogEnd = 1600.f;

    void Reflect(Reflector& r) override;

    // Named properties: "_Color", "_EmissionColor" (colours), "_MainTex" (offset).
    // An unknown name logs one line and changes nothing (reads give zero).
    void SetColor(const std::string& property, const Color& c);
    Color GetColor(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vec2& offset);
    Vec2 GetTextureOffset(const std::string& property) const;

    static std::shared_ptr<Material> Make(const Color& color, bool unlit = false);
    // An independent copy (not a resource: its path is empty).
    std::shared_ptr<Material> Clone() const;
};

} // namespace sr
