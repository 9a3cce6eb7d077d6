// LowCoinVehicleBuy: the low-coins popup ("UI/LowCoinVehicleBuy", made by
// GameManager::Instantiate_LowCoinUnlockCar(vehicle), which hands it the
// vehicle through "SetVehicleIndex"). It buys nothing: Unlock leads to the
// store, Close closes.
#pragma once

#include "core/ScreenBase.hpp"

class LowCoinVehicleBuy : public ScreenBase {
    SR_CLASS(LowCoinVehicleBuy, ScreenBase)
public:
    int CurVehicle() const { return curVehicle; }
    void SetVehicleIndex(int _val) { curVehicle = _val; }

    void OnPress_Close();
    void OnPress_Unlock();
    void OnPress_UnlockAll() {}

    static void Describe(sr::ClassBuilder<LowCoinVehicleBuy>& c);

private:
    int curVehicle = 0;
};
