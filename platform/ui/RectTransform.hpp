// RectTransform: the rectangle of a screen element inside its parent's,
// set by anchors, pivot, size and anchored position, in canvas units (the
// canvas's 1920x1080 reference space, x right, y UP, as screen layouts are
// usually written). The UI system lays every element out before hit testing
// and before drawing (UiSystem); the rectangle, matrix and window-pixel
// corners read here are those of a layout made after the frame began, done
// by the read itself when none was made yet.
//
// File fields: "anchorMin", "anchorMax", "pivot" ([x, y], 0..1 of the parent's
// rectangle / of its own), "sizeDelta" (size minus the anchors' span),
// "anchoredPosition" (pivot relative to the anchors' reference point).
//
// The element also uses its object's Transform: localScale and localRotation
// (about the pivot) apply, and localPosition is kept in step with the layout
// the way game code expects: each layout writes the pivot's position relative
// to the parent's pivot into localPosition, and a localPosition changed by
// game code or a tween since the last layout moves the anchored position by the
// same amount. So `transform().localPosition.x = -367 * d` scrolls a strip.
// A headless frame that nobody reads lays nothing out, so localPosition shows
// a changed anchor or anchored position only after the next read of a rect,
// hit test or draw; code that needs the laid-out place reads rect() or the
// window corners, which lay out first.
// An object without a RectTransform under a canvas fills its parent's
// rectangle (offset by its localPosition).
#pragma once

#include <array>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class Canvas;

// Lays the running engine's UI out when its last layout is stale (UiSystem).
void EnsureUiLayout();

struct UiRect {
    Vec2 min{0.f};
    Vec2 size{0.f};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class RectTransform : public Component {
    SR_CLASS(RectTransform, Component)
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.f, 100.f};
    Vec2 anchoredPosition{0.f};

    void Reflect(Reflector& r) override;
    void Awake() override;

    // Anchors and size at once: a fixed-size box at `anchor`, or stretched.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void Stretch(); // anchors 0..1, sizeDelta 0: fills the parent
    // Sets sizeDelta so the rectangle gets this size under the current anchors.
    void SetSize(Vec2 size);

    // Last layout: the rectangle in the element's own space (origin at the
    // pivot), its size, and the parent's rectangle it was placed in.
    const UiRect& rect() const {
        EnsureUiLayout();
        return rect_;
    }
    Vec2 size() const { return rect().size; }
    const UiRect& parentRect() const {
        EnsureUiLayout();
        return parentRect_;
    }
    // Element space to screen pixels with y up (origin bottom left).
    const Mat4& screenMatrix() const {
        EnsureUiLayout();
        return matrix_;
    }

    // Window pixels (origin top left): the four corners clockwise from top
    // left, and their bounding box (x, y, width, height).
    std::array<Vec2, 4> WindowCorners() const;
    Vec4 WindowBounds() const;
    Vec2 WindowCenter() const;
    // A window point in element space; false when the element has no area
    // (scaled to zero).
    bool WindowToLocal(Vec2 window, Vec2& local) const;
    Vec2 LocalToWindow(Vec2 local) const;
    bool ContainsWindowPoint(Vec2 window) const;

    // The root canvas this element is drawn by, or null.
    Canvas* canvas() const;

    // --- The layout pass's (UiSystem) ---
    // Places the element in `parent` (the parent's own rectangle) and writes
    // localPosition; `screenMatrix` is filled separately.
    void Layout(const UiRect& parent);
    // The canvas root's rectangle is the whole canvas, not its anchors'.
    void SetDriven(const UiRect& rect);
    void SetScreenMatrix(const Mat4& m, float screenHeight) {
        matrix_ = m;
        screenHeight_ = screenHeight;
    }

private:
    friend class UiSystem;
    friend UiRect UiRectOf(GameObject& object);
    UiRect rect_;
    UiRect parentRect_;
    Mat4 matrix_{1.f};
    float screenHeight_ = 1080.f;
    Vec2 written_{0.f}; // the localPosition the last layout wrote
};

// The rectangle an object's children are placed in: its RectTransform's, the
// canvas's for a canvas root, its parent's for an object without one. Lays out
// what was not laid out yet (elements made since the last layout pass).
UiRect UiRectOf(GameObject& object);

} // namespace sr
