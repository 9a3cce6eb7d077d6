// SurfaceTextures: the course's pictures, painted by code the first time they
// are asked for and shared after that (nothing to ship, a few hundred KB on the
// GPU). Roads are mapped with u across the road (0 left edge, 1 right edge)
// and v along it, one picture per road width of length, repeating.
//   Classic  asphalt, white edge lines, a dashed centre line, red/white kerbs
//   Steel    ribbed steel plates with yellow/black hazard stripes at the edges
//   Neon     a dark deck with a glowing grid and bright neon edges
// A ramp's picture adds chevrons pointing along +v, the way the road goes.
// ArrowTexture: bright arrows pointing along +v on a dark pad, for a pad
// whose texture offset scrolls (TextureScroll).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Texture.hpp"

namespace sr {

class Material;

enum class SurfaceStyle { Classic, Steel, Neon };

// The style of the course file at `path`: Levels/Mode2 is steel, Levels/Mode3
// neon, every other course classic.
SurfaceStyle SurfaceStyleForCourse(const std::string& path);

std::shared_ptr<Texture> RoadTexture(SurfaceStyle style, bool chevrons);
std::shared_ptr<Texture> ArrowTexture();
// The u across the road whose colour is the road's edge (kerb, hazard, neon):
// what the side faces of a piece show.
inline constexpr float kRoadEdgeU = 0.015f;

// Moves its renderer's material's texture along v at `speed` pictures per
// second, from the game clock, so renderers sharing a material agree.
class TextureScroll : public Component {
    SR_CLASS(TextureScroll, Component)
public:
    std::shared_ptr<Material> material;
    float speed = 1.f;
    void Update() override;
};

} // namespace sr
