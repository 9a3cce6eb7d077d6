// ScreenBase: what every pop-up screen and dialog shares: it registers with the
// flow manager while shown (so coin changes reach it), leaves the list when
// hidden or destroyed, and plays the click sound and logs the event of a button.
#pragma once

#include <string>

#include "platform/engine/Component.hpp"

class ScreenBase : public sr::Component {
    SR_CLASS(ScreenBase, sr::Component)
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The click clip through the sound manager.
    static void PlayClick();
    // Destroys this screen's whole object (the prefab root).
    void CloseScreen();
    // Whether the screen registers with the flow manager (the cross-promotion
    // banner does not).
    bool registers = true;
};
