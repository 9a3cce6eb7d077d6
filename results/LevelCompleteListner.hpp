// LevelCompleteListner: the screen after a finished level ("UI/LevelComplete").
// When it starts it pays the level at once: stars by the lives left, a random
// time and stunts bonus by mode and stars, the next level unlocked, any vehicle
// trial ended; then it shows the stars one by one and counts the figures up.
// Its buttons: next level, replay, home, garage, shop, and two rewarded videos
// (double the coins once; replay with a locked vehicle on trial, offered only
// while one of vehicles 1-3 is locked).
//
// Created by the flow manager at the end of the finish sequence, or by the
// rate dialog's close. The coin slider on the same screen (MoveObject) calls
// OnPress_Next after its own reward.
#pragma once

#include <vector>

#include "core/ScreenBase.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Routine.hpp"
#include "platform/ui/Text.hpp"

class LevelCompleteListner : public ScreenBase {
    SR_CLASS(LevelCompleteListner, ScreenBase)
public:
    sr::Handle<sr::GameObject> doubleRewardBtn;
    sr::Handle<sr::GameObject> tryCarRewardBtn;
    sr::Handle<sr::GameObject> BGImage;
    sr::Handle<sr::GameObject> BG1;
    sr::Handle<sr::Text> timeBonusTxt, stuntsBonusTxt, totalCoinsTxt;
    int curtimeBonus = 0, curstuntsBonus = 0, curtotalCoins = 0;
    int timeBonus = 0, stuntsBonus = 0, totalCoins = 0;
    bool showCoinsAnim = false;
    sr::Handle<sr::Text> doubleRewardCoinsTxt;
    int coinsReward = 0;
    int coinIncVal = 8;
    bool coinIncremented = false;
    // The vehicle selected before a trial granted here, and the one offered
    // (-1 while none of vehicles 1-3 is locked). Mirrors of the stored trial.
    static inline int Previois_curVehicleIndexLC = 0;
    static inline int RandomLockedCarLC = -1;
    std::vector<sr::Handle<sr::GameObject>> Stars;
    int star_count = 0;

    // The award for a finish with `lives` left in `mode`: stars 5/3/1 and the
    // two bonuses drawn from the game's random generator (time first), lower
    // bound included, upper excluded. `valid` false (all zero) for any other
    // lives count or mode.
    struct Award {
        bool valid = false;
        int stars = 0;
        int timeBonus = 0;
        int stuntsBonus = 0;
    };
    static Award DrawAward(int lives, int mode);
    // The stars a finish with this many lives left earns (0 off the table).
    static int StarsFor(int lives);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void OnPress_Next();
    void OnPress_Restart();
    void OnPress_Home();
    void OnPress_Garage();
    void OnPress_Shop();
    void OnPress_2xVideoReward();
    void OnPress_TryCarReward();
    void Skip_tryCar();
    void OnPress_CP1();
    void CP();
    void TryCarRewarded_MessageBox();
    void Reward_2XCoins();
    void CoinRewarded_MessageBox();
    void Reward_TryCarRecieved();
    void CarRecieved_OnRewardedVideo();
    void CameraOn();
    sr::Routine star_delay();
    sr::Routine CR_CoinsAnimation();
    sr::Routine CR_ShowMsgWithDelay(int index);

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LevelCompleteListner>& c);

private:
    void RewardPlayer();
    void SelectRandomLockedCar();
};
