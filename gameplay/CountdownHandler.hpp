// CountdownHandler: the 3-2-1-GO before the drive ("Prefabs/Gameplay/CountdownRig",
// object "CountdownRig/Countdown"). It starts the first time its object is
// shown, which the gameplay controller does in LevelStartWithTimer_Handling at
// the end of the start show. Then, every `countdownShowDelay` seconds of game
// time, it shows the next figure (each pops in from nothing in 0.7 s) with its
// voice and one of the three camera shots under the scene object "CDCamera321";
// the last figure (GO) hands over to driving; one step later the countdown
// destroys its own object.
//
// Handing over (CountdownFinishHandling): the chase camera shows, the driving
// buttons come back and the handbrake lets go, the "UI/Blink" flash, the GO
// sounds, the car's engine sound, the start camera is destroyed, and the
// tutorial panel shows (the level's own, or the HUD's for a level without one);
// the tutorial's end, or its lack of steps, starts the level's clock. The
// HUD's skip-start button goes when the countdown starts.
//
// After a skip of the start show (HUDListner::skipped) the countdown shows no
// figure: its first showing hands over at once and the object goes, so the
// controls the skip gave stay with the player.
//
// Nothing happens while the vehicle panel is due (Constants::isCarPanelActive).
// Runs on scaled time: a pause freezes it.
// Not for: the level's own clock (HUDListner).
#pragma once

#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"

class CountdownHandler : public sr::Component {
    SR_CLASS(CountdownHandler, sr::Component)
public:
    static constexpr float kPopDuration = 0.7f;

    std::vector<sr::Handle<sr::GameObject>> countdownObj; // the figures in order
    int index = 0;                                        // the next figure
    float countdownShowDelay = 1.f;

    static void Describe(sr::ClassBuilder<CountdownHandler>& c);
    // File fields: "countdownObj" (paths), "countdownShowDelay".
    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void EnableCountdownObj();
    void CountdownFinishHandling();
};
