/*
 * Runs the drive of one level: it creates the car, gives it to the cameras, and takes it through
 * the finish, a lost life, a fail, a revive or a reload with another vehicle. Longer sequences are
 * chains of delayed calls made by name with Invoke, using the names registered in Describe, so a
 * renamed method needs both places changed. levelComplete and levelFail keep the two endings
 * apart: the first one set shuts out the other, until a revive clears the fail. The car, the HUD
 * and the cameras are reached through lookups that can come back empty.
 */
#include "gameplay/GameplayController.hpp"

#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/CameraFeel.hpp"
#include "gameplay/CameraLookAtPlayer.hpp"
#include "gameplay/CarAudio.hpp"
#include "gameplay/DriveEffects.hpp"
#include "gameplay/CountdownHandler.hpp"
#include "gameplay/EndCameraAnimation.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/LevelHandler.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "menus/EnvironmentSelectionListner.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(GameplayController)

namespace {

// The environment chosen in the menus picks the sky.
int EnvironmentNumber() { return EnvironmentSelectionListner::envir_no; }

SoundsManager* Sounds() { return Toolbox::Soundmanager(); }
HUDListner* Hud() { return Toolbox::HUDListner(); }

// The clip is named by a pointer to member, so a caller needs no SoundsManager at hand; when there
// is none, nothing plays.
void Play(const SoundsManager::Clip SoundsManager::*clip) {
    if (SoundsManager* s = Sounds()) s->PlaySound(s->*clip);
}

void StopSound() {
    if (SoundsManager* s = Sounds()) s->Stop_PlayingSound();
}

// An empty handle, or one whose object has gone, is passed over, so callers need not check the
// scene's optional parts.
void Show(const sr::Handle<sr::GameObject>& object, bool show) {
    if (sr::GameObject* o = object.Get()) o->SetActive(show);
}

// The first component of class `cls` anywhere in the loaded gameplay scene.
template <class T>
T* FindInScene(const sr::ClassInfo& cls) {
    for (const auto& root : sr::Engine::Get().ActiveScene().roots()) {
        for (sr::Component* c : root->GetComponentsInChildren<sr::Component>(true)) {
            // T and cls have to name the same class: the cast itself checks nothing and rests on
            // this test.
            if (c->GetClass().IsA(cls)) return static_cast<T*>(c);
        }
    }
    return nullptr;
}

} // namespace

void GameplayController::Reflect(sr::Reflector& r) {
    r("cameraController", cameraController);
    r("camCine", camCine);
    r("countdownTimer", countdownTimer);
    r("RevivePanel", RevivePanel);
    r("xCameraRotation", xCameraRotation);
    r("my_camera", my_camera);
    r("skyboxes", skyboxes);
    r("night_skybox", night_skybox);
    r("WindEffect", WindEffect);
    r("coinsEffect", coinsEffect);
    r("CarsPanel", CarsPanel);
}

void GameplayController::Describe(sr::ClassBuilder<GameplayController>& c) {
    c.Op("SpawnVehicle", &GameplayController::SpawnVehicle);
    c.Op("LevelCompleteHandling", &GameplayController::LevelCompleteHandling);
    c.Op("ShowAd", &GameplayController::ShowAd);
    c.Op("HoldCarAtFinish", &GameplayController::HoldCarAtFinish);
    c.Op("levelCompleteDelay", &GameplayController::levelCompleteDelay);
    c.Op("LevelFailHandling", &GameplayController::LevelFailHandling);
    c.Op("RevivePlayer", &GameplayController::RevivePlayer);
    c.Op("ReviveHoldOver", &GameplayController::ReviveHoldOver);
    c.Op("RevivePlayerLevelLose", &GameplayController::RevivePlayerLevelLose);
    c.Op("RevivePlayer_GamePlay", &GameplayController::RevivePlayer_GamePlay);
    c.Op("HUD_Status", &GameplayController::HUD_Status);
    c.Op("CameraController_Status", &GameplayController::CameraController_Status);
    c.Op("ShowCoinEffect", &GameplayController::ShowCoinEffect);
    c.Op("OffEffect", &GameplayController::OffEffect);
    c.Op("SetDebugValues", &GameplayController::SetDebugValues);
    c.Op("LevelStartWithTimer_Handling", &GameplayController::LevelStartWithTimer_Handling);
    c.Op("Skip_LevelShowCinematic", &GameplayController::Skip_LevelShowCinematic);
    c.Op("stuntResetPos", &GameplayController::stuntResetPos);
    c.Op("SetEnvironmentSkybox", &GameplayController::SetEnvironmentSkybox);
    c.Op("OnPress_Car", &GameplayController::OnPress_Car);
    c.Op("OnPress_CarsPanel", &GameplayController::OnPress_CarsPanel);
    c.Op("OnPress_NoThanks", &GameplayController::OnPress_NoThanks);
}

