#include "core/CoreModule.hpp"

#include "core/CoinsText.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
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
    sr::Application::SetIdentifier(GameConfig::Get().packageIdentifier);
}
