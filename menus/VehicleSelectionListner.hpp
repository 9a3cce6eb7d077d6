// VehicleSelectionListner: the garage panel (panel `shopIndex` of the menu
// sequence, tagged "VehicleSelection"). The vehicles stand one at a time on
// the garage stage; the panel shows the name, the price and three attribute
// bars from the vehicle records, buys a locked vehicle with coins, lends one
// for a drive against a rewarded video, and confirms the vehicle to drive.
// Opened straight from the main menu (UIManager::directShowingShop) it is a
// shop only: no play button.
// A stored selection outside the vehicle list (negative, or past the last)
// opens the garage on vehicle 0 and is reset to 0.
#pragma once

#include <memory>
#include <vector>

#include "menus/MenuScreen.hpp"
#include "menus/VehicleSelection_Vehicle.hpp"
#include "platform/ui/Image.hpp"

class VehicleSelectionListner : public MenuScreen {
    SR_CLASS(VehicleSelectionListner, MenuScreen)
public:
    // The current garage trial's vehicles (mirrors of VehicleTrial's record).
    static inline int GaragePrevious_curVehicleIndex = 0;
    static inline int GarageUnlocked_curVehicleIndex = 0;

    sr::Handle<sr::GameObject> next, prev, unlockVehicle, play, select;
    sr::Handle<sr::GameObject> statsPanel, lockPanel, getTryRewardedBtn, unlockPanel, adIconObj;
    sr::Handle<sr::Text> vehicleName, vehicleCost;
    sr::Handle<sr::GameObject> costBG;
    std::vector<sr::Handle<sr::Image>> attributeFillImg;
    sr::Handle<sr::GameObject> vehicleSpawnPosition;
    sr::Handle<sr::Text> ClassicModeOpenTimeTxt;
    std::vector<sr::Handle<sr::GameObject>> vehiclesPrefabs;
    std::vector<std::shared_ptr<VehicleSelection_Vehicle>> vehiclesData;
    sr::Handle<sr::GameObject> CarGarage;
    int deviceMem = 0;
    sr::Handle<sr::Text> FPS_Text;
    sr::Handle<sr::GameObject> FirstTimeImage;
    std::vector<sr::Handle<sr::GameObject>> Glow;

    int curVehicleIndex() const { return curVehicleIndex_; }

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Prev();
    void OnPress_Next();
    void onPress_Car(int _index);
    void OnPress_UnlockVehicle();
    void OnPress_Play();
    void OnPress_Select();
    void OnPress_Back();
    void OnPress_TryCarInGarage();
    void OnPress_GetCoins();
    void OnPress_DailyReward();
    void OnPress_Quit();
    void OnPress_Store();
    void OnPress_Settings();
    void OnPress_RateUs();
    void OnPress_MoreGames();
    void Reward_TryCarRecieved();
    void Reward_Coins();

    void ShowVehicle(int _index);
    void SetButtonState(bool _vehicleUnlocked);
    void CheckTryCarRewardedButton();
    void NextUI();
    void CarRecievedGarage_OnRewardedVideo();
    void TryCarGarageRewarded_MessageBox();
    void FetchVehiclesDataFromResources();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<VehicleSelectionListner>& c);

private:
    bool Owned(int index) const;
    int Cost(int index) const;
    void Browse(int index);
    int curVehicleIndex_ = 0;
    bool shownOnce_ = false;
};
