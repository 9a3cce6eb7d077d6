// OutOfTimeListner: the screen after a level lost because its time ran out
// ("UI/OutOfTime"). It stops the game (time scale 0) and hides the HUD; 30 more
// seconds from the last checkpoint cost 100 coins, a watched rewarded video
// gives 60; or restart, or home.
#pragma once

#include "core/ScreenBase.hpp"
#include "platform/engine/GameObject.hpp"

class OutOfTimeListner : public ScreenBase {
    SR_CLASS(OutOfTimeListner, ScreenBase)
public:
    sr::Handle<sr::GameObject> videoBtn;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Home();
    void OnPress_Restart();
    void OnPress_CoinsReward();
    void OnPress_WatchVideoReward();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<OutOfTimeListner>& c);

private:
    // The level goes on from the last checkpoint with `seconds` on the clock.
    void ContinueWith(int seconds);
};
