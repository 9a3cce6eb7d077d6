// GameplayController: the one per-level controller of the gameplay scene. It
// registers itself in Toolbox, creates the player's vehicle where the level's
// set-up says (LevelHandler), holds the drive's state (lives, last checkpoint,
// complete and fail flags) and runs the three ends of a drive:
//   finish   "UI/YouWon", 4 s later an interstitial, 2 s later "UI/LevelComplete";
//            the car brakes to a stop past the line, the finish shot filming it
//   loss     with a checkpoint and a life: one life, the look-at camera, and
//            2 s later a respawn at the checkpoint with a 2 s hold
//   failure  otherwise: "UI/Revive" with time left, "UI/OutOfTime" without
// It also runs the vehicle panel, shown alone (time stopped) when the scene
// opens with Constants::isCarPanelActive set; both of its ways out reload the
// scene for the level itself.
//
// Callers: the vehicle's trigger zones (VehicleTriggerHandler), the HUD, the
// level's own events and timelines (by operation name), the countdown, and the
// revive and out-of-time screens. All delays are timed calls in game time, so
// they stretch in slow motion and stop at time scale 0.
//
// Scene references ("editor" fields) come from the scene file; the chase
// camera, the cinematic camera, the look-at camera and the countdown are taken
// from the scene when the file names none, so the camera rig and the countdown
// rig can be prefabs of their own.
// Not for: the HUD's countdown and inputs (HUDListner), the level's scenery
// (LevelsManager), the trigger zones' effects (VehicleTriggerHandler).
#pragma once

#include <memory>
#include <vector>

#include "gameplay/CameraLookAtPlayer.hpp"
#include "gameplay/Level.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Asset.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/ChaseCamera.hpp"
#include "platform/vehicle/CinematicCamera.hpp"
#include "platform/vehicle/VehicleSettings.hpp"

namespace sr {
class CarController;
class Rigidbody;
} // namespace sr

// A plain read/write pair under the field's capitalised name.
#define GC_PROPERTY(Type, Name, field)         \
    const Type& Name() const { return field; } \
    void Name(const Type& value) { field = value; }

class GameplayController : public sr::Component {
    SR_CLASS(GameplayController, sr::Component)
public:
    // --- Scene references ---
    sr::Handle<sr::ChaseCamera> cameraController;
    sr::Handle<sr::CinematicCamera> camCine;
    sr::Handle<CameraLookAtPlayer> cameraLookAtController;
    sr::Handle<sr::GameObject> countdownTimer;
    sr::Handle<sr::GameObject> RevivePanel;
    sr::Handle<sr::GameObject> xCameraRotation;
    sr::Handle<sr::Camera> my_camera;
    std::vector<std::shared_ptr<sr::Material>> skyboxes; // by environment number
    std::shared_ptr<sr::Material> night_skybox;          // kept for the scene file; unused
    sr::Handle<sr::GameObject> WindEffect;
    sr::Handle<sr::GameObject> coinsEffect;
    sr::Handle<sr::GameObject> CarsPanel;

    // Alternates SetEnvironmentSkybox between the first two skies.
    static inline int skyBox_counter = 0;
    // Set whenever a gameplay scene starts.
    static inline bool backToMenu = false;
    int _number = 0; // the vehicle offered on the vehicle panel

    // --- The drive's state, as properties ---
    GC_PROPERTY(sr::Handle<sr::AudioSource>, Level3DAudioSource, level3DAudioSource)
    GC_PROPERTY(sr::Handle<sr::GameObject>, TutorialCamera, tutorialCamera)
    GC_PROPERTY(sr::Handle<sr::GameObject>, LevelShowCameraRig, levelShowCameraRig)
    GC_PROPERTY(sr::Handle<sr::GameObject>, StartCinematicCamera, startCinematicCamera)
    GC_PROPERTY(sr::Handle<sr::GameObject>, Checkpoint, checkpoint)
    GC_PROPERTY(sr::Handle<sr::GameObject>, VehicleSpawnPoint, vehicleSpawnPoint)
    GC_PROPERTY(std::shared_ptr<Level>, SelecetdLevelData, selectedLevelData)
    GC_PROPERTY(std::shared_ptr<sr::Prefab>, SelectedVehicle, selectedVehicle)
    GC_PROPERTY(sr::Handle<sr::GameObject>, SpawnedVehicle, spawnedVehicle)
    GC_PROPERTY(sr::Handle<sr::GameObject>, LevelEndCamera, levelEndCamera)
    GC_PROPERTY(bool, LevelComplete, levelComplete)
    GC_PROPERTY(bool, LevelFail, levelFail)
    GC_PROPERTY(bool, IsRevived, isRevived)
    int Lives() const { return lives; }
    // Also shows the value on the HUD.
    void Lives(int value);
    // The vehicle package's settings, fetched once.
    sr::VehicleSettings& VehicleSettings();

    // The spawned vehicle's parts (null without a vehicle). Valid this frame.
    sr::CarController* SpawnedCar() const;
    sr::Rigidbody* SpawnedBody() const;

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;

    // --- Operations ---
    void SpawnVehicle();
    void LevelCompleteHandling();
    void ShowAd();
    void levelCompleteDelay();
    // The rate dialog comes before the level complete screen after this level.
    static bool RateUsDue();
    void LevelFailHandling();
    void RevivePlayer();
    void RevivePlayerLevelLose();
    void RevivePlayer_GamePlay();
    void HUD_Status(bool status);
    void CameraController_Status(bool status);
    void ShowCoinEffect();
    void OffEffect();
    void SetDebugValues();
    void LevelStartWithTimer_Handling();
    void Skip_LevelShowCinematic();
    void stuntResetPos();
    void SetEnvironmentSkybox();
    // Vehicle panel.
    void OnPress_Car(int index);
    void OnPress_CarsPanel();
    void OnPress_NoThanks();

    // File fields: the scene references above by their names.
    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<GameplayController>& c);

private:
    // The end of RevivePlayer's 2 s hold: the car drives again.
    void ReviveHoldOver();
    // The finish's brake gives way to the handbrake once the car has stopped.
    static constexpr float kFinishBrakeSeconds = 1.f;
    void HoldCarAtFinish();
    // Puts the vehicle on the last checkpoint, or on the level's fallback point.
    void PlaceVehicleForRespawn();
    void SetSky(int index);
    // Loads the gameplay scene again, for the level itself.
    void ReloadForLevel();
    // The chase, cinematic and look-at cameras and the countdown, from the
    // scene, where the file names none.
    void FindSceneParts();

    sr::Handle<sr::AudioSource> level3DAudioSource;
    sr::Handle<sr::GameObject> tutorialCamera;
    sr::Handle<sr::GameObject> levelShowCameraRig;
    sr::Handle<sr::GameObject> startCinematicCamera;
    sr::Handle<sr::GameObject> checkpoint;
    sr::Handle<sr::GameObject> vehicleSpawnPoint;
    std::shared_ptr<Level> selectedLevelData;
    std::shared_ptr<sr::Prefab> selectedVehicle;
    sr::Handle<sr::GameObject> spawnedVehicle;
    sr::Handle<sr::GameObject> levelEndCamera;
    bool levelComplete = false;
    bool levelFail = false;
    bool isRevived = false;
    int lives = 3;
    sr::VehicleSettings* vehicleSettingsInstance = nullptr;
};

#undef GC_PROPERTY
