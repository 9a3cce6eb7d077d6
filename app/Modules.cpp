/*
 * Fixes the order in which the platform's and the game's modules register, and resets the game
 * values that outlive an engine.
 */
#include "app/Modules.hpp"

#include "core/CoreModule.hpp"
#include "gameplay/GameplayModule.hpp"
#include "gameplay/HudModule.hpp"
#include "menus/MenusModule.hpp"
#include "results/ResultsModule.hpp"
#include "services/ServicesModule.hpp"
#include "menus/PopupsModule.hpp"
#include "platform/audio/AudioModule.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/sdk/SdkModule.hpp"
#include "platform/tween/AnimationModule.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/ui/UiModule.hpp"
#include "platform/vehicle/VehicleModule.hpp"

namespace sr {

// A new module needs its call here: above the core call if it belongs to the platform, below it if
// it belongs to the game.
void RegisterGameModules() {
    RegisterRenderModule();
    RegisterAudioModule();
    RegisterTweenModule();
    RegisterAnimationModule();
    RegisterUiModule();
    RegisterPhysicsModule();
    RegisterVehicleModule();
    RegisterSdkModule();
    // The game, after the platform it stands on.
    RegisterCoreModule();
    RegisterServicesModule();
    RegisterPopupsModule(); // the popups and dialogs over every screen
    RegisterResultsModule();
    RegisterGameplayModule();
    RegisterHudModule();
    RegisterMenusModule();
}

// Game::Shutdown calls this after destroying the engine, so nothing written during tear-down
// survives the reset.
void ResetGameStatics() {
    ResetCoreStatics();
    ResetGameplayStatics();
}

} // namespace sr
