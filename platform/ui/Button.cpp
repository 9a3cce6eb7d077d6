/*
 * Passes pointer calls on to the button's lists of bindings, with Selectable's press state
 * deciding whether a press or release is reported.
 */
#include "platform/ui/Button.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/Text.hpp"

namespace sr {

SR_DEFINE_CLASS(Button)

void Button::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r("onClick", onClick.calls);
    r("onPress", onPress.calls);
    r("onRelease", onRelease.calls);
}

std::string Button::DebugText() const {
    // A button reads as its label.
    if (Text* t = gameObject().GetComponentInChildren<Text>()) return t->text;
    return {};
}

void Button::OnPointerDown() {
    if (BeginPress()) onPress.Invoke(*this);
}

void Button::OnPointerUp() {
    // Unlike the click, this does not ask IsInteractable itself: a press that was taken needs its
    // release.
    if (EndPress()) onRelease.Invoke(*this);
}

void Button::OnPointerClick() {
    if (IsInteractable()) onClick.Invoke(*this);
}

} // namespace sr
