// ScrollRect: scrollable content. Dragging on it (or on anything inside it
// that is not itself draggable) moves `content` by the pointer's movement,
// horizontally and/or vertically, and the layout keeps the content covering
// the viewport (Clamped; content smaller than the viewport sits where its
// pivot puts it). Everything outside the viewport is neither drawn nor hit:
// the scroll view puts a RectMask on its viewport. A drag that starts on a
// button of the content cancels that button's press, so scrolling a strip of
// tiles never clicks one. No inertia: the content stops when the finger does.
//
// File fields: "content", "viewport" (paths to objects with a RectTransform;
// viewport default: the scroll view itself), "horizontal" (true), "vertical"
// (true), "movementType" ("Clamped" (default) | "Unrestricted").
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"

namespace sr {

class ScrollRect : public Component, public DragHandler {
    SR_CLASS(ScrollRect, Component)
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    bool clamped = true;

    void Reflect(Reflector& r) override;
    void Awake() override;

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool dragging() const { return dragging_; }
    void OnEndDrag(const PointerEventData&) override { dragging_ = false; }

    // The viewport's RectTransform (its own when none is set).
    RectTransform* Viewport() const;
    // Moves the content back over the viewport; true when it moved. The layout
    // pass calls it right after laying out the content, with the matrix of the
    // content's parent.
    bool ClampContent(const Mat4& parentMatrix);

private:
    bool dragging_ = false;
};

} // namespace sr
