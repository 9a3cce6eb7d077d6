/*
 * Gives the result screens short ways to the shared managers and keeps the rules they have in
 * common. Prefs and Flow fetch their object on every call and dereference it unchecked, so the DB
 * and the game manager must exist before anything built on them is used. The sound helpers do
 * check, and stay silent without a sound manager.
 */
#include "results/ResultFlow.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Application.hpp"
#include "services/AdsManagerWrapper.hpp"

namespace ResultFlow {

Prefs_Data& Prefs() { return Toolbox::DB()->Prefs(); }
GameManager& Flow() { return *Toolbox::GameManager(); }

std::string ModeName() { return Flow().Get_CurGameModeName(); }
std::string LevelNumber() { return std::to_string(Prefs().Get_LastSelectedLevelOfCurrentGameMode()); }

void UnlockNextLevel() {
    Prefs_Data& p = Prefs();
    const int level = p.Get_LastSelectedLevelOfCurrentGameMode();
    // Levels count from 0 here. With 10 levels and level 4 the last unlocked, finishing 3 changes
    // nothing, finishing 4 unlocks the next, and finishing 9 stops at the second test because no
    // level follows.
    if (level < p.Get_LastUnlockedLevelofCurrentGameMode()) return;  // a replay
    if (level >= p.Get_LengthOfLevelsOfCurrentGameMode() - 1) return; // the mode's last level
    p.Unlock_NextLevelOfCurrentGameMode();
}

void LoadGameScene(float delay) { Flow().Load_GameScene(true, Prefs().Get_LastSelectedGameModeSceneIndex(), delay); }

void OpenOwnStorePage() { sr::Application::OpenURL(Flow().Get_RateUsLink()); }

void OpenPromotion() {
    const GameConfig& cfg = GameConfig::Get();
    sr::Application::OpenURL(cfg.promotions.empty() ? cfg.moreGamesLink : cfg.promotions.front().link);
}

void AskRewarded(const std::string& waitingText, const std::string& waitingHeading, std::function<void()> reward) {
    // The notice goes up before the video is requested, so the player sees a response at once.
    Flow().Instantiate_Waiting(waitingText, waitingHeading);
    AdsManagerWrapper::Instance().ShowRewardedVideo(std::move(reward));
}

void PayCoins(int amount) { Prefs().GoldCoins(Prefs().GoldCoins() + amount); }

void CoinsReceivedMessage() { Flow().Instantiate_Message2("You have received COINS.", "Congratulations"); }

void RewardGivenNotice() { Flow().Instantiate_Waiting(Constants::WaitingTxt1, Constants::WaitingHead1); }

void PlayClick() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->buttonPress);
}

void PlayOption() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->Menu_Option);
}

} // namespace ResultFlow
