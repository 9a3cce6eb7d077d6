// Selectable: what buttons, toggles, sliders and input fields share: the
// `interactable` switch (and the canvas groups above, which can switch a
// whole panel off), the pressed and highlighted state, and the colour tint
// those states put on the target graphic. It implements PointerTarget: the UI
// system calls it for mouse and fingers, test scripts call it directly.
//
// File fields: "interactable" (true), "targetGraphic" (a path to an object
// with an Image or Text; default: the graphic on this object), "transition"
// ("ColorTint" (default) | "None"), "normalColor" (#FFFFFF),
// "highlightedColor" (#F5F5F5), "pressedColor" (#C8C8C8), "disabledColor"
// (#C8C8C880).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"
#include "platform/engine/PointerTarget.hpp"
#include "platform/ui/Graphic.hpp"

namespace sr {

class Selectable : public Component, public PointerTarget {
    SR_CLASS(Selectable, Component)
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;
    bool colorTint = true;
    Color normalColor{1.f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnDisable() override;

    // Its own switch and every canvas group above allow it (as of a layout
    // made after the frame began), and it is shown and enabled.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    bool isPressed() const { return pressCount_ > 0; }
    bool isHighlighted() const { return highlighted_; }

    // Pressed state only; subclasses add their events.
    void OnPointerDown() override;
    void OnPointerUp() override;

    // --- The UI system's ---
    void SetGroupsAllow(bool allow);
    void SetHighlighted(bool highlighted);
    // A press that ends without a release event (its object was hidden).
    void CancelPress();
    void UpdateTint();

protected:
    // Counts one press more when interactable; false when it was ignored.
    bool BeginPress();
    // Counts one press less; false when none was counted.
    bool EndPress();

private:
    int pressCount_ = 0;
    bool highlighted_ = false;
    bool groupsAllow_ = true;
};

} // namespace sr
