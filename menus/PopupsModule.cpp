/*
 * Puts the class registration of the popup panels, dialogs and the advertising and notification
 * components behind one function, so the caller needs a single call and none of these headers.
 */
#include "menus/PopupsModule.hpp"

#include "menus/DailyRewardBtnListner.hpp"
#include "menus/DailyRewardListner.hpp"
#include "menus/LanguageSelection_Listener.hpp"
#include "menus/LowCoinVehicleBuy.hpp"
#include "menus/SettingsListner.hpp"
#include "menus/StoreListner.hpp"
#include "platform/engine/ClassInfo.hpp"
#include "results/QuitListner.hpp"
#include "results/SureListner.hpp"
#include "services/AdIconListner.hpp"
#include "services/NotificationManager.hpp"

// TopBannerListerner and TestNotif have no header named after them here, so their declarations
// come in through the other includes.
void RegisterPopupsModule() {
    sr::RegisterClass<DailyRewardListner>();
    sr::RegisterClass<DailyRewardBtnListner>();
    sr::RegisterClass<StoreListner>();
    sr::RegisterClass<SettingsListner>();
    sr::RegisterClass<LanguageSelection_Listener>();
    sr::RegisterClass<LowCoinVehicleBuy>();
    sr::RegisterClass<QuitListner>();
    sr::RegisterClass<TopBannerListerner>();
    sr::RegisterClass<SureListner>();
    sr::RegisterClass<AdIconListner>();
    sr::RegisterClass<NotificationManager>();
    sr::RegisterClass<TestNotif>();
}
