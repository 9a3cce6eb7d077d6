// CanvasGroup: one switch for a whole subtree of a screen: its alpha
// multiplies every graphic below, `interactable` false makes every button,
// slider, toggle and input field below ignore presses (they still cover what
// is behind them), `blocksRaycasts` false lets presses through the subtree
// to whatever is behind. Nested groups multiply and AND together. Fades of a
// panel (UiTween::Alpha, UIAnimation) run on its group.
//
// File fields: "alpha" (1), "interactable" (true), "blocksRaycasts" (true).
#pragma once

#include "platform/engine/Component.hpp"

namespace sr {

class CanvasGroup : public Component {
    SR_CLASS(CanvasGroup, Component)
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void Reflect(Reflector& r) override;
};

} // namespace sr
