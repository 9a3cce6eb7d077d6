/*
 * Runs the screen that follows a completed level. Start settles the result once: it unlocks the
 * next level, ends vehicle trials, picks a car to offer, draws the award, saves the stars and pays
 * the coins. Two coroutines then reveal the stars and release the counters that Update runs up;
 * these only display amounts already paid. The button handlers lead to another scene, a shop or a
 * rewarded video, whose reward either acts through this screen or, if it is gone, works without
 * it.
 */
#include "results/LevelCompleteListner.hpp"

#include <algorithm>
#include <cstdio>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "core/VehicleTrial.hpp"
#include "gameplay/GameplayController.hpp"
#include "menus/MainMenuListner.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Random.hpp"
#include "platform/engine/Reflect.hpp"
#include "results/MoveObject.hpp"
#include "results/ResultFlow.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(LevelCompleteListner)

using namespace ResultFlow;

namespace {

// An empty handle is ignored, so a layout without one of the optional objects still works.
void Show(const sr::Handle<sr::GameObject>& o, bool shown) {
    if (sr::GameObject* g = o.Get()) g->SetActive(shown);
}

void SetNumber(const sr::Handle<sr::Text>& t, int value) {
    if (t) t->SetText(std::to_string(value));
}

} // namespace

void LevelCompleteListner::Describe(sr::ClassBuilder<LevelCompleteListner>& c) {
    c.Op("OnPress_Next", &LevelCompleteListner::OnPress_Next);
    c.Op("OnPress_Restart", &LevelCompleteListner::OnPress_Restart);
    c.Op("OnPress_Home", &LevelCompleteListner::OnPress_Home);
    c.Op("OnPress_Garage", &LevelCompleteListner::OnPress_Garage);
    c.Op("OnPress_Shop", &LevelCompleteListner::OnPress_Shop);
    c.Op("OnPress_2xVideoReward", &LevelCompleteListner::OnPress_2xVideoReward);
    c.Op("OnPress_TryCarReward", &LevelCompleteListner::OnPress_TryCarReward);
    c.Op("Skip_tryCar", &LevelCompleteListner::Skip_tryCar);
    c.Op("OnPress_CP1", &LevelCompleteListner::OnPress_CP1);
    c.Op("CP", &LevelCompleteListner::CP);
    c.Op("TryCarRewarded_MessageBox", &LevelCompleteListner::TryCarRewarded_MessageBox);
    c.Op("Reward_2XCoins", &LevelCompleteListner::Reward_2XCoins);
    c.Op("CoinRewarded_MessageBox", &LevelCompleteListner::CoinRewarded_MessageBox);
    c.Op("Reward_TryCarRecieved", &LevelCompleteListner::Reward_TryCarRecieved);
    c.Op("CarRecieved_OnRewardedVideo", &LevelCompleteListner::CarRecieved_OnRewardedVideo);
    c.Op("CameraOn", &LevelCompleteListner::CameraOn);
    c.Op("star_delay", &LevelCompleteListner::star_delay);
    c.Op("CR_CoinsAnimation", &LevelCompleteListner::CR_CoinsAnimation);
    c.Op("CR_ShowMsgWithDelay", &LevelCompleteListner::CR_ShowMsgWithDelay);
}

void LevelCompleteListner::Reflect(sr::Reflector& r) {
    r("doubleRewardBtn", doubleRewardBtn);
    r("tryCarRewardBtn", tryCarRewardBtn);
    r("BGImage", BGImage);
    r("BG1", BG1);
    r("timeBonusTxt", timeBonusTxt);
    r("stuntsBonusTxt", stuntsBonusTxt);
    r("totalCoinsTxt", totalCoinsTxt);
    r("doubleRewardCoinsTxt", doubleRewardCoinsTxt);
    r("Stars", Stars);
}

