// ModeSelectionListner: the mode selection panel (panel 1). The mega-ramp and
// sci-fi buttons choose the game mode (and the menus' own mode number, which
// makes the sequence skip the environment panel in the sci-fi mode), the play
// button chooses the mega-ramp list without touching that number, and the
// free-mode button only says it is locked. Also the coin total, the free-coins
// video, the shared buttons and three countdowns (daily reward, classic and
// free mode dates), which unlock nothing.
//
// FirstTimeCheck: stops the first-visit hint animation on its object once
// ("ModeFirstTime").
#pragma once

#include <string>

#include "menus/MenuScreen.hpp"

class ModeSelectionListner : public MenuScreen {
    SR_CLASS(ModeSelectionListner, MenuScreen)
public:
    static inline bool freeMode = false;
    static constexpr const char* kLockedText = "PLAY 8 LEVELS OF LAST MODE TO UNLOCK THIS MODE,";
    static constexpr const char* kLockedHeading = "LOCKED";

    sr::Handle<sr::Text> dailyRewardTimeTxt, ClassicModeOpenTimeTxt, FreeModeOpenTimeTxt;
    sr::Handle<sr::GameObject> ClassicTimeBG, ModeSelectionPanel, imageBox, scroll_gameObject, CarGarage, FirstTimeImage;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Mode1();
    void OnPress_Mode2();
    void OnPress_PlayBtn();
    void OnPress_Mode3();
    void OnPress_NewMode(const std::string& newMode);
    void OnPress_Back();
    void OnPress_GetCoins();
    void OnPress_Store();
    void OnPress_Settings();
    void OnPress_DailyReward();
    void OnPress_RateUs();
    void OnPress_MoreGames();
    void OnPress_CP1();
    void CallFreeMode();
    void Reward_Coins();

    void DailyRewardTxtHandling();
    void FreeModeRewardTxtHandling();
    std::string Get_DailyRewardTimeString() const;
    std::string Get_ClassicModeTimeString() const;
    std::string Get_FreeModeTimeString() const;
    sr::Routine CR_TimeHandling();
    sr::Routine Mode_TimeHandling();
    sr::Routine FreeMode_TimeHandling();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<ModeSelectionListner>& c);

private:
    void Choose(int gameMode);
    bool shownOnce_ = false;
};

class FirstTimeCheck : public sr::Component {
    SR_CLASS(FirstTimeCheck, sr::Component)
public:
    void Start() override;
    void StopHint();
    static void Describe(sr::ClassBuilder<FirstTimeCheck>& c);
};
