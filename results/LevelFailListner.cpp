/*
 * Pays a random consolation sum as soon as the screen starts, then turns button presses into scene
 * loads, menu trips or rewarded videos. Start draws the figures, ends trials, picks the vehicle to
 * offer and pays, in that order; coinsReward keeps the sum so that the doubling video can pay it a
 * second time. Each video button hands AskRewardedFor two callbacks: one runs on the live screen,
 * the other must do without it because the screen may be gone by then. Paths that load the game
 * scene ask for the load first and close the screen last.
 */
#include "results/LevelFailListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "core/VehicleTrial.hpp"
#include "menus/MainMenuListner.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Random.hpp"
#include "platform/engine/Reflect.hpp"
#include "results/ResultFlow.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(LevelFailListner)

using namespace ResultFlow;

namespace {
// An empty handle is skipped, so callers can pass a button the layout lacks without testing it
// first.
void Show(const sr::Handle<sr::GameObject>& o, bool shown) {
    if (sr::GameObject* g = o.Get()) g->SetActive(shown);
}

// Skipping a level by video: the next level opens when this one is the last
// unlocked (and not the mode's last), and the level number moves on by one.
void SkipToNextLevel() {
    Prefs_Data& p = Prefs();
    const int level = p.Get_LastSelectedLevelOfCurrentGameMode();
    // With 10 levels and level 4 both selected and last unlocked, 4 >= 4 and 4 < 9 hold, so the
    // next one opens. With level 2 selected and 4 unlocked the first test fails and only the
    // selection moves on, as the next level is open already.
    if (level >= p.Get_LastUnlockedLevelofCurrentGameMode() && level < p.Get_LengthOfLevelsOfCurrentGameMode() - 1) {
        p.Unlock_NextLevelOfCurrentGameMode();
    }
    p.Change_LastSelectedLevelOfCurrentGameMode(1);
}
} // namespace

// The strings are the names the methods are reached by, so a renamed method needs its old string
// kept or its users changed too. Mind the near twins: "onPress_SkipLevel" starts with a small
// letter and takes another route than "OnPress_SkipLevelRewardedVideo".
void LevelFailListner::Describe(sr::ClassBuilder<LevelFailListner>& c) {
    c.Op("OnPress_Restart", &LevelFailListner::OnPress_Restart);
    c.Op("OnPress_RestartPanel2", &LevelFailListner::OnPress_RestartPanel2);
    c.Op("OnPress_Next", &LevelFailListner::OnPress_Next);
    c.Op("OnPress_Home", &LevelFailListner::OnPress_Home);
    c.Op("OnPress_Garage", &LevelFailListner::OnPress_Garage);
    c.Op("OnPress_Shop", &LevelFailListner::OnPress_Shop);
    c.Op("OnPress_SkipLevelRewardedVideo", &LevelFailListner::OnPress_SkipLevelRewardedVideo);
    c.Op("onPress_SkipLevel", &LevelFailListner::onPress_SkipLevel);
    c.Op("OnPress_2xVideoReward", &LevelFailListner::OnPress_2xVideoReward);
    c.Op("OnPress_TryCarReward", &LevelFailListner::OnPress_TryCarReward);
    c.Op("OnPress_CP1", &LevelFailListner::OnPress_CP1);
    c.Op("CP", &LevelFailListner::CP);
    c.Op("Reward_LevelSkipped", &LevelFailListner::Reward_LevelSkipped);
    c.Op("LevelSkiped_OnRewardedVideo", &LevelFailListner::LevelSkiped_OnRewardedVideo);
    c.Op("SkipLevel", &LevelFailListner::SkipLevel);
    c.Op("NextLevel", &LevelFailListner::NextLevel);
    c.Op("NewLevel", &LevelFailListner::NewLevel);
    c.Op("Reward_2XCoins", &LevelFailListner::Reward_2XCoins);
    c.Op("CoinRewarded_MessageBox", &LevelFailListner::CoinRewarded_MessageBox);
    c.Op("Reward_TryCarRecieved", &LevelFailListner::Reward_TryCarRecieved);
    c.Op("CarRecieved_OnRewardedVideo", &LevelFailListner::CarRecieved_OnRewardedVideo);
}

// Only the handles are listed; the coin figures are left out because Start works them out afresh.
void LevelFailListner::Reflect(sr::Reflector& r) {
    r("tryCarRewardBtn", tryCarRewardBtn);
    r("doubleRewardBtn", doubleRewardBtn);
    r("coinsRewardTxt", coinsRewardTxt);
}

