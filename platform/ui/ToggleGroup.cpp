/*
 * Keeps a list of handles to the registered toggles and, when one reports that it is on, switches
 * the others off.
 */
#include "platform/ui/ToggleGroup.hpp"

#include <algorithm>

#include "platform/engine/Reflect.hpp"
#include "platform/ui/Toggle.hpp"

namespace sr {

SR_DEFINE_CLASS(ToggleGroup)

void ToggleGroup::Reflect(Reflector& r) { r("allowSwitchOff", allowSwitchOff); }

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& h : toggles_) {
        if (Toggle* t = h.Get(); t && t->isOn) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    // SetIsOn runs listeners, which may register or unregister toggles, so the loop walks a copy.
    const auto copy = toggles_;
    for (const auto& h : copy) {
        if (Toggle* t = h.Get()) t->SetIsOn(false);
    }
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Handle<Toggle>& h) { return h.Is(t); })) {
        toggles_.emplace_back(t);
    }
}

void ToggleGroup::Unregister(Toggle* t) {
    // Also sweeps out handles whose toggle no longer exists.
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.Is(t); });
}

void ToggleGroup::NotifyOn(Toggle* on) {
    const auto copy = toggles_;
    for (const auto& h : copy) {
        Toggle* t = h.Get();
        // Switching off does not call NotifyOn, so this cannot recurse.
        if (t && t != on && t->isOn) t->SetIsOn(false);
    }
}

} // namespace sr
