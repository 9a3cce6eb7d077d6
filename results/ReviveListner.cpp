/*
 * Runs a countdown during which the player can buy a revive with a video or with coins. Update
 * drives UpdateTimerUI each frame, and running out takes the same path as pressing close. The
 * Revive flag is shared by the countdown, the close handler and the video callback, and settles
 * which of them still counts.
 */
#include "results/ReviveListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "results/ResultFlow.hpp"

SR_DEFINE_CLASS(ReviveListner)

using namespace ResultFlow;

void ReviveListner::Describe(sr::ClassBuilder<ReviveListner>& c) {
    c.Op("OnPress_Revive", &ReviveListner::OnPress_Revive);
    c.Op("OnReviveComplete", &ReviveListner::OnReviveComplete);
    c.Op("OnPress_UseCoins", &ReviveListner::OnPress_UseCoins);
    c.Op("OnPress_Close", &ReviveListner::OnPress_Close);
    c.Op("UpdateTimerUI", &ReviveListner::UpdateTimerUI);
}

void ReviveListner::Reflect(sr::Reflector& r) {
    r("timeRing", timeRing);
    r("videoBtn", videoBtn);
    r("coinsTxt", coinsTxt);
    r("timeTxt", timeTxt);
    r("secondsCount", secondsCount);
    r("ringEndSpeed", ringEndSpeed);
}

void ReviveListner::OnEnable() {
    ScreenBase::OnEnable();
    // The label is made from the same constant that OnPress_UseCoins deducts, so the price shown
    // and the price paid agree.
    if (coinsTxt) coinsTxt->SetText(std::to_string(Constants::reviveCoinsCost));
}

void ReviveListner::Update() { UpdateTimerUI(); }

void ReviveListner::UpdateTimerUI() {
    const float dt = sr::Time::deltaTime();
    // At the default speed of 0.1 the ring loses 0.75 of its fill over the 7.5 seconds before the
    // screen gives up.
    if (timeRing) timeRing->SetFillAmount(timeRing->fillAmount - ringEndSpeed * dt);
    secondsCount -= dt;
    // Once OnPress_Close has set Revive this can't fire again, so the fail screen isn't opened a
    // second time by frames that still run before the screen is gone.
    if (secondsCount <= 0.5f && !Revive) {
        secondsCount = -1.f;
        if (sr::GameObject* v = videoBtn.Get()) v->SetActive(false);
        OnPress_Close();
    }
    // The cast cuts off the fraction: 7.9 seconds left reads 7, and anything from 0.5 up to 1
    // reads 0.
    if (timeTxt) timeTxt->SetText(std::to_string(int(secondsCount)));
}

void ReviveListner::OnPress_Revive() {
    PlayClick();
    Analytics::LogEvent("OnPressRevive");
    sr::Handle<ReviveListner> self(this);
    AskRewarded(Constants::WaitingTxt, Constants::WaitingHead, [self] {
        // The revive is given only if the screen exists, isn't being destroyed and hasn't been
        // given up. Otherwise the reward turns into coins: at a price of 100, a balance of 40
        // becomes 140.
        if (ReviveListner* r = self.Get(); r && !r->IsDestroying() && !r->Revive) {
            r->OnReviveComplete();
            return;
        }
        // The countdown closed the screen while the video played: the player
        // watched it, so the revive's price is paid out instead.
        sr::Log::Info("QX >> REVIVE has been rewarded after the revive screen closed");
        Prefs().GoldCoins(Prefs().GoldCoins() + Constants::reviveCoinsCost);
        Flow().Instantiate_Message("You have received " + std::to_string(Constants::reviveCoinsCost) + " COINS.",
                                   "Congratulations");
    });
}

void ReviveListner::OnReviveComplete() {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->RevivePlayerLevelLose();
    sr::Log::Info("QX >> REVIVE has been rewarded");
    CloseScreen();
}

void ReviveListner::OnPress_UseCoins() {
    Prefs_Data& p = Prefs();
    if (p.GoldCoins() < Constants::reviveCoinsCost) {
        Flow().Log("NoEnoughCoins");
        return;
    }
    p.GoldCoins(p.GoldCoins() - Constants::reviveCoinsCost);
    if (GameplayController* gc = Toolbox::GameplayController()) gc->RevivePlayer();
    CloseScreen();
}

void ReviveListner::OnPress_Close() {
    // Despite its name, the flag means the chance is over, not that a revive took place. It is set
    // before the fail screen opens, so a video reward arriving from then on pays coins.
    Revive = true;
    Flow().InstantiateUI_YouFail();
    CloseScreen();
}
