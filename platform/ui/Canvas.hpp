// Canvas: the root of a screen layout, drawn over the 3D scene. Its space is
// a 1920x1080 reference resolution (canvas units) scaled to the window: the
// scale is the log-average of width/1920 and height/1080 weighted by
// `matchWidthOrHeight` (0 follows the width, 1 the height, 0.5 both alike),
// so a 2400x1080 phone gets a wider canvas of the same height and a 1280x720
// window the reference canvas at two thirds. Canvases draw in `sortOrder`
// (higher on top; equal orders in the order they were shown) and take pointer
// presses topmost first.
//
// The canvas owns the layout of its subtree (RectTransform) but leaves its own
// object's Transform alone: element world positions (Transform::position) are
// canvas units about the canvas's centre, y up.
//
// File fields: "referenceResolution" [w, h], "matchWidthOrHeight", "sortOrder",
// "keyNavigation" (true; false keeps the keys and pad out of its buttons, as the
// driving HUD wants: there the arrows steer). See FocusNavigator.
// A canvas under another canvas is an ordinary element of the outer one.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class Canvas : public Component {
    SR_CLASS(Canvas, Component)
public:
    static constexpr float kReferenceWidth = 1920.f;
    static constexpr float kReferenceHeight = 1080.f;

    Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    bool keyNavigation = true;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // Window pixels per canvas unit, for the window size now.
    float scaleFactor() const;
    // The canvas's size in canvas units, for the window size now.
    Vec2 size() const;
    // No canvas above it.
    bool isRootCanvas() const;

    // The scale rule above, for any window size.
    static float ScaleFor(Vec2 reference, float match, int windowWidth, int windowHeight);
    // The topmost canvas above (or on) an object, or null.
    static Canvas* RootOf(const GameObject& object);
};

} // namespace sr