// ---------------------------------------------------------------- state

void GameplayController::Lives(int value) {
    // Changes the count and the HUD's display together; code that writes the field directly has to
    // update the text itself, as RevivePlayer_GamePlay does.
    lives = value;
    if (HUDListner* hud = Hud()) hud->SetLives(lives);
}

sr::VehicleSettings& GameplayController::VehicleSettings() {
    // Looked up on first use and kept, so later calls return the same settings object.
    if (!vehicleSettingsInstance) vehicleSettingsInstance = &sr::VehicleSettings::Instance();
    return *vehicleSettingsInstance;
}

sr::CarController* GameplayController::SpawnedCar() const {
    sr::GameObject* v = spawnedVehicle.Get();
    return v ? v->GetComponent<sr::CarController>() : nullptr;
}

sr::Rigidbody* GameplayController::SpawnedBody() const {
    sr::GameObject* v = spawnedVehicle.Get();
    return v ? v->GetComponent<sr::Rigidbody>() : nullptr;
}

// ---------------------------------------------------------------- lifecycle

void GameplayController::FindSceneParts() {
    if (!cameraController) cameraController = FindInScene<sr::ChaseCamera>(sr::ChaseCamera::StaticClass());
    if (!camCine) camCine = FindInScene<sr::CinematicCamera>(sr::CinematicCamera::StaticClass());
    if (!cameraLookAtController) {
        cameraLookAtController = FindInScene<CameraLookAtPlayer>(CameraLookAtPlayer::StaticClass());
    }
    if (!countdownTimer) {
        if (auto* countdown = FindInScene<CountdownHandler>(CountdownHandler::StaticClass())) {
            countdownTimer = &countdown->gameObject();
        }
    }
}

void GameplayController::Awake() {
    // Registered before the rest of the set-up, so that code asking Toolbox for the gameplay
    // controller from here on finds this one.
    Toolbox::Set_GameplayScript(this);
    FindSceneParts();
    if (Constants::isCarPanelActive) {
        StopSound();
        Show(CarsPanel, true);
        // Game time stands still behind the vehicle panel; both ways out of it, OnPress_CarsPanel
        // and OnPress_NoThanks, set the scale back to 1. Without the panel the scale is set to 1
        // outright, whatever it was before.
        sr::Time::SetTimeScale(0.f);
    } else {
        Show(CarsPanel, false);
        sr::Time::SetTimeScale(1.f);
    }
}

void GameplayController::Start() {
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    sr::Log::Info("Game Mode Number :" + std::to_string(p.lastSelectedGameMode));
    if (SoundsManager* s = Sounds()) s->PlayMusic_Game();
    // The chase camera's object stays off at first; Skip_LevelShowCinematic is one of the places
    // that switch it on.
    CameraController_Status(false);
    Analytics::LogEvent(std::to_string(p.Get_LastSelectedLevelOfCurrentGameMode()) +
                        Toolbox::GameManager()->Get_CurGameModeName());
    sr::PlayerPrefs::SetInt("FirstTimeInGame", 2);
    backToMenu = true;
    const int environment = EnvironmentNumber();
    // Any other number leaves the sky the scene came with. SetSky checks again against the list
    // itself: with three skies, 3 passes here but ends in a warning there.
    if (environment >= 0 && environment <= 3) SetSky(environment);
}

