/*
 * Holds an on/off state, mirrors it in the check mark's enabled flag and keeps it in step with an
 * optional group. Turning on sets `isOn` first and then tells the group, which switches the others
 * off through SetIsOn, so their listeners run before this toggle's own.
 */
#include "platform/ui/Toggle.hpp"

#include "platform/engine/Reflect.hpp"
#include "platform/ui/ToggleGroup.hpp"

namespace sr {

SR_DEFINE_CLASS(Toggle)

void Toggle::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r("isOn", isOn);
    r("graphic", graphic);
    r("group", group);
    r("onValueChanged", onValueChanged.calls);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.Get()) g->Register(this);
    ShowGraphic();
}

void Toggle::Start() {
    // The file's state of a group wins in file order: a second "on" turns the first off.
    if (isOn) {
        if (ToggleGroup* g = group.Get()) g->NotifyOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group.Get()) g->Unregister(this);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    if (value) {
        if (ToggleGroup* g = group.Get()) g->NotifyOn(this);
    }
    ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
    // No change means no event, but the check mark is still brought in line with the state.
    if (value == isOn) {
        ShowGraphic();
        return;
    }
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(*this, value);
}

void Toggle::OnPointerDown() { BeginPress(); }
void Toggle::OnPointerUp() { EndPress(); }

void Toggle::OnPointerClick() {
    if (!IsInteractable()) return;
    ToggleGroup* g = group.Get();
    // Only clicks are refused here; the group itself must still be able to switch this one off
    // through SetIsOn.
    if (isOn && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn);
}

} // namespace sr
