// Toggle: an on/off switch. A click flips `isOn` (in a ToggleGroup that does
// not allow switching off, clicking the one that is on does nothing), shows
// or hides its `graphic` (the check mark) and calls `onValueChanged` with the
// new bool. SetIsOn from code notifies too; SetIsOnWithoutNotify does not.
//
// File fields: those of Selectable, and "isOn" (false), "graphic" (a path to
// the check mark's object), "group" (a path to an object with a ToggleGroup),
// "onValueChanged" (bindings; they get the bool unless they fix an argument).
#pragma once

#include "platform/ui/Selectable.hpp"
#include "platform/ui/UiEvent.hpp"

namespace sr {

class ToggleGroup;

class Toggle : public Selectable {
    SR_CLASS(Toggle, Selectable)
public:
    bool isOn = false;
    Handle<Graphic> graphic;
    Handle<ToggleGroup> group;
    UiEvent onValueChanged;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::string DebugText() const override { return isOn ? "on" : "off"; }

    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override;

private:
    void ShowGraphic();
};

} // namespace sr