void GameplayController::SetSky(int index) {
    // The range is tested before the list is indexed, and an empty slot counts as no sky, so the
    // current one is never replaced by nothing.
    if (index < 0 || index >= int(skyboxes.size()) || !skyboxes[size_t(index)]) {
        sr::Log::Warning("GameplayController: no sky " + std::to_string(index));
        return;
    }
    if (sr::RenderSettings* settings = sr::RenderSettings::Current()) settings->skybox = skyboxes[size_t(index)];
}

// ---------------------------------------------------------------- the vehicle

void GameplayController::SpawnVehicle() {
    sr::GameObject* point = vehicleSpawnPoint.Get();
    if (!selectedVehicle || !point) {
        sr::Log::Warning("GameplayController: no vehicle or spawn point to create the vehicle at");
        return;
    }
    const sr::Transform& at = point->transform();
    spawnedVehicle = sr::Instantiate(selectedVehicle, at.position(), at.rotation(), &point->transform());
    // Sound and effects are added just to a car that does not carry them already, so a vehicle
    // that brings its own is not doubled.
    if (sr::GameObject* car = spawnedVehicle.Get(); car && !car->GetComponent<CarAudio>()) car->AddComponent<CarAudio>();
    if (sr::GameObject* car = spawnedVehicle.Get(); car && !car->GetComponent<DriveEffects>()) car->AddComponent<DriveEffects>();
    if (cameraController) {
        cameraController->SetTarget(SpawnedCar());
        sr::GameObject& lens = cameraController->gameObject();
        // The camera is not created along with the car, so a second spawn can meet a lens that
        // already has its CameraFeel.
        if (!lens.GetComponent<CameraFeel>()) lens.AddComponent<CameraFeel>();
    }
    // The cinematic camera films the same car (told, so it need not look for it).
    if (camCine) camCine->target = SpawnedCar();
    Invoke("SetDebugValues", 2.f);
}

void GameplayController::SetDebugValues() {
    HUDListner* hud = Hud();
    // Called by name, so this class need not know the type of the component in the HUD's debugger
    // slot. With no HUD or an empty slot nothing happens.
    if (sr::Component* tuning = hud ? hud->debugger.Get() : nullptr) tuning->CallOp("SetCarValues");
}

// ---------------------------------------------------------------- the finish

void GameplayController::LevelCompleteHandling() {
    if (levelComplete || levelFail) return;
    StopSound();
    levelComplete = true;
    Play(&SoundsManager::goodJobVocal);
    HUD_Status(false);
    OffEffect(); // a coin's pop-up never sits over the finish banner
    // Past the line the car brakes to a stop, in the finish shot, instead of
    // coasting on at full speed off the end of the course; a second later the
    // handbrake holds it (the brake alone would back it up once stopped).
    if (HUDListner* hud = Hud()) hud->OnPress_Brake();
    Invoke("HoldCarAtFinish", kFinishBrakeSeconds);
    if (sr::CarController* car = SpawnedCar()) car->SetEngineSound(false);
    Play(&SoundsManager::levelComplete);

    Show(levelEndCamera, true);
    if (my_camera && xCameraRotation) {
        const float tilt = xCameraRotation->transform().localEulerAngles().x;
        // Gives my_camera the opposite of xCameraRotation's tilt and clears its other two angles:
        // a tilt of 12 degrees becomes -12. A tilt read as 350 becomes -350, the same turn as 10,
        // so the wrap at 360 does no harm.
        my_camera->transform().localRotation = sr::QuatFromEuler(sr::Vec3(-tilt, 0.f, 0.f));
    }
    if (sr::ChaseCamera* chase = cameraController.Get()) {
        // The chase camera lets go of the car before the finish shot starts, because the shot
        // measures its starting offset from where the lens stands when it is enabled
        // (EndCameraAnimation::OnEnable).
        chase->RemoveTarget();
        if (chase->transform().childCount() > 0) {
            // The finish shot is looked for on the first child alone, so another child put in
            // front of it would leave the finish without its rising shot.
            sr::GameObject& shot = chase->transform().GetChild(0)->gameObject();
            if (auto* rise = shot.GetComponent<EndCameraAnimation>()) rise->SetEnabled(true);
        }
    }
    Toolbox::GameManager()->Instantiate_YouWon();
    Invoke("ShowAd", 4.f);
}

