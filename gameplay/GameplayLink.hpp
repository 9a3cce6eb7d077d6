// GameplayLink: how the HUD, the cameras, the start sequence and the tutorial
// find the gameplay scene's controller, the spawned vehicle and its trigger
// handler, and read the few things of the controller's they show. Each answer
// is null (or the "unknown" value) when the scene has no such object: a HUD or
// countdown placed in a test scene, or a scene still being set up, goes on
// without them.
//
// The controller is the one registered in Toolbox; the trigger handler the one
// on the spawned vehicle. Without a controller (a HUD tried out on its own),
// the spawned vehicle is the car tagged "Player", the chase camera the scene's
// one ChaseCamera, and the start camera the one this link was told about.
//
// Not for: anything the controller decides (lives, respawns, the finish);
// this only asks and forwards.
#pragma once

#include <string>

#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"

namespace sr {
class AudioSource;
class CarController;
class ChaseCamera;
} // namespace sr
class GameplayController;
class VehicleTriggerHandler;

class GameplayLink {
public:
    // The scene's gameplay controller, or null.
    static GameplayController* Controller();

    // The vehicle created for this drive and its car controller, or null.
    static sr::GameObject* SpawnedVehicle();
    static sr::CarController* SpawnedCar();
    // Remaining lives, or kUnknown when the controller cannot say.
    static constexpr int kUnknown = -1000;
    static int Lives();
    // True once the finish was reached.
    static bool LevelComplete();
    // The speed-wind effect shown while the nitrous boost is on, or null.
    static sr::GameObject* WindEffect();
    // The scene's chase camera (shown or hidden), or null.
    static sr::ChaseCamera* ChaseCam();
    // The start-animation camera, as the level's show assigned it.
    static sr::GameObject* StartCinematicCamera();
    static void SetStartCinematicCamera(sr::GameObject* camera);
    // What the level set-up handed the controller for the tutorial, or null.
    static sr::GameObject* TutorialCamera();
    static sr::AudioSource* Level3DAudioSource();

    // The spawned vehicle's trigger handler, or null.
    static VehicleTriggerHandler* TriggerHandler();

    // The first component of a class (by name) in the loaded scenes, shown or
    // hidden, or null. A walk over every object: for set-up, not per frame.
    static sr::Component* FindComponentByClass(std::string_view className);
    // The first object of that name at or below `root` (shown or hidden).
    static sr::GameObject* FindInTree(sr::GameObject* root, std::string_view name);
    // The first object of that name anywhere in the loaded scenes, shown or hidden.
    static sr::GameObject* FindAnywhere(std::string_view name);
};
