/*
 * Leads a player short of coins to the store: Unlock asks for the shop first and then closes this
 * popup through OnPress_Close, click included. The vehicle index is only kept for CurVehicle; no
 * button here uses it.
 */
#include "menus/LowCoinVehicleBuy.hpp"

#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"

SR_DEFINE_CLASS(LowCoinVehicleBuy)

void LowCoinVehicleBuy::Describe(sr::ClassBuilder<LowCoinVehicleBuy>& c) {
    c.Op("SetVehicleIndex", &LowCoinVehicleBuy::SetVehicleIndex);
    c.Op("OnPress_Close", &LowCoinVehicleBuy::OnPress_Close);
    c.Op("OnPress_Unlock", &LowCoinVehicleBuy::OnPress_Unlock);
    c.Op("OnPress_UnlockAll", &LowCoinVehicleBuy::OnPress_UnlockAll);
}

void LowCoinVehicleBuy::OnPress_Close() {
    PlayClick();
    CloseScreen();
}

void LowCoinVehicleBuy::OnPress_Unlock() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
    OnPress_Close();
}
