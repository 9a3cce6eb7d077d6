/*
 * Moves the content with the pointer and pulls it back over the viewport. OnDrag() adds to
 * anchoredPosition without checking limits; ClampContent() measures both boxes once the content is
 * laid out and corrects that same field. The content's localPosition follows a correction only at
 * its next layout, so the result tells the caller whether there was one.
 */
#include "platform/ui/ScrollRect.hpp"

#include <algorithm>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/RectMask.hpp"

namespace sr {

SR_DEFINE_CLASS(ScrollRect)

void ScrollRect::Reflect(Reflector& r) {
    r("content", content);
    r("viewport", viewport);
    r("horizontal", horizontal);
    r("vertical", vertical);
    std::string type = clamped ? "Clamped" : "Unrestricted";
    r("movementType", type);
    if (type == "Clamped") clamped = true;
    else if (type == "Unrestricted") clamped = false;
    else r.Context().Error(r.Where(), "field 'movementType' should be \"Clamped\" or \"Unrestricted\"");
}

void ScrollRect::Awake() {
    RectTransform* v = Viewport();
    GameObject& maskOn = v ? v->gameObject() : gameObject();
    if (!maskOn.GetComponent<RectMask>()) maskOn.AddComponent<RectMask>();
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::OnBeginDrag(const PointerEventData&) { dragging_ = true; }

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c) return;
    // The pointer's movement in the content's parent space.
    GameObject* parent = c->gameObject().parent();
    RectTransform* space = parent ? parent->GetComponent<RectTransform>() : nullptr;
    Vec2 a(0.f);
    Vec2 b(0.f);
    // Mapping both ends of the step and subtracting turns pixels into the parent's units: at 0.5
    // pixels per unit, a 30 pixel step moves the content by 60.
    if (!space || !space->WindowToLocal(e.position - e.delta, a) || !space->WindowToLocal(e.position, b)) return;
    Vec2 d = b - a;
    if (!horizontal) d.x = 0.f;
    if (!vertical) d.y = 0.f;
    c->anchoredPosition += d;
}

bool ScrollRect::ClampContent(const Mat4& parentMatrix) {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!clamped || !c || !v || c == v) return false;
    // The viewport's box in the content's parent space.
    const Mat4 toParent = glm::inverse(parentMatrix) * v->screenMatrix();
    const UiRect& vr = v->rect();
    Vec2 vMin(1e30f);
    Vec2 vMax(-1e30f);
    // A turned viewport can have its extremes at any corner, so all four are mapped before the box
    // is taken.
    for (Vec2 p : {vr.min, vr.max(), Vec2(vr.min.x, vr.max().y), Vec2(vr.max().x, vr.min.y)}) {
        const Vec2 q = Vec2(toParent * Vec4(p, 0.f, 1.f));
        vMin = glm::min(vMin, q);
        vMax = glm::max(vMax, q);
    }
    const Vec3& lp = c->transform().localPosition;
    const Vec2 scale(c->transform().localScale);
    const Vec2 cMin = Vec2(lp) + c->rect().min * scale;
    const Vec2 cMax = Vec2(lp) + c->rect().max() * scale;
    Vec2 offset(0.f);
    for (int i = 0; i < 2; ++i) {
        if ((i == 0 && !horizontal) || (i == 1 && !vertical)) continue;
        const float cSize = cMax[i] - cMin[i];
        const float vSize = vMax[i] - vMin[i];
        // Content that fits is placed by its pivot: 60 wide in a viewport from 0 to 100 with pivot
        // 0.5, it starts at 20. Larger content moves only to close a gap: from 10 to 210 it shifts
        // by -10, from -150 to 50 by 50.
        if (cSize <= vSize) {
            offset[i] = vMin[i] + (vSize - cSize) * c->pivot[i] - cMin[i];
        } else if (cMin[i] > vMin[i]) {
            offset[i] = vMin[i] - cMin[i];
        } else if (cMax[i] < vMax[i]) {
            offset[i] = vMax[i] - cMax[i];
        }
    }
    // Tiny rounding remainders don't count as a move.
    if (std::abs(offset.x) < 1e-4f && std::abs(offset.y) < 1e-4f) return false;
    c->anchoredPosition += offset;
    return true;
}

} // namespace sr
