// ToggleGroup: at most one of its toggles is on (exactly one unless
// `allowSwitchOff`). Toggles join it through their "group" field while shown.
//
// File fields: "allowSwitchOff" (false).
#pragma once

#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {

class Toggle;

class ToggleGroup : public Component {
    SR_CLASS(ToggleGroup, Component)
public:
    bool allowSwitchOff = false;

    void Reflect(Reflector& r) override;

    // The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    void SetAllTogglesOff();

    // --- Toggle's ---
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // `t` went on: every other one goes off.
    void NotifyOn(Toggle* t);

private:
    std::vector<Handle<Toggle>> toggles_;
};

} // namespace sr