void GameplayController::HoldCarAtFinish() {
    if (HUDListner* hud = Hud()) {
        // The brake has to be let go as the handbrake goes on, or it would stay pressed and push
        // the car backwards.
        hud->OnRelease_Brake();
        hud->OnPress_Handbrake();
    }
}

void GameplayController::ShowAd() {
    AdsManagerWrapper::Instance().ShowInterstitial();
    // The next step hangs on this timer, not on the ad, so the closing screen still comes when no
    // ad is shown.
    Invoke("levelCompleteDelay", 2.f);
}

void GameplayController::levelCompleteDelay() {
    if (HUDListner* hud = Hud()) {
        hud->OnRelease_Gas();
        hud->OnPress_Handbrake();
    }
    Show(levelEndCamera, false);
    // The rate dialog stands in front of the level complete screen (its close
    // opens it) after levels 5, 10, 15 ... while the game is not rated.
    if (RateUsDue()) Toolbox::GameManager()->InstantiateUI_RateUs();
    else Toolbox::GameManager()->InstantiateUI_LevelComplete();
}

bool GameplayController::RateUsDue() {
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    // The stored level counts from 0, so index 4 is level 5 and brings the dialog, while index 5
    // is level 6 and does not. The lower bound also keeps out a number of 0, which would pass the
    // remainder test.
    const int number = p.Get_LastSelectedLevelOfCurrentGameMode() + 1;
    return !p.appRated && number >= 5 && number % 5 == 0;
}

// ---------------------------------------------------------------- losses

void GameplayController::LevelFailHandling() {
    if (levelComplete || levelFail) return;
    if (checkpoint && lives >= 1) {
        Lives(lives - 1);
        // The chase camera stops following and the look-at camera takes over, for the 2 s until
        // RevivePlayer moves the car.
        if (cameraController) cameraController->SetEnabled(false);
        if (cameraLookAtController) cameraLookAtController->SetEnabled(true);
        Invoke("RevivePlayer", 2.f);
        return;
    }
    // Set on this path alone; after a lost life the drive still counts as running, so the finish
    // can still be reached.
    levelFail = true;
    Play(&SoundsManager::levelFail);
    HUD_Status(false);
    if (cameraController) cameraController->SetEnabled(false);
    if (cameraLookAtController) cameraLookAtController->SetEnabled(true);
    HUDListner* hud = Hud();
    // The countdown is stopped before its time is read. Time left over means the car was lost some
    // other way, and a revive is offered; at 0 the out-of-time screen comes instead.
    if (hud) hud->StartTimer_Status(false);
    // Without a HUD there is no countdown: the time counts as not run out.
    if (!hud || hud->Get_Time() > 0.f) Toolbox::GameManager()->InstantiateUI_Revive();
    else Toolbox::GameManager()->InstantiateUI_OutOfTime();
}

