/*
 * Pauses the game while the player picks a way on after the clock has run out. OnEnable freezes
 * time and takes the HUD away, and OnDisable gives time back however the screen goes. Both ways of
 * buying time meet in ContinueWith, which restores the HUD, refills the clock and revives the
 * player; each then closes the screen.
 */
#include "results/OutOfTimeListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "results/ResultFlow.hpp"

SR_DEFINE_CLASS(OutOfTimeListner)

using namespace ResultFlow;

void OutOfTimeListner::Describe(sr::ClassBuilder<OutOfTimeListner>& c) {
    c.Op("OnPress_Home", &OutOfTimeListner::OnPress_Home);
    c.Op("OnPress_Restart", &OutOfTimeListner::OnPress_Restart);
    c.Op("OnPress_CoinsReward", &OutOfTimeListner::OnPress_CoinsReward);
    c.Op("OnPress_WatchVideoReward", &OutOfTimeListner::OnPress_WatchVideoReward);
}

void OutOfTimeListner::Reflect(sr::Reflector& r) { r("videoBtn", videoBtn); }

void OutOfTimeListner::OnEnable() {
    ScreenBase::OnEnable();
    // Scale 0 holds everything that runs on game time until OnDisable sets it back to 1, so the
    // button handlers don't touch the scale themselves.
    sr::Time::SetTimeScale(0.f);
    if (GameplayController* gc = Toolbox::GameplayController()) gc->HUD_Status(false);
    if (sr::GameObject* v = videoBtn.Get()) v->SetActive(true);
}

void OutOfTimeListner::OnDisable() {
    ScreenBase::OnDisable();
    sr::Time::SetTimeScale(1.f);
}

void OutOfTimeListner::OnPress_Home() {
    PlayClick();
    Flow().Load_MenuScene(true);
}

void OutOfTimeListner::OnPress_Restart() {
    PlayClick();
    LoadGameScene(1.f);
}

// The new time is set before the timer is switched on, so counting starts from `seconds` and not
// from the value that ended the level. The player is revived last, with HUD and clock already in
// place.
void OutOfTimeListner::ContinueWith(int seconds) {
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) gc->HUD_Status(true);
    if (HUDListner* hud = Toolbox::HUDListner()) {
        hud->SetTime(seconds);
        hud->StartTimer_Status(true);
    }
    if (gc) gc->RevivePlayer();
}

void OutOfTimeListner::OnPress_CoinsReward() {
    Prefs_Data& p = Prefs();
    // The test is strict, so a balance equal to the price is enough: 100 coins go down to 0 and
    // buy 30 seconds, while 99 only bring up the message and leave this screen open.
    if (p.GoldCoins() < Constants::outOfTime_CoinsTimeCost) {
        Flow().Instantiate_Message("Insufficient coins.", "Message");
        return;
    }
    PlayClick();
    p.GoldCoins(p.GoldCoins() - Constants::outOfTime_CoinsTimeCost);
    ContinueWith(Constants::outOfTime_CoinsTimeReward);
    CloseScreen();
}

void OutOfTimeListner::OnPress_WatchVideoReward() {
    PlayClick();
    // The reward may run after this screen is destroyed, so the callback holds a handle instead of
    // `this` and looks the screen up again.
    sr::Handle<OutOfTimeListner> self(this);
    AskRewarded(Constants::WaitingTxt, Constants::WaitingHead, [self] {
        OutOfTimeListner* o = self.Get();
        if (!o || o->IsDestroying()) return; // the level is gone with its screen
        sr::Log::Info("QX >> OUT_OF_TIME video has been rewarded");
        o->ContinueWith(Constants::rewardedVideo_TimeReward);
        o->CloseScreen();
    });
}
