/*
 * Keeps the state of a pressable element and turns it into one tint. Presses are counted,
 * highlight and group permission are flags, and the methods that change them end in UpdateTint(),
 * which picks the colour afresh from the whole state. A write straight to a field such as
 * interactable shows only at the next UpdateTint().
 */
#include "platform/ui/Selectable.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/RectTransform.hpp"

namespace sr {

SR_DEFINE_CLASS(Selectable)

void Selectable::Reflect(Reflector& r) {
    r("interactable", interactable);
    r("targetGraphic", targetGraphic);
    std::string transition = colorTint ? "ColorTint" : "None";
    r("transition", transition);
    if (transition == "ColorTint") colorTint = true;
    else if (transition == "None") colorTint = false;
    else r.Context().Error(r.Where(), "field 'transition' should be \"ColorTint\" or \"None\"");
    r("normalColor", normalColor);
    r("highlightedColor", highlightedColor);
    r("pressedColor", pressedColor);
    r("disabledColor", disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic.Reset(gameObject().GetComponent<Graphic>());
    UpdateTint();
}

void Selectable::OnDisable() {
    // Drops presses still held, so a release that comes later finds none and EndPress() returns
    // false.
    pressCount_ = 0;
    highlighted_ = false;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    EnsureUiLayout(); // the canvas groups above are read by the layout
    return groupsAllow_;
}

void Selectable::SetInteractable(bool value) {
    interactable = value; // a press taken before still gets its release
    UpdateTint();
}

bool Selectable::BeginPress() {
    if (!IsInteractable()) return false;
    // A count, not a flag: with two pointers down, the first release leaves 1 and the element
    // stays pressed.
    ++pressCount_;
    UpdateTint();
    return true;
}

bool Selectable::EndPress() {
    if (pressCount_ <= 0) return false;
    --pressCount_;
    UpdateTint();
    return true;
}

void Selectable::OnPointerDown() { BeginPress(); }
void Selectable::OnPointerUp() { EndPress(); }

void Selectable::SetGroupsAllow(bool allow) {
    if (groupsAllow_ == allow) return;
    groupsAllow_ = allow;
    UpdateTint();
}

void Selectable::SetHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    UpdateTint();
}

void Selectable::CancelPress() {
    pressCount_ = 0;
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!colorTint) {
        // Replaces a tint left from when colorTint was on.
        g->tint = Color(1.f);
        return;
    }
    // The first match wins, so an element disabled while held shows disabledColor although its
    // press is still counted.
    if (!interactable || !groupsAllow_) g->tint = disabledColor;
    else if (pressCount_ > 0) g->tint = pressedColor;
    else if (highlighted_) g->tint = highlightedColor;
    else g->tint = normalColor;
}

} // namespace sr
