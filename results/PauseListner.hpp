// PauseListner: the pause screen ("UI/Pause", from the HUD's pause button). It
// all but stops time (scale 0.0001) and mutes the game while shown; resume,
// restart (the sound stays off until the loading screen that follows ends) or
// home.
#pragma once

#include "core/ScreenBase.hpp"

class PauseListner : public ScreenBase {
    SR_CLASS(PauseListner, ScreenBase)
public:
    bool restartPressed = false;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Resume();
    void OnPress_Restart();
    void OnPress_Home();
    void OnPress_CP1();
    void CP();

    static void Describe(sr::ClassBuilder<PauseListner>& c);
};
