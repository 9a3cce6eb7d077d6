// Drag events of the UI's pointer handling (UiSystem). A component on a
// screen element (or above it) that implements DragHandler gets the drags that
// start on that element: sliders, scroll views, the on-screen joystick and the
// camera's drag surface. Presses and clicks go through PointerTarget
// (platform/engine/PointerTarget.hpp) instead.
#pragma once

#include "platform/engine/Math.hpp"

namespace sr {

// One pointer's drag, in window pixels with y growing DOWN (as Input's
// pointer positions): dragging upwards gives a negative delta.y.
struct PointerEventData {
    int pointerId = -1;       // -1 the mouse, >= 0 a finger
    Vec2 position{0.f};       // now
    Vec2 pressPosition{0.f};  // where it went down
    Vec2 delta{0.f};          // since the previous event of this drag
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // True: the drag begins once the pointer has moved UiSystem::kDragThreshold
    // pixels, and cancels the press of a button under it (a scroll view's
    // tiles). False: it begins with the press (sliders, joysticks).
    virtual bool UsesDragThreshold() const { return true; }
};

} // namespace sr