namespace {
struct AwardRow {
    int lives, stars, stuntsMin, stuntsMax, timeMin0, timeMax0, timeMin12, timeMax12;
};
// One row per number of lives left, with the stars earned and the bounds of the random bonuses.
// The bounds ending in 0 are for mode 0, those ending in 12 for modes 1 and 2.
constexpr AwardRow kAwardTable[] = {
    {2, 5, 180, 299, 200, 499, 1600, 1999},
    {1, 3, 110, 169, 100, 299, 1300, 1499},
    {0, 1, 50, 99, 50, 149, 800, 1599},
};
} // namespace

int LevelCompleteListner::StarsFor(int lives) {
    for (const AwardRow& row : kAwardTable) {
        if (row.lives == lives) return row.stars;
    }
    // A number of lives with no row, such as 3 or -1, earns no stars.
    return 0;
}

// The result counts only when valid is set, which needs a mode from 0 to 2 and a row for the
// lives. With 2 lives in mode 0 it gives 5 stars, a time bonus drawn from 200 to 499 and a stunts
// bonus drawn from 180 to 299.
LevelCompleteListner::Award LevelCompleteListner::DrawAward(int lives, int mode) {
    Award a;
    if (mode < 0 || mode > 2) return a;
    for (const AwardRow& row : kAwardTable) {
        if (row.lives != lives) continue;
        a.valid = true;
        a.stars = row.stars;
        a.timeBonus = mode == 0 ? sr::Random::Range(row.timeMin0, row.timeMax0)
                                : sr::Random::Range(row.timeMin12, row.timeMax12);
        a.stuntsBonus = sr::Random::Range(row.stuntsMin, row.stuntsMax);
        return a;
    }
    return a;
}

void LevelCompleteListner::OnEnable() {
    Constants::isCarPanelActive = true;
    ScreenBase::OnEnable();
    AdsManagerWrapper::Instance().ShowMediumBanner();
}

void LevelCompleteListner::OnDisable() {
    ScreenBase::OnDisable();
    AdsManagerWrapper::Instance().HideMediumBanner();
}

void LevelCompleteListner::Start() {
    Prefs_Data& p = Prefs();
    const int level = p.Get_LastSelectedLevelOfCurrentGameMode();
    sr::Log::Info("LevelNumber= " + std::to_string(level));
    Flow().levelsPlayed += 1;
    Show(doubleRewardBtn, true);
    UnlockNextLevel();
    // Trials end before the next offer is picked, so the pick is made from the preferences as they
    // stand after the last loan.
    VehicleTrial::EndAll(p);
    SelectRandomLockedCar();

    GameplayController* gc = Toolbox::GameplayController();
    // With no gameplay controller the lives become -1, which matches no row: nothing is paid or
    // saved, but the background still appears and the analytics event is still sent.
    const Award award = DrawAward(gc ? gc->Lives() : -1, p.lastSelectedGameMode);
    if (award.valid) {
        timeBonus = award.timeBonus;
        stuntsBonus = award.stuntsBonus;
        // The mode may have no star list, and the level may lie outside it; in both cases only the
        // saving is skipped, and the award is still shown and paid.
        if (std::vector<int32_t>* stars = p.StarsOfMode(p.lastSelectedGameMode);
            stars && level >= 0 && size_t(level) < stars->size()) {
            // The level keeps its best result: a worse replay never takes stars away.
            int32_t& best = (*stars)[size_t(level)];
            best = std::max(best, int32_t(award.stars));
        }
        star_count = award.stars;
        totalCoins = timeBonus + stuntsBonus;
        // The doubled figure is the sum of two payments. With bonuses of 150 and 120 the total is
        // 270 and this shows 540: 270 are paid below, and the video pays another 270.
        SetNumber(doubleRewardCoinsTxt, 2 * totalCoins);
        coinsReward = totalCoins;
        // The coin slider multiplies the same reward.
        if (auto* slider = gameObject().GetComponentInChildren<MoveObject>(true); slider && slider->Val) {
            slider->Val->SetText(std::to_string(totalCoins));
        }
        StartCoroutine(CR_CoinsAnimation());
        // Paid at once rather than when the counters finish, so leaving the screen early costs the
        // player nothing.
        RewardPlayer();
    }
    // Started outside the award branch because it also shows the background, which is needed when
    // there are no stars.
    StartCoroutine(star_delay());
    Analytics::LogEvent("LC" + ModeName() + LevelNumber());
}

