/*
 * Computes an element's rectangle from its parent's and converts points between the element's
 * space and window pixels. UiRectOf() climbs to the canvas root or the topmost object and lays out
 * on the way back down, so a parent's rectangle is ready before its child's. Layout() and
 * SetDriven() fill the rectangles, while the conversions also need the matrix and screen height
 * from SetScreenMatrix(), so they call EnsureUiLayout() first.
 */
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/Canvas.hpp"

namespace sr {

SR_DEFINE_CLASS(RectTransform)

void RectTransform::Reflect(Reflector& r) {
    r("anchorMin", anchorMin);
    r("anchorMax", anchorMax);
    r("pivot", pivot);
    r("sizeDelta", sizeDelta);
    r("anchoredPosition", anchoredPosition);
}

void RectTransform::Awake() {
    // Lay out at once, so localPosition means what it will mean from now on
    // before any OnEnable reads or moves it.
    (void)UiRectOf(gameObject());
}

void RectTransform::Stretch() {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    sizeDelta = Vec2(0.f);
}

void RectTransform::SetSize(Vec2 size) {
    EnsureUiLayout();
    // Needs a current parentRect_, hence the layout first. With anchors 0 to 1 across a parent 800
    // wide, a size of 300 gives a sizeDelta of -500.
    sizeDelta = size - parentRect_.size * (anchorMax - anchorMin);
}

void RectTransform::Layout(const UiRect& parent) {
    parentRect_ = parent;
    Vec3& local = transform().localPosition;
    const Vec2 current(local.x, local.y);
    // Takes over a move made through localPosition since the last layout: if that wrote x = 10 and
    // a tween set 25, anchoredPosition.x grows by 15. This must run before pivotAt is computed and
    // written_ replaced.
    if (current != written_) anchoredPosition += current - written_;
    const Vec2 aMin = parent.min + parent.size * anchorMin;
    const Vec2 aMax = parent.min + parent.size * anchorMax;
    const Vec2 size = (aMax - aMin) + sizeDelta;
    const Vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    rect_.size = size;
    // The origin is the pivot: an element 100 wide with pivot 0.25 spans x from -25 to 75.
    rect_.min = -size * pivot;
    local.x = pivotAt.x;
    local.y = pivotAt.y;
    written_ = pivotAt;
}

void RectTransform::SetDriven(const UiRect& rect) {
    parentRect_ = rect;
    rect_ = rect;
    const Vec3& local = transform().localPosition;
    // Records the position without changing it, so a later Layout() doesn't take it for a move by
    // game code.
    written_ = Vec2(local.x, local.y);
}

std::array<Vec2, 4> RectTransform::WindowCorners() const {
    EnsureUiLayout();
    const Vec2 lo = rect_.min;
    const Vec2 hi = rect_.max();
    return {LocalToWindow({lo.x, hi.y}), LocalToWindow({hi.x, hi.y}), LocalToWindow({hi.x, lo.y}),
            LocalToWindow({lo.x, lo.y})};
}

Vec4 RectTransform::WindowBounds() const {
    const auto c = WindowCorners();
    Vec2 lo = c[0];
    Vec2 hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Vec4(lo, hi - lo);
}

Vec2 RectTransform::WindowCenter() const {
    EnsureUiLayout();
    return LocalToWindow(rect_.center());
}

Vec2 RectTransform::LocalToWindow(Vec2 local) const {
    EnsureUiLayout();
    const Vec4 s = matrix_ * Vec4(local, 0.f, 1.f);
    return Vec2(s.x, screenHeight_ - s.y);
}

bool RectTransform::WindowToLocal(Vec2 window, Vec2& local) const {
    EnsureUiLayout();
    // Only the 2D part matters: elements turn about z.
    const float a = matrix_[0][0], b = matrix_[1][0], c = matrix_[0][1], d = matrix_[1][1];
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-9f) return false;
    // Window y grows down and the matrix's y grows up, so the point is flipped before the
    // translation is taken off and the 2x2 part inverted.
    const Vec2 s(window.x - matrix_[3][0], (screenHeight_ - window.y) - matrix_[3][1]);
    local = Vec2((d * s.x - b * s.y) / det, (-c * s.x + a * s.y) / det);
    return true;
}

bool RectTransform::ContainsWindowPoint(Vec2 window) const {
    Vec2 local{0.f};
    return WindowToLocal(window, local) && rect_.Contains(local); // laid out by WindowToLocal
}

Canvas* RectTransform::canvas() const { return Canvas::RootOf(gameObject()); }

UiRect UiRectOf(GameObject& object) {
    if (Canvas* c = object.GetComponent<Canvas>(); c && c->isRootCanvas()) {
        const Vec2 size = c->size();
        const UiRect r{-size * 0.5f, size};
        if (auto* rt = object.GetComponent<RectTransform>()) rt->SetDriven(r);
        return r;
    }
    GameObject* parent = object.parent();
    if (auto* rt = object.GetComponent<RectTransform>()) {
        if (parent) {
            rt->Layout(UiRectOf(*parent));
        } else {
            const Vec2 ref(Canvas::kReferenceWidth, Canvas::kReferenceHeight);
            rt->Layout(UiRect{-ref * 0.5f, ref});
        }
        return rt->rect_;
    }
    if (parent) return UiRectOf(*parent);
    const Vec2 ref(Canvas::kReferenceWidth, Canvas::kReferenceHeight);
    return UiRect{-ref * 0.5f, ref};
}

} // namespace sr
