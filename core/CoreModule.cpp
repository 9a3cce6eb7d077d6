/*
 * Registers the core classes with the engine and restores the core's static flags. Registration
 * also hands the configured package identifier to the application, so it reads GameConfig.
 */
#include "core/CoreModule.hpp"

#include "core/CoinsText.hpp"
#include "core/CommonMethods.hpp"
#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/LoadingScreens.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Application.hpp"

void RegisterCoreModule() {
    sr::RegisterClass<Toolbox>();
    sr::RegisterClass<DB>();
    sr::RegisterClass<UserPrefs>();
    sr::RegisterClass<GameManager>();
    sr::RegisterClass<SoundsManager>();
    sr::RegisterClass<CoinsText>();
    sr::RegisterClass<LeanMethods>();
    sr::RegisterClass<CommonMethods>();
    sr::RegisterClass<Loading>();
    sr::RegisterClass<LoadingListner>();
    sr::RegisterClass<loadingscreen>();
    sr::RegisterClass<DummyLoadingListener>();
    sr::RegisterClass<loadingTimeCount>();
    sr::Application::SetIdentifier(GameConfig::Get().packageIdentifier);
}

// Statics outlive a game within one process. Without this, the next game would inherit the last
// one's menu mode, panel choice, open gate and held events.
void ResetCoreStatics() {
    Constants::isCarPanelActive = true;
    Constantss::ModeNo = 0;
    Constant::ResetAnalyticsGate();
    Constant::firstAppOpenShown = false;
}
