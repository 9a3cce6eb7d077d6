// MenuLaunch: the menu scene's entry for runs that open it directly (`--scene
// 1`, tests) instead of through the start-up scene: it creates the long-lived
// services the way the gameplay scene's AutoplayLaunch does, and once they have
// started it cancels their start-up continuations, which belong to the
// start-up scene. It is the scene's first object, so it wakes before the menu
// canvas. In a menu scene reached the normal way it does nothing.
#pragma once

#include "platform/engine/Component.hpp"

class MenuLaunch : public sr::Component {
    SR_CLASS(MenuLaunch, sr::Component)
public:
    void Awake() override;
    void Update() override;

private:
    bool madeServices_ = false;
};
