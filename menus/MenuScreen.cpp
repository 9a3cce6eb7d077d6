/*
 * Carries the helpers that the menu panels call from their own button handlers. Apart from the
 * coin text and the manager lookup they are static and hold nothing of the panel; those that need
 * a Toolbox service fetch it at the moment of the call and pass over that work when it is null. A
 * free-coins request goes from FreeCoinsVideo through the ad wrapper to PayRewardCoins as its
 * reward callback.
 */
#include "menus/MenuScreen.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "menus/UIManager.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(MenuScreen)

void MenuScreen::Describe(sr::ClassBuilder<MenuScreen>& c) { c.Op("UpdateTxts", &MenuScreen::UpdateTxts); }

void MenuScreen::Reflect(sr::Reflector& r) { r("coinsTxt", coinsTxt); }

void MenuScreen::UpdateTxts() {
    if (coinsTxt && Toolbox::DB()) coinsTxt->SetText(std::to_string(Toolbox::DB()->Prefs().goldCoins));
}

std::string MenuScreen::CountdownText(const sr::LocalDateTime& target, const sr::LocalDateTime& now) {
    // With 93784 s left, 93784 / 3600 gives 26 hours and the remaining 184 s give 3 minutes and 4
    // seconds: "26H 3M 4S". Integer division truncates toward zero, so 90 s past the target reads
    // "0H -1M -30S".
    const int64_t span = target.ToEpochSeconds() - now.ToEpochSeconds();
    // Each part keeps the sign of the whole span, as a time span's parts do.
    const int64_t hours = span / 3600;
    const int64_t minutes = (span % 3600) / 60;
    const int64_t seconds = span % 60;
    return std::to_string(hours) + "H " + std::to_string(minutes) + "M " + std::to_string(seconds) + "S";
}

UIManager* MenuScreen::Manager() const {
    // A panel under a UIManager uses that one; UIManager::Current() serves only a panel with none
    // above it.
    if (UIManager* m = gameObject().GetComponentInParent<UIManager>()) return m;
    return UIManager::Current();
}

void MenuScreen::Click() { PlayClick(); }

void MenuScreen::ClickOption() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->Menu_Option);
}

void MenuScreen::Event(const std::string& name) { Analytics::LogEvent(name); }

void MenuScreen::PayRewardCoins(const std::string& rewardLine) {
    sr::Log::Info(rewardLine);
    if (DB* db = Toolbox::DB()) {
        Prefs_Data& p = db->Prefs();
        p.GoldCoins(p.goldCoins + Constants::rewardedVideo_StoreCoinReward);
    }
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_CoinEffect();
}

void MenuScreen::FreeCoinsVideo(const std::string& event, const std::string& rewardLine,
                                const std::string& waitingText) {
    Event(event);
    ClickOption();
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(waitingText, Constants::WaitingHead);
    // The callback holds its own copy of the line and no pointer to the panel, and the static
    // payout needs none.
    AdsManagerWrapper::Instance().ShowRewardedVideo([rewardLine] { PayRewardCoins(rewardLine); });
}

void MenuScreen::OpenRateUs() {
    if (GameManager* gm = Toolbox::GameManager()) sr::Application::OpenURL(gm->Get_RateUsLink());
}

void MenuScreen::OpenMoreGames() { sr::Application::OpenURL(GameConfig::Get().moreGamesLink); }

void MenuScreen::OpenDailyReward() {
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_DailyReward();
}

void MenuScreen::OpenStore() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
}

void MenuScreen::OpenSettings() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Settings();
}

void MenuScreen::OpenQuit() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Quit();
}
