/*
 * Keeps a number in range and mirrors it in the anchors of the fill and the handle. A pointer
 * position becomes a 0 to 1 fraction in SetFromPointer(), then a value in SetNormalizedValue() and
 * SetValue(), and UpdateVisuals() turns it back into a fraction for the anchors. Listeners are
 * called last, after the anchors are set.
 */
#include "platform/ui/Slider.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {
namespace {
// Indexed by Direction's number when writing and reading, so the order must match the enum.
constexpr const char* kDirections[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
} // namespace

SR_DEFINE_CLASS(Slider)

void Slider::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r("minValue", minValue);
    r("maxValue", maxValue);
    r("value", value);
    r("wholeNumbers", wholeNumbers);
    std::string dir = kDirections[int(direction)];
    r("direction", dir);
    bool known = false;
    for (size_t i = 0; i < std::size(kDirections); ++i) {
        if (dir == kDirections[i]) {
            direction = Direction(i);
            known = true;
        }
    }
    if (!known) r.Context().Error(r.Where(), "field 'direction': unknown value \"" + dir + "\"");
    r("fillRect", fillRect);
    r("handleRect", handleRect);
    r("onValueChanged", onValueChanged.calls);
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

std::string Slider::DebugText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(value));
    return buf;
}

float Slider::Clamped(float v) const {
    // The limits may be given either way round, while std::clamp needs lo <= hi.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    // Works with swapped limits too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f)); }

void Slider::SetValueWithoutNotify(float v) {
    value = Clamped(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float before = value;
    SetValueWithoutNotify(v);
    // Compares after clamping, so dragging on past the end calls nobody again.
    if (value != before) onValueChanged.Invoke(*this, value);
}

void Slider::UpdateVisuals() {
    value = Clamped(value);
    const float n = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 lo(0.f);
        Vec2 hi(1.f);
        // Fills from the start side: at n = 0.25 the anchors span 0 to 0.25, or 0.75 to 1 when
        // reversed.
        if (reversed) lo[axis] = 1.f - n;
        else hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 lo(0.f);
        Vec2 hi(1.f);
        // Both anchors meet on the sliding axis, so the handle's length there comes from its
        // sizeDelta alone.
        lo[axis] = hi[axis] = reversed ? 1.f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vec2 window) {
    // The area the handle (or fill) slides in maps the pointer to the value.
    RectTransform* area = nullptr;
    // The handle comes first; a part without a parent, or whose parent has no RectTransform,
    // leaves the choice to the next.
    for (RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
        if (!area && part && part->gameObject().parent()) area = part->gameObject().parent()->GetComponent<RectTransform>();
    }
    if (!area) area = gameObject().GetComponent<RectTransform>();
    Vec2 local(0.f);
    if (!area || !area->WindowToLocal(window, local)) return;
    const UiRect& r = area->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (r.size[axis] <= 0.f) return;
    // Measured from the rectangle's low edge, as local's origin is the pivot: 200 wide with a
    // centred pivot, local 50 gives (50 + 100) / 200 = 0.75, or 0.25 reversed. Points outside give
    // values beyond 0..1, which SetNormalizedValue() clamps.
    float n = (local[axis] - r.min[axis]) / r.size[axis];
    if (reversed) n = 1.f - n;
    SetNormalizedValue(n);
}

void Slider::OnBeginDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

} // namespace sr