// The medium banner follows the enabled state: shown here, hidden in OnDisable. Keep the two calls
// paired.
void LevelFailListner::OnEnable() {
    Constants::isCarPanelActive = true;
    ScreenBase::OnEnable();
    AdsManagerWrapper::Instance().ShowMediumBanner();
}

void LevelFailListner::OnDisable() {
    ScreenBase::OnDisable();
    AdsManagerWrapper::Instance().HideMediumBanner();
}

void LevelFailListner::Start() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->levelFail);
    // The upper bounds are excluded, so the sum runs from 300 + 10 = 310 to 599 + 19 = 618.
    timeBonus = sr::Random::Range(300, 600);
    stuntsBonus = sr::Random::Range(10, 20);
    totalCoins = timeBonus + stuntsBonus;
    coinsReward = totalCoins;
    if (coinsRewardTxt) coinsRewardTxt->SetText(std::to_string(coinsReward));
    // Trials end before the offer is picked, so the pick reads prefs in which no earlier trial is
    // still running.
    VehicleTrial::EndAll(Prefs());
    SelectRandomLockedCar();
    RewardPlayer();
    Analytics::LogEvent("LC" + ModeName() + LevelNumber());
}

// Pays the whole of coinsReward on each call. Start calls it once and Reward_2XCoins once more, so
// a draw of 450 + 15 pays 465 and then another 465, 930 in all.
void LevelFailListner::RewardPlayer() { PayCoins(coinsReward); }

// The index is stored in a static, which lets the try-car fallback read it after this screen is
// gone. A negative pick hides the button and skips the thumbnail, so no picture is looked up for
// -1.
void LevelFailListner::SelectRandomLockedCar() {
    RandomLockedCarLF = VehicleTrial::PickLockedOffer(Prefs());
    if (RandomLockedCarLF >= 0) sr::Log::Info("RandomLockedCar: " + std::to_string(RandomLockedCarLF));
    Show(tryCarRewardBtn, RandomLockedCarLF >= 0);
    if (RandomLockedCarLF >= 0) VehicleThumbnails::ShowOnButton(tryCarRewardBtn.Get(), RandomLockedCarLF);
}

// ---------------------------------------------------------------- buttons

void LevelFailListner::OnPress_Restart() {
    PlayClick();
    Analytics::LogEvent("LFRestart_" + ModeName() + LevelNumber());
    Flow().InstantiateUI_Loading();
    LoadGameScene(1.f);
    CloseScreen();
}

// The same replay as OnPress_Restart, but with no loading screen and no analytics event.
void LevelFailListner::OnPress_RestartPanel2() {
    PlayClick();
    LoadGameScene(1.f);
    CloseScreen();
}

void LevelFailListner::OnPress_Next() {
    Analytics::LogEvent("LFOnPress_Next");
    PlayClick();
    LoadGameScene(5.f); // the same level again
    CloseScreen();
}

void LevelFailListner::OnPress_Home() {
    PlayClick();
    Analytics::LogEvent("LF_Home");
    // Set before the menu scene is asked for, so the flag is already up when that scene loads.
    MainMenuListner::backtoMenu = true;
    Flow().InstantiateUI_Loading();
    Flow().Load_MenuScene(true);
    CloseScreen();
}

void LevelFailListner::OnPress_Garage() {
    PlayClick();
    Analytics::LogEvent("LF_Garage");
    Flow().InstantiateUI_Loading();
    Flow().Load_MenuScene(true);
}

void LevelFailListner::OnPress_Shop() {
    PlayClick();
    Analytics::LogEvent("LF_Shop");
    // Until the shop screen is built its creator logs the missing layout and opens nothing.
    Flow().InstantiateUI_Shop();
}

// Each reward that finds its screen gone still gives the player what it pays
// for: the skipped level, the coins, the lent vehicle (for the next drive).
void LevelFailListner::OnPress_SkipLevelRewardedVideo() {
    PlayClick();
    Analytics::LogEvent("LF_SkipLevel");
    // The fallback moves the player's progress on but loads no scene, unlike
    // LevelSkiped_OnRewardedVideo.
    AskRewardedFor(this, Constants::WaitingTxt, [](LevelFailListner& lf) { lf.Reward_LevelSkipped(); }, [] {
        sr::Log::Info("QX >> SKIP_LEVEL rewarded video, Nect level unlocked.");
        SkipToNextLevel();
    });
}