void LevelCompleteListner::Update() {
    if (!showCoinsAnim) return;
    coinIncremented = false;
    // Moves one counter towards its target and never past it. With a step of 5 and a target of 12
    // it shows 5, then 11 as the step grows to 6, then 12. The flag is set only if something
    // moved.
    auto step = [this](int& shown, int target, const sr::Handle<sr::Text>& text) {
        if (shown >= target) return;
        shown = std::min(shown + coinIncVal, target);
        SetNumber(text, shown);
        coinIncremented = true;
    };
    step(curtimeBonus, timeBonus, timeBonusTxt);
    step(curstuntsBonus, stuntsBonus, stuntsBonusTxt);
    step(curtotalCoins, totalCoins, totalCoinsTxt);
    // When all three counters have arrived, both the sound and the growth of the step stop. The
    // step grows once per frame, not once per counter, so the three run at the same pace.
    if (coinIncremented) {
        if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->singleCoinsSound);
        coinIncVal += 1;
    }
}

sr::Routine LevelCompleteListner::star_delay() {
    Show(BGImage, true);
    co_await sr::WaitForSeconds{1.f};
    // The first star appears after 1 second and the rest at 0.2 second intervals, so five stars
    // are out by 1.8 seconds, before the counters start at 2.5. A count larger than the list of
    // star objects is cut to the list.
    for (int i = 0; i < star_count && size_t(i) < Stars.size(); ++i) {
        if (i > 0) co_await sr::WaitForSeconds{0.2f};
        Show(Stars[size_t(i)], true);
    }
}

sr::Routine LevelCompleteListner::CR_CoinsAnimation() {
    co_await sr::WaitForSeconds{2.5f};
    // Update returns early until this is set, so the numbers stay still while the stars appear.
    showCoinsAnim = true;
}

sr::Routine LevelCompleteListner::CR_ShowMsgWithDelay(int index) {
    co_await sr::WaitForSeconds{1.f};
    Flow().Instantiate_UnlockCarMsg(index);
}

// coinsReward is left as it was, so a second call pays the same amount again; Reward_2XCoins
// depends on that.
void LevelCompleteListner::RewardPlayer() { PayCoins(coinsReward); }

void LevelCompleteListner::SelectRandomLockedCar() {
    // A negative index means there is no car to offer, and the button is hidden. The index is
    // static: the reward callback that runs without the screen still reads it.
    RandomLockedCarLC = VehicleTrial::PickLockedOffer(Prefs());
    if (RandomLockedCarLC >= 0) {
        // The text takes 17 characters and the index at most 10 digits, so with the terminator 28
        // of the 48 bytes suffice.
        char line[48];
        std::snprintf(line, sizeof line, "RandomLockedCar: %d", RandomLockedCarLC);
        sr::Log::Info(line);
    }
    Show(tryCarRewardBtn, RandomLockedCarLC >= 0);
    if (RandomLockedCarLC >= 0) VehicleThumbnails::ShowOnButton(tryCarRewardBtn.Get(), RandomLockedCarLC);
}

// ---------------------------------------------------------------- buttons

void LevelCompleteListner::OnPress_Next() {
    Analytics::LogEvent("LC_Next");
    PlayClick();
    // The selection moves on one level before the scene is loaded, so that the load finds the new
    // level. OnPress_Restart leaves this step out and so asks for the same level.
    Prefs().Change_LastSelectedLevelOfCurrentGameMode(1);
    LoadGameScene(5.f);
    Analytics::LogEvent("LCNext_" + ModeName() + LevelNumber());
    CloseScreen();
}

void LevelCompleteListner::OnPress_Restart() {
    PlayClick();
    LoadGameScene(3.f);
    CloseScreen();
}

void LevelCompleteListner::OnPress_Home() {
    PlayClick();
    Analytics::LogEvent("LC_Home");
    // The flag is static, so it outlasts this screen, and it is set before the menu load begins.
    MainMenuListner::backtoMenu = true;
    Flow().Load_MenuScene(true);
    CloseScreen();
}

