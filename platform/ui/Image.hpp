// Image: a coloured rectangle, or a sprite (a Texture resource) tinted by the
// colour. Gauges and timers fill it partly: `fillMethod` Horizontal, Vertical
// or Radial360 shows the share `fillAmount` (0..1) of it, from `fillOrigin`
// (Horizontal: "Left"/"Right"; Vertical: "Bottom"/"Top"; Radial360: "Top",
// "Right", "Bottom", "Left") and, for the radial fill, clockwise unless
// `fillClockwise` is false.
//
// File fields: "color", "sprite" (a resource path, "Sprites/Coin"),
// "fillMethod" ("None" | "Horizontal" | "Vertical" | "Radial360"),
// "fillAmount" (1), "fillOrigin", "fillClockwise" (true), "preserveAspect"
// (false: the sprite keeps its proportions inside the rectangle),
// "raycastTarget" (true).
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.hpp"
#include "platform/ui/Graphic.hpp"

namespace sr {

class Image : public Graphic {
    SR_CLASS(Image, Graphic)
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right; Vertical: Bottom, Top; radial: Top, Right, Bottom, Left.
    enum class FillOrigin { Left, Right, Bottom, Top };

    std::shared_ptr<Texture> sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.f;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void Reflect(Reflector& r) override;
    void Fill(const UiDrawContext& ctx) override;

    void SetFillAmount(float amount);
    // The part of the rectangle the picture covers (preserveAspect applied).
    UiRect DrawnRect(const UiRect& rect) const;
};

} // namespace sr
