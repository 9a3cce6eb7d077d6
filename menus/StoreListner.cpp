/*
 * Keeps the coin text current and turns presses on the coin pack into a rewarded video. The
 * waiting screen goes up before the video is requested; Reward_Coins then adds the coins to the
 * DB's prefs, and the next Update shows the new total without being told.
 */
#include "menus/StoreListner.hpp"

#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(StoreListner)

void StoreListner::Describe(sr::ClassBuilder<StoreListner>& c) {
    c.Op("OnPress_Pack1", &StoreListner::OnPress_Pack1);
    c.Op("OnPress_Close", &StoreListner::OnPress_Close);
    c.Op("UpdateTxts", &StoreListner::UpdateTxts);
}

void StoreListner::Reflect(sr::Reflector& r) { r("coinsTxt", coinsTxt); }

void StoreListner::Start() { UpdateTxts(); }
void StoreListner::Update() { UpdateTxts(); }

void StoreListner::UpdateTxts() {
    if (coinsTxt && Toolbox::DB()) coinsTxt->SetText(std::to_string(Toolbox::DB()->Prefs().GoldCoins()));
}

void StoreListner::OnPress_Pack1() {
    Analytics::LogEvent("Store_Press_Pack1");
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->Menu_Option);
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(Constants::WaitingTxt, Constants::WaitingHead);
    // Reward_Coins is static, so the callback holds no pointer to this screen and may run after it
    // is gone.
    AdsManagerWrapper::Instance().ShowRewardedVideo(&StoreListner::Reward_Coins);
}

void StoreListner::OnPress_Close() {
    Analytics::LogEvent("Store_Close");
    PlayClick();
    CloseScreen();
}

void StoreListner::Reward_Coins() {
    sr::Log::Info("QX >> Store_COINS has been rewarded");
    DB* db = Toolbox::DB();
    // Without a DB there is nothing to credit, so the coin effect is skipped too.
    if (!db) return;
    Prefs_Data& p = db->Prefs();
    p.GoldCoins(p.GoldCoins() + Constants::rewardedVideo_StoreCoinReward);
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_CoinEffect();
}