// Puts the car at the last checkpoint, or at the level's NewCarPosition when none was reached;
// with neither it stays where it is and a warning is logged. It sets position and rotation and
// leaves the body alone, so the callers make the body kinematic first and release it afterwards.
void GameplayController::PlaceVehicleForRespawn() {
    sr::GameObject* vehicle = spawnedVehicle.Get();
    if (!vehicle) return;
    sr::Transform& v = vehicle->transform();
    // Back at a checkpoint as at a fresh start there: no lock a zone left on.
    if (auto* zones = vehicle->GetComponent<VehicleTriggerHandler>()) zones->ClearZoneEffects();
    if (sr::GameObject* cp = checkpoint.Get()) {
        const sr::Transform& c = cp->transform();
        v.SetPosition(c.position());
        // In mode 2 the car faces along the checkpoint's right side, a quarter turn from the
        // checkpoint's own forward, so checkpoints there have to be laid out with that in mind.
        if (Constantss::ModeNo == 2) v.SetRotation(sr::LookRotation(c.right(), c.up()));
        else v.SetRotation(c.rotation());
        return;
    }
    LevelHandler* level = LevelHandler::instance.Get();
    sr::GameObject* fallback = level ? level->NewCarPosition.Get() : nullptr;
    if (!fallback) {
        sr::Log::Warning("GameplayController: no checkpoint and no NewCarPosition to respawn at");
        return;
    }
    v.SetPosition(fallback->transform().position());
    v.SetRotation(fallback->transform().rotation());
}

void GameplayController::RevivePlayer() {
    // The finish may have been reached during the 2 s since the life was lost; the drive is then
    // over and the car must not be moved back.
    if (levelComplete) return;
    levelFail = false;
    isRevived = true;
    Show(RevivePanel, true);
    sr::Time::SetTimeScale(1.f);
    Play(&SoundsManager::tryAgainVocal);
    // The body stays kinematic for the whole 2 s hold, so the car rests at the checkpoint under
    // the revive panel. ReviveHoldOver releases it; if that call did not come, the car would stay
    // frozen.
    if (sr::Rigidbody* body = SpawnedBody()) body->SetKinematic(true);
    PlaceVehicleForRespawn();
    Invoke("ReviveHoldOver", 2.f);
}

void GameplayController::ReviveHoldOver() {
    // The second half of RevivePlayer: the chase camera, the physics and the HUD come back
    // together, once the car has stood at its new place for 2 s.
    if (cameraController) cameraController->SetEnabled(true);
    if (sr::Rigidbody* body = SpawnedBody()) {
        body->SetKinematic(false);
        // Any axis locked on the body is freed too, so the car can move and turn in every
        // direction again.
        body->SetConstraints(sr::RigidbodyConstraints::None);
    }
    HUD_Status(true);
    Show(RevivePanel, false);
}

void GameplayController::RevivePlayerLevelLose() {
    levelFail = false;
    isRevived = true;
    sr::Time::SetTimeScale(1.f);
    Play(&SoundsManager::tryAgainVocal);
    Toolbox::GameManager()->InstantiateUI_Blink();
    sr::Rigidbody* body = SpawnedBody();
    // Unlike RevivePlayer, there is no hold here: the body is kinematic just while the car is
    // moved, and the player has it back within the same call.
    if (body) body->SetKinematic(true);
    PlaceVehicleForRespawn();
    if (cameraController) cameraController->SetEnabled(true);
    if (body) body->SetKinematic(false);
    HUD_Status(true);
}

// Revives as RevivePlayerLevelLose does, and also switches the engine sound back on and takes a
// life for the retry.
void GameplayController::RevivePlayer_GamePlay() {
    levelFail = false;
    isRevived = true;
    sr::Time::SetTimeScale(1.f);
    Play(&SoundsManager::tryAgainVocal);
    Toolbox::GameManager()->InstantiateUI_Blink();
    if (Constantss::ModeNo == 2) sr::Log::Info("mode 2");
    sr::Rigidbody* body = SpawnedBody();
    if (body) body->SetKinematic(true);
    PlaceVehicleForRespawn();
    if (sr::CarController* car = SpawnedCar()) car->SetEngineSound(true);
    if (cameraController) cameraController->SetEnabled(true);
    if (body) body->SetKinematic(false);
    HUD_Status(true);
    // The retry's life goes past the Lives setter, straight to the HUD's text.
    lives -= 1;
    if (HUDListner* hud = Hud(); hud && hud->livesTxt) hud->livesTxt->SetText(std::to_string(lives));
}

// ---------------------------------------------------------------- HUD, cameras, effects

void GameplayController::HUD_Status(bool status) {
    if (HUDListner* hud = Hud()) hud->gameObject().SetActive(status);
}

