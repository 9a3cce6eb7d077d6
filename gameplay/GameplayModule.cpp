/*
 * Connects the gameplay code to the engine at process level: one function registers its component
 * classes and, for self-playing runs, brings up the autoplay director; the other clears the static
 * state that would otherwise carry over from one game to the next in the same process.
 */
#include "gameplay/GameplayModule.hpp"

#include "gameplay/AutoplayDirector.hpp"
#include "gameplay/AutoplayLaunch.hpp"
#include "gameplay/PlayerModelDriver.hpp"
#include "gameplay/CameraFeel.hpp"
#include "gameplay/CarAudio.hpp"
#include "gameplay/CarSettingsDebugger.hpp"
#include "gameplay/CarsPanel.hpp"
#include "gameplay/DriveEffects.hpp"
#include "gameplay/Coins_pickup.hpp"
#include "gameplay/FlipCar.hpp"
#include "gameplay/ContinueDrive.hpp"
#include "gameplay/DriveGhost.hpp"
#include "gameplay/DriveRecorder.hpp"
#include "gameplay/DriveReplay.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/Level.hpp"
#include "gameplay/LevelHandler.hpp"
#include "gameplay/LevelTurnHint.hpp"
#include "gameplay/LevelsManager.hpp"
#include "gameplay/MoveInDir.hpp"
#include "gameplay/RotatingRamp.hpp"
#include "gameplay/SetCarBehaviour.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/Engine.hpp"

// A new gameplay component class needs its own line here. The launch options are read at the end,
// so they must be set before this is called.
void RegisterGameplayModule() {
    sr::RegisterClass<Level>();
    sr::RegisterClass<LevelsManager>();
    sr::RegisterClass<LevelHandler>();
    sr::RegisterClass<GameplayController>();
    sr::RegisterClass<CarsPanel>();
    sr::RegisterClass<VehicleTriggerHandler>();
    sr::RegisterClass<LevelTurnHint>();
    sr::RegisterClass<AutoplayLaunch>();
    sr::RegisterClass<PlayerModelDriver>();
    sr::RegisterClass<MoveInDir>();
    sr::RegisterClass<FlipCar>();
    sr::RegisterClass<Coins_pickup>();
    sr::RegisterClass<RotatingRamp>();
    sr::RegisterClass<SetCarBehaviour>();
    sr::RegisterClass<CarSettingsDebugger>();
    sr::RegisterClass<DriveRecorder>();
    sr::RegisterClass<DriveGhost>();
    sr::RegisterClass<DriveReplay>();
    sr::RegisterClass<WatchReplayButton>();
    sr::RegisterClass<ContinueDriveListner>();
    sr::RegisterClass<CarAudio>();
    sr::RegisterClass<DriveEffects>();
    sr::RegisterClass<CameraFeel>();
    // A run that plays by itself and starts in the start-up scene needs the
    // director before that scene's first frame; one opened straight in the
    // gameplay scene gets it from that scene's AutoplayLaunch.
    if (sr::LaunchOptions::Has("autoplay") || sr::LaunchOptions::Has("demo")) {
        // The returned subsystem is dropped, as the call is made for its effect alone. Without a
        // current engine the step is skipped, so the engine has to exist by now for the director
        // to be there early.
        if (sr::Engine* engine = sr::Engine::Current()) engine->GetSubsystem<AutoplayDirector>();
    }
}

// Only the statics are written, not the input block the car reads. A HUD passes the zeros on in
// its next Update, which pushes whenever the values differ from those it last pushed.
// GameplayLink's cache needs no line here, since it empties itself when the engine's serial
// changes.
void ResetGameplayStatics() {
    HUDListner::gasInput = 0.f;
    HUDListner::brakeInput = 0.f;
    HUDListner::handbrakeInput = 0.f;
    HUDListner::steerInput = 0.f;
    HUDListner::nosInput = 0.f;
    HUDListner::Tempporay_gasInput = 0.f;
    HUDListner::skipped = false;
    // A full gauge, not zero: the HUD shows nosValue / 100, so 100 fills the image to 1. Once a
    // car exists, its own nitrous overwrites this every frame.
    HUDListner::nosValue = 100.f;
    VehicleTriggerHandler::handlingSeconds = 0.0;
    GameplayController::skyBox_counter = 0;
    GameplayController::backToMenu = false;
}
