/*
 * Converts rectangles from element space to window quads for the draw list, and mixes the colour a
 * graphic is drawn with.
 */
#include "platform/ui/Graphic.hpp"

#include "platform/engine/Reflect.hpp"
#include "platform/render/UiDrawList.hpp"

namespace sr {

SR_DEFINE_CLASS(Graphic)

Vec2 UiDrawContext::ToWindow(Vec2 local) const {
    const Vec4 s = matrix * Vec4(local, 0.f, 1.f);
    // Flips y up to y down: at height 1080, 1000 becomes 80.
    return Vec2(s.x, screenHeight - s.y);
}

void UiDrawContext::Quad(const UiRect& r, Vec2 uvMin, Vec2 uvMax, const Color& color, const Texture* texture) const {
    if (!list || color.a <= 0.f || r.size.x == 0.f || r.size.y == 0.f) return;
    const Vec2 lo = r.min;
    const Vec2 hi = r.max();
    // Clockwise from the top left, in step with uvs; the high y edge takes uvMin.y.
    const Vec2 corners[4] = {ToWindow({lo.x, hi.y}), ToWindow({hi.x, hi.y}), ToWindow({hi.x, lo.y}),
                             ToWindow({lo.x, lo.y})};
    const Vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    list->AddQuad(corners, uvs, color, texture, clip);
}

void Graphic::Reflect(Reflector& r) {
    r("color", color);
    r("raycastTarget", raycastTarget);
}

Color Graphic::DrawColor(const UiDrawContext& ctx) const {
    Color c = color * tint;
    c.a *= ctx.alpha;
    return c;
}

// The base class draws nothing.
void Graphic::Fill(const UiDrawContext&) {}

} // namespace sr