void GameplayController::CameraController_Status(bool status) {
    if (cameraController) cameraController->gameObject().SetActive(status);
}

void GameplayController::ShowCoinEffect() {
    // Hidden then shown, so the effect plays again from its start.
    Show(coinsEffect, false);
    Show(coinsEffect, true);
}

void GameplayController::OffEffect() { Show(coinsEffect, false); }

void GameplayController::LevelStartWithTimer_Handling() {
    // After a skip the car is the player's already: the countdown only hands
    // over (CountdownHandler), so the inputs stay as the player holds them.
    if (HUDListner* hud = Hud(); hud && !HUDListner::skipped) {
        // Gas off and handbrake on keep the car standing while the countdown runs.
        hud->OnRelease_Gas();
        hud->OnPress_Handbrake();
    }
    Show(countdownTimer, true);
}

void GameplayController::Skip_LevelShowCinematic() {
    // Both cameras of the opening show go off before the chase camera comes on, which also undoes
    // the switch-off made in Start.
    Show(startCinematicCamera, false);
    Show(levelShowCameraRig, false);
    CameraController_Status(true);
}

void GameplayController::stuntResetPos() {
    if (camCine) camCine->ResetPosition();
}

void GameplayController::SetEnvironmentSkybox() {
    // The counter is used first and moved on afterwards: from 0 the calls set sky 0, then 1, then
    // 0 again. Skies further down the list are not reached this way.
    SetSky(skyBox_counter);
    skyBox_counter += 1;
    if (skyBox_counter > 1) skyBox_counter = 0;
}

// ---------------------------------------------------------------- vehicle panel

void GameplayController::OnPress_Car(int index) {
    // Kept for OnPress_CarsPanel, which takes no argument. The callback below carries its own copy
    // of the index for the case where this controller has gone.
    _number = index;
    // Nothing is given yet: the notice says the video is on its way. The panel
    // never depends on the video: the notice closes on the real clock and the
    // panel's buttons are there again whether the video plays, fails or is
    // closed early.
    Toolbox::GameManager()->Instantiate_Waiting(Constants::WaitingTxt, Constants::WaitingHead);
    // The choice is the player's once the video paid, even if this scene has
    // gone by then; the scene change itself needs the controller.
    sr::Handle<GameplayController> self(this);
    AdsManagerWrapper::Instance().ShowRewardedVideo([self, index] {
        // The handle comes back empty once the controller is gone, where a plain pointer would
        // dangle; IsDestroying covers one that still exists but is on its way out.
        if (GameplayController* gc = self.Get(); gc && !gc->IsDestroying()) {
            gc->OnPress_CarsPanel();
        } else if (DB* db = Toolbox::DB()) {
            db->Prefs().lastSelectedVehicle = index;
        }
    });
}

void GameplayController::OnPress_CarsPanel() {
    sr::Time::SetTimeScale(1.f);
    Play(&SoundsManager::buttonPress);
    Toolbox::DB()->Prefs().lastSelectedVehicle = _number;
    // Cleared before the reload, because Awake reads it in the new scene: left on, the panel would
    // open again and stop the game.
    Constants::isCarPanelActive = false;
    ReloadForLevel();
    StopSound();
}

// Leaves the panel with the vehicle as it was: the same reload as OnPress_CarsPanel, but
// lastSelectedVehicle is not touched.
void GameplayController::OnPress_NoThanks() {
    Play(&SoundsManager::buttonPress);
    sr::Time::SetTimeScale(1.f);
    Constants::isCarPanelActive = false;
    ReloadForLevel();
    StopSound();
    Show(CarsPanel, false);
}

// Loads the scene of the game mode last selected. Callers first store the vehicle choice, if there
// is one, and clear the panel flag, so the new scene starts with both settled.
void GameplayController::ReloadForLevel() {
    Toolbox::GameManager()->CR_LoadScene1(Toolbox::DB()->Prefs().Get_LastSelectedGameModeSceneIndex(), true, 0.f);
}
