// Slider: a value between minValue and maxValue set by dragging along it (a
// press jumps there at once). It stretches `fillRect` from the start to the
// value and places `handleRect` at it by setting their anchors, so those two
// are laid out in the slide area (the handle's parent, else the fill's, else
// the slider itself), which also maps the pointer to the value. Every change
// calls `onValueChanged` with the new float; SetValueWithoutNotify does not.
// Writing `value` directly moves the visuals at the next layout, silently.
//
// File fields: those of Selectable, and "minValue" (0), "maxValue" (1),
// "value" (0), "wholeNumbers" (false), "direction" ("LeftToRight" (default),
// "RightToLeft", "BottomToTop", "TopToBottom"), "fillRect", "handleRect"
// (paths to objects with a RectTransform), "onValueChanged" (bindings).
#pragma once

#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UiEvent.hpp"

namespace sr {

class Slider : public Selectable, public DragHandler {
    SR_CLASS(Slider, Selectable)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.f;
    float maxValue = 1.f;
    float value = 0.f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    UiEvent onValueChanged;

    void Reflect(Reflector& r) override;
    void Awake() override;
    std::string DebugText() const override;

    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 along the slider.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown() override { BeginPress(); }
    void OnPointerUp() override { EndPress(); }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }

    // Clamps `value` and places the fill and the handle. The layout pass calls
    // it before laying out the slider's children.
    void UpdateVisuals();

private:
    float Clamped(float v) const;
    void SetFromPointer(Vec2 window);
};

} // namespace sr