// The second way to skip a level: it also adds to levelsPlayed, and on the live screen it goes
// through the NextLevel routine. The fallback repeats the count, the unlock and the move by one,
// without the wait or the scene load.
void LevelFailListner::onPress_SkipLevel() {
    PlayOption();
    Analytics::LogEvent("Skip_Level_pressed");
    AskRewardedFor(this, Constants::WaitingTxt1, [](LevelFailListner& lf) { lf.SkipLevel(); }, [] {
        sr::Log::Info("QX >> Skip_Level has been rewarded");
        Flow().levelsPlayed += 1;
        UnlockNextLevel();
        Prefs().Change_LastSelectedLevelOfCurrentGameMode(1);
    });
}

void LevelFailListner::OnPress_2xVideoReward() {
    PlayClick();
    Analytics::LogEvent("LF_2xReward");
    // Copied now because the fallback may run when this object, and coinsReward with it, no longer
    // exists.
    const int amount = coinsReward;
    AskRewardedFor(this, Constants::WaitingTxt, [](LevelFailListner& lf) { lf.Reward_2XCoins(); }, [amount] {
        sr::Log::Info("QX >> LEVEL_FAIL_2XCOINS has been rewarded");
        PayCoins(amount);
        CoinsReceivedMessage();
    });
}

void LevelFailListner::OnPress_TryCarReward() {
    PlayClick();
    Analytics::LogEvent("LF_TryCarReward");
    // The fallback needs no capture, since both indices are static. It starts the trial but loads
    // nothing, so the vehicle waits for the next drive.
    AskRewardedFor(this, Constants::WaitingTxt, [](LevelFailListner& lf) { lf.Reward_TryCarRecieved(); }, [] {
        sr::Log::Info("QX >> TRY CAR HAVE BEEN REWARDED. LEVEL FAIL");
        Previois_curVehicleIndexLF = Prefs().LastSelectedVehicle();
        VehicleTrial::Start(Prefs(), VehicleTrial::Source::LevelFail, RandomLockedCarLF);
    });
}

void LevelFailListner::OnPress_CP1() {
    PlayClick();
    OpenOwnStorePage();
}

void LevelFailListner::CP() { OpenPromotion(); }

// ---------------------------------------------------------------- rewards

void LevelFailListner::Reward_LevelSkipped() {
    sr::Log::Info("QX >> SKIP_LEVEL rewarded video, Nect level unlocked.");
    LevelSkiped_OnRewardedVideo();
    RewardGivenNotice();
}

void LevelFailListner::LevelSkiped_OnRewardedVideo() {
    SkipToNextLevel();
    Flow().InstantiateUI_Loading();
    LoadGameScene(1.f);
    CloseScreen();
}

void LevelFailListner::SkipLevel() {
    sr::Log::Info("QX >> Skip_Level has been rewarded");
    StartCoroutine(NextLevel());
}

// The count and the unlock happen at once; the 0.6 second wait holds back only NewLevel, which
// moves the selection, loads the scene and closes the screen.
sr::Routine LevelFailListner::NextLevel() {
    Flow().levelsPlayed += 1;
    UnlockNextLevel();
    co_await sr::WaitForSeconds{0.6f};
    NewLevel();
}

void LevelFailListner::NewLevel() {
    Analytics::LogEvent("LC_Next");
    PlayClick();
    // The selection moves before the load, so the scene is asked for with the new level already
    // selected.
    Prefs().Change_LastSelectedLevelOfCurrentGameMode(1);
    LoadGameScene(5.f);
    Analytics::LogEvent("LCNext_" + ModeName() + LevelNumber());
    CloseScreen();
}

void LevelFailListner::Reward_2XCoins() {
    sr::Log::Info("QX >> LEVEL_FAIL_2XCOINS has been rewarded");
    RewardPlayer();
    CoinRewarded_MessageBox();
    RewardGivenNotice();
}

void LevelFailListner::CoinRewarded_MessageBox() {
    CoinsReceivedMessage();
    // Hiding the button after the payout keeps the doubling to one per screen.
    Show(doubleRewardBtn, false);
}

void LevelFailListner::Reward_TryCarRecieved() {
    sr::Log::Info("QX >> TRY CAR HAVE BEEN REWARDED. LEVEL FAIL");
    RewardGivenNotice();
    CarRecieved_OnRewardedVideo();
}

void LevelFailListner::CarRecieved_OnRewardedVideo() {
    Prefs_Data& p = Prefs();
    // Read before the trial starts, so it holds the player's own choice and not a selection made
    // by the trial.
    Previois_curVehicleIndexLF = p.LastSelectedVehicle();
    // When the trial can't start, the screen stays open with its offer still showing, and no scene
    // is loaded.
    if (!VehicleTrial::Start(p, VehicleTrial::Source::LevelFail, RandomLockedCarLF)) return;
    Show(tryCarRewardBtn, false);
    LoadGameScene(5.f);
    CloseScreen();
}
