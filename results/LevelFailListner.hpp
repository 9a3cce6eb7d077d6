// LevelFailListner: the last screen of a failed level ("UI/LevelFail", opened
// by the fail banner). It pays a consolation reward (300-599 plus 10-19 coins)
// at once and ends any vehicle trial; its buttons replay the level, go home or
// to the garage, open the shop, and offer rewarded videos: skip to the next
// level, double the consolation coins once, replay with a locked vehicle on
// trial (offered only while one of vehicles 1-3 is locked).
#pragma once

#include "core/ScreenBase.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Routine.hpp"
#include "platform/ui/Text.hpp"

class LevelFailListner : public ScreenBase {
    SR_CLASS(LevelFailListner, ScreenBase)
public:
    int timeBonus = 0;
    int stuntsBonus = 0;
    int totalCoins = 0;
    int coinsReward = 0;
    sr::Handle<sr::GameObject> tryCarRewardBtn;
    sr::Handle<sr::GameObject> doubleRewardBtn;
    // Shows the consolation coins (a figure of the layout, not in the record).
    sr::Handle<sr::Text> coinsRewardTxt;
    static inline int Previois_curVehicleIndexLF = 0;
    static inline int RandomLockedCarLF = -1; // -1 while none of vehicles 1-3 is locked

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnPress_Restart();
    void OnPress_RestartPanel2();
    void OnPress_Next();
    void OnPress_Home();
    void OnPress_Garage();
    void OnPress_Shop();
    void OnPress_SkipLevelRewardedVideo();
    void onPress_SkipLevel();
    void OnPress_2xVideoReward();
    void OnPress_TryCarReward();
    void OnPress_CP1();
    void CP();
    void Reward_LevelSkipped();
    void LevelSkiped_OnRewardedVideo();
    void SkipLevel();
    sr::Routine NextLevel();
    void NewLevel();
    void Reward_2XCoins();
    void CoinRewarded_MessageBox();
    void Reward_TryCarRecieved();
    void CarRecieved_OnRewardedVideo();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LevelFailListner>& c);

private:
    void RewardPlayer();
    void SelectRandomLockedCar();
};