void LevelCompleteListner::OnPress_Garage() {
    PlayClick();
    Analytics::LogEvent("LC_Garage");
    Flow().Load_MenuScene(true);
}

void LevelCompleteListner::OnPress_Shop() {
    PlayClick();
    Analytics::LogEvent("LC_Shop");
    // Until the shop screen is built its creator logs the missing layout and opens nothing.
    Flow().InstantiateUI_Shop();
}

void LevelCompleteListner::OnPress_2xVideoReward() {
    PlayClick();
    Analytics::LogEvent("LC_2xReward");
    // A screen gone while the video played still pays its coins.
    const int amount = coinsReward;
    // The amount is captured by value because the second callback may run after this object is
    // gone and must not touch its members. The first callback is handed the live screen and can
    // also hide the button.
    AskRewardedFor(this, Constants::WaitingTxt, [](LevelCompleteListner& lc) { lc.Reward_2XCoins(); }, [amount] {
        sr::Log::Info("QX >> LEVEL_COMPLETE_2XCOINS has been rewarded");
        PayCoins(amount);
        CoinsReceivedMessage();
    });
}

void LevelCompleteListner::OnPress_TryCarReward() {
    PlayClick();
    Analytics::LogEvent("LC_TryCarReward");
    // A screen gone while the video played still lends the vehicle, for the next drive.
    AskRewardedFor(this, Constants::WaitingTxt, [](LevelCompleteListner& lc) { lc.Reward_TryCarRecieved(); }, [] {
        sr::Log::Info("QX >> TRY CAR HAVE BEEN REWARDED.");
        // This path only records the trial. It loads no scene, unlike CarRecieved_OnRewardedVideo,
        // because the player has already moved on.
        Previois_curVehicleIndexLC = Prefs().LastSelectedVehicle();
        VehicleTrial::Start(Prefs(), VehicleTrial::Source::LevelComplete, RandomLockedCarLC);
    });
}

void LevelCompleteListner::Skip_tryCar() {
    PlayClick();
    Analytics::LogEvent("LC_SkiptryCar");
    LoadGameScene(5.f);
    CloseScreen();
}

void LevelCompleteListner::OnPress_CP1() {
    PlayClick();
    Analytics::LogEvent("LC_CP1");
    OpenOwnStorePage();
}

void LevelCompleteListner::CP() { OpenPromotion(); }

void LevelCompleteListner::TryCarRewarded_MessageBox() {
    Flow().Instantiate_Message2("You have received this car.", "Congratulations");
}

// ---------------------------------------------------------------- rewards

void LevelCompleteListner::Reward_2XCoins() {
    sr::Log::Info("QX >> LEVEL_COMPLETE_2XCOINS has been rewarded");
    // Pays the base reward a second time, which is what makes the total double.
    RewardPlayer();
    CoinRewarded_MessageBox();
    RewardGivenNotice();
}

void LevelCompleteListner::CoinRewarded_MessageBox() {
    CoinsReceivedMessage();
    // Hiding the button keeps the player from asking for the doubled reward again on this screen.
    Show(doubleRewardBtn, false);
}

void LevelCompleteListner::Reward_TryCarRecieved() {
    sr::Log::Info("QX >> TRY CAR HAVE BEEN REWARDED.");
    CarRecieved_OnRewardedVideo();
    RewardGivenNotice();
}

void LevelCompleteListner::CarRecieved_OnRewardedVideo() {
    Prefs_Data& p = Prefs();
    // Noted before the trial starts, so it holds the vehicle that was selected up to then.
    Previois_curVehicleIndexLC = p.LastSelectedVehicle();
    // If the trial cannot start, the screen and its offer stay open and no scene is loaded.
    if (!VehicleTrial::Start(p, VehicleTrial::Source::LevelComplete, RandomLockedCarLC)) return;
    LoadGameScene(3.f);
    Show(tryCarRewardBtn, false);
    CloseScreen();
}

void LevelCompleteListner::CameraOn() { Show(BG1, true); }
