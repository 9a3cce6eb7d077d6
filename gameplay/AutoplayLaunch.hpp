// AutoplayLaunch: the gameplay scene's entry for runs that open it directly
// (`--scene 2`, tests, the autoplay) instead of through the start-up scene and
// the menus. It is the scene's first object, so it wakes before everything
// else in the scene:
//   - without the long-lived services (no start-up scene ran) it creates them
//     from the start-up scene's own "GameServices" object, and once they have
//     started it cancels their start-up continuations (the consent screen, the
//     timed move to the menu), which belong to the start-up scene only;
//   - on such a direct start it applies the command line's choice of mode,
//     level and vehicle ("mode", "level", "vehicle") to the progress record, as
//     the menus would before loading this scene;
//   - with "autoplay" or "demo" it starts the AutoplayDirector.
// In a gameplay scene reached the normal way it does nothing.
// Not for driving: AutoplayDirector.
#pragma once

#include "platform/engine/Component.hpp"

class AutoplayLaunch : public sr::Component {
    SR_CLASS(AutoplayLaunch, sr::Component)
public:
    void Awake() override;
    void Update() override;

    // The command line's "mode", "level" and "vehicle" into the progress
    // record (the menus' choices); a bad value logs one line and is left out.
    static void ApplyLaunchChoice();
    // Cancels the start-up scene's timed steps on the flow manager (the
    // consent screen, the move to the menu). Used when a run skips the menus.
    static void StopStartupFlow();
    // Creates the services from the start-up scene when none exist; true
    // when it made them.
    static bool EnsureServices();

private:
    bool madeServices_ = false;
    bool stoppedStartup_ = false;
};
