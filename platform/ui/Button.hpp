// Button: a Selectable with three events, each a list of bindings to named
// operations (UiEvent.hpp): `onPress` when a pointer goes down on it,
// `onRelease` when that pointer lifts or slides off it, `onClick` when it
// lifts on it. The driving pedals bind press and release (gas held while the
// finger is down); menu buttons bind click. A button that is not interactable
// (or under a non-interactable canvas group) ignores presses and clicks; a
// press it took still gets its release.
//
// File fields: those of Selectable, and "onClick", "onPress", "onRelease"
// (arrays of bindings).
#pragma once

#include "platform/ui/Selectable.hpp"
#include "platform/ui/UiEvent.hpp"

namespace sr {

class Button : public Selectable {
    SR_CLASS(Button, Selectable)
public:
    UiEvent onClick;
    UiEvent onPress;
    UiEvent onRelease;

    void Reflect(Reflector& r) override;
    std::string DebugText() const override;

    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override;
};

} // namespace sr
