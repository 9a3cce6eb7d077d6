// Graphic: the base of everything a canvas draws (Image, Text). It has a
// colour, takes part in pointer hit tests when `raycastTarget` is set, and
// fills the UI draw list for its rectangle when the UI system asks (once a
// frame, in tree order: later siblings on top of earlier ones).
//
// File fields of every graphic: "color" ("#RRGGBB[AA]" or [r, g, b, a]),
// "raycastTarget" (true).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"
#include "platform/ui/RectTransform.hpp"

namespace sr {

class Texture;
class UiDrawList;

// What a graphic needs to draw itself: where its rectangle is on screen and
// what it is multiplied by. Built by the UI system for one draw; do not keep.
struct UiDrawContext {
    Mat4 matrix{1.f};          // element space (canvas units) to screen pixels, y up
    UiRect rect;               // the element's rectangle in element space
    Vec4 clip{0.f, 0.f, 1e9f, 1e9f}; // window pixels
    float alpha = 1.f;         // canvas groups above
    float canvasScale = 1.f;   // window pixels per canvas unit
    float screenHeight = 1080.f;
    UiDrawList* list = nullptr;

    Vec2 ToWindow(Vec2 local) const;
    // A quad over `r` (element space) with the texture's part from uvMin (top
    // left) to uvMax (bottom right).
    void Quad(const UiRect& r, Vec2 uvMin, Vec2 uvMax, const Color& color, const Texture* texture) const;
};

class Graphic : public Component {
    SR_CLASS(Graphic, Component)
public:
    Color color{1.f};
    bool raycastTarget = true;
    // The button state colour a Selectable puts on its target graphic; it
    // multiplies `color` when drawn and never changes `color` itself.
    Color tint{1.f};

    void Reflect(Reflector& r) override;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    void SetColor(const Color& c) { color = c; }
    // color x tint x the canvas groups' alpha.
    Color DrawColor(const UiDrawContext& ctx) const;

    // Appends this graphic's triangles. Called by the UI system only.
    virtual void Fill(const UiDrawContext& ctx);
};

} // namespace sr
