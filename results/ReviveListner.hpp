// ReviveListner: the last chance after a level is lost with time left
// ("UI/Revive"): revive by rewarded video or for 100 coins under an 8-second
// countdown; when it runs out (at 0.5 s shown, so 7.5 s after opening) or the
// player closes it, the fail banner follows. The countdown runs on game time,
// so it holds while a full-screen ad has the game suspended, and it goes on
// under the waiting notice.
#pragma once

#include "core/ScreenBase.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

class ReviveListner : public ScreenBase {
    SR_CLASS(ReviveListner, ScreenBase)
public:
    sr::Handle<sr::Image> timeRing;
    sr::Handle<sr::GameObject> videoBtn;
    sr::Handle<sr::Text> coinsTxt;
    sr::Handle<sr::Text> timeTxt;
    float secondsCount = 8.f;
    float ringEndSpeed = 0.1f;
    bool Revive = false;

    void OnEnable() override;
    void Update() override;

    void OnPress_Revive();
    void OnReviveComplete();
    void OnPress_UseCoins();
    void OnPress_Close();
    void UpdateTimerUI();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<ReviveListner>& c);
};
