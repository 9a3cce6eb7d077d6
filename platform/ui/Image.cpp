/*
 * Draws a picture whole or in part by cutting geometry and texture coordinates by the same share,
 * so a partial fill crops the picture and does not squeeze it. Fill takes its colour from Graphic
 * and its rectangle from DrawnRect, then branches on the method: straight fills send one quad, the
 * radial fill builds a triangle fan. fillAmount is a public field, so it is clamped again when
 * drawn as well as on reflection and in the setter.
 */
#include "platform/ui/Image.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Reflect.hpp"
#include "platform/render/UiDrawList.hpp"

namespace sr {
namespace {

// Both tables are indexed by the enum's value, so their order must match FillMethod and FillOrigin
// in the header.
constexpr const char* kMethods[] = {"None", "Horizontal", "Vertical", "Radial360"};
constexpr const char* kOrigins[] = {"Left", "Right", "Bottom", "Top"};
constexpr float kPi = 3.14159265358979f;

// Hands the reflector the current name, then maps whatever name comes back to the enum. An unknown
// name reports an error and leaves the value as it was.
template <class E, size_t N>
void ReflectName(Reflector& r, const char* field, E& value, const char* const (&names)[N]) {
    std::string name = names[size_t(value)];
    r(field, name);
    for (size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            value = E(i);
            return;
        }
    }
    r.Context().Error(r.Where(), std::string("field '") + field + "': unknown value \"" + name + "\"");
}

// The point where a ray from the centre at `angle` (radians, clockwise from
// straight up) leaves the square [-1, 1]^2.
Vec2 SquareEdge(float angle) {
    const Vec2 d(std::sin(angle), std::cos(angle));
    // Dividing by the larger part puts the point on the edge: 45 degrees gives (0.707, 0.707) and
    // so the corner (1, 1). The divisor is at least about 0.707, so it cannot be zero.
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

} // namespace

SR_DEFINE_CLASS(Image)

void Image::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r("sprite", sprite);
    ReflectName(r, "fillMethod", fillMethod, kMethods);
    r("fillAmount", fillAmount);
    ReflectName(r, "fillOrigin", fillOrigin, kOrigins);
    r("fillClockwise", fillClockwise);
    r("preserveAspect", preserveAspect);
    fillAmount = std::clamp(fillAmount, 0.f, 1.f);
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.f, 1.f); }

UiRect Image::DrawnRect(const UiRect& rect) const {
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || rect.size.y <= 0.f) return rect;
    const float aspect = float(sprite->width) / float(sprite->height);
    Vec2 size = rect.size;
    // A 200 by 100 sprite (aspect 2) in a 300 by 100 rectangle is limited by height: it is drawn
    // 200 wide with 50 free on either side.
    if (size.x / size.y > aspect) size.x = size.y * aspect;
    else size.y = size.x / aspect;
    return UiRect{rect.center() - size * 0.5f, size};
}

void Image::Fill(const UiDrawContext& ctx) {
    const Color c = DrawColor(ctx);
    if (c.a <= 0.f) return;
    const Texture* tex = sprite.get();
    const UiRect r = DrawnRect(ctx.rect);
    const float amount = std::clamp(fillAmount, 0.f, 1.f);

    switch (fillMethod) {
    case FillMethod::None: ctx.Quad(r, {0.f, 0.f}, {1.f, 1.f}, c, tex); return;
    case FillMethod::Horizontal: {
        if (amount <= 0.f) return;
        UiRect part = r;
        part.size.x *= amount;
        // Any origin but Right fills from the left. With a quarter of a 200 wide rectangle, Right
        // starts 150 in and shows u from 0.75 to 1.
        if (fillOrigin == FillOrigin::Right) {
            part.min.x = r.max().x - part.size.x;
            ctx.Quad(part, {1.f - amount, 0.f}, {1.f, 1.f}, c, tex);
        } else {
            ctx.Quad(part, {0.f, 0.f}, {amount, 1.f}, c, tex);
        }
        return;
    }
    case FillMethod::Vertical: {
        if (amount <= 0.f) return;
        UiRect part = r;
        part.size.y *= amount;
        // v runs down while y runs up, so a fill from the top keeps v from 0 to amount and one
        // from the bottom keeps the last part.
        if (fillOrigin == FillOrigin::Top) {
            part.min.y = r.max().y - part.size.y;
            ctx.Quad(part, {0.f, 0.f}, {1.f, amount}, c, tex);
        } else {
            ctx.Quad(part, {0.f, 1.f - amount}, {1.f, 1.f}, c, tex);
        }
        return;
    }
    case FillMethod::Radial360: {
        // The list is checked here because the fan goes to it directly, without the check in Quad.
        if (amount <= 0.f || !ctx.list) return;
        if (amount >= 1.f) {
            ctx.Quad(r, {0.f, 0.f}, {1.f, 1.f}, c, tex);
            return;
        }
        // A fan from the centre through the rectangle's edge, corner by corner.
        float start = 0.f; // clockwise from up
        switch (fillOrigin) {
        case FillOrigin::Top: start = 0.f; break;
        case FillOrigin::Right: start = 0.5f * kPi; break;
        case FillOrigin::Bottom: start = kPi; break;
        case FillOrigin::Left: start = 1.5f * kPi; break;
        }
        const float sweep = amount * 2.f * kPi * (fillClockwise ? 1.f : -1.f);
        std::vector<float> angles{start};
        for (int k = -8; k <= 8; ++k) { // the corners (45, 135, 225, 315 degrees) two turns either way
            const float corner = (0.25f + 0.5f * float(k)) * kPi;
            // Distance from the start in the direction of the sweep. From Top, clockwise, at
            // amount 0.5 the sweep is 180 degrees and takes in 45 and 135, giving the angles 0,
            // 45, 135, 180. A corner exactly at the end is left out, as the end point is added
            // anyway.
            const float rel = fillClockwise ? corner - start : start - corner;
            if (rel > 0.f && rel < std::abs(sweep)) angles.push_back(corner);
        }
        // Sorting skips the first entry so that the start stays in front.
        std::sort(angles.begin() + 1, angles.end(), [&](float a, float b) { return fillClockwise ? a < b : a > b; });
        angles.push_back(start + sweep);

        // Maps the square onto the rectangle, so corner angles reach the real corners even when it
        // is not square.
        auto vertex = [&](Vec2 unit) {
            const Vec2 t = (unit + 1.f) * 0.5f; // 0..1, y up
            UiVertex v;
            v.position = ctx.ToWindow(r.min + r.size * t);
            v.uv = Vec2(t.x, 1.f - t.y);
            v.color = c;
            return v;
        };
        std::vector<UiVertex> verts{vertex(Vec2(0.f))};
        for (float a : angles) verts.push_back(vertex(SquareEdge(a)));
        std::vector<uint32_t> tris;
        // Vertex 0 is the centre and each triangle joins it to two neighbouring edge points; the
        // four angles above give three triangles.
        for (uint32_t i = 1; i + 1 < verts.size(); ++i) {
            tris.insert(tris.end(), {0u, i, i + 1});
        }
        ctx.list->AddTriangles(verts, tris, tex, ctx.clip);
        return;
    }
    }
}

} // namespace sr
