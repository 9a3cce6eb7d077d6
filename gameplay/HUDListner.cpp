#include "gameplay/HUDListner.hpp"

#include <cmath>
#include <cstdio>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/StartAnimationHandler.hpp"
#include "gameplay/TutorialListner.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(HUDListner)

namespace {

// The chase camera's third-person distance while boosting: pulled back to
// about kFarDistance at kPullSpeed m/s, eased in to kNearDistance at kPushSpeed.
constexpr float kFarDistance = 10.5f;
constexpr float kNearDistance = 6.6f;
constexpr float kPullSpeed = 9.f;
constexpr float kPushSpeed = 13.f;
// Rigid-body drag of the spawned car while a brake is held, and at rest.
constexpr float kBrakeDrag = 2.f;
constexpr float kHandbrakeDrag = 10.f;
constexpr float kFreeDrag = 0.05f;
constexpr float kSteerTap = 0.1f; // a steering press up to this long is a tap

SoundsManager* Sounds() { return Toolbox::Soundmanager(); }

void SetShown(const sr::Handle<sr::GameObject>& o, bool shown) {
    if (sr::GameObject* g = o.Get()) g->SetActive(shown);
}

int CurrentLevel() {
    DB* db = Toolbox::DB();
    return db ? db->Prefs().Get_LastSelectedLevelOfCurrentGameMode() : 0;
}

} // namespace

void HUDListner::Describe(sr::ClassBuilder<HUDListner>& c) {
    c.Op("OnPress_Gas", &HUDListner::OnPress_Gas);
    c.Op("OnRelease_Gas", &HUDListner::OnRelease_Gas);
    c.Op("OnPress_Brake", &HUDListner::OnPress_Brake);
    c.Op("OnRelease_Brake", &HUDListner::OnRelease_Brake);
    c.Op("OnPress_Handbrake", &HUDListner::OnPress_Handbrake);
    c.Op("OnRelease_Handbrake", &HUDListner::OnRelease_Handbrake);
    c.Op("OnPress_LeftSteer", &HUDListner::OnPress_LeftSteer);
    c.Op("OnPress_RightSteer", &HUDListner::OnPress_RightSteer);
    c.Op("OnRelease_SteerL", &HUDListner::OnRelease_SteerL);
    c.Op("OnRelease_SteerR", &HUDListner::OnRelease_SteerR);
    c.Op("steerInputDelay", &HUDListner::steerInputDelay);
    c.Op("OnPress_NOS", &HUDListner::OnPress_NOS);
    c.Op("OnRelease_NOS", &HUDListner::OnRelease_NOS);
    c.Op("OnPress_Pause", &HUDListner::OnPress_Pause);
    c.Op("OnPress_Camera", &HUDListner::OnPress_Camera);
    c.Op("OnPress_Retry", &HUDListner::OnPress_Retry);
    c.Op("OnPress_SkipStartAnimation", &HUDListner::OnPress_SkipStartAnimation);
    c.Op("OnPress_NextCar", &HUDListner::OnPress_NextCar);
    c.Op("CP", &HUDListner::CP);
    c.Op("SetStatus_SkipAnimationButton", &HUDListner::SetStatus_SkipAnimationButton);
    c.Op("Set_CarControls", &HUDListner::Set_CarControls);
    c.Op("SetTime", &HUDListner::SetTime);
    c.Op("SetLives", &HUDListner::SetLives);
    c.Op("SetTotalLives", &HUDListner::SetTotalLives);
    c.Op("StartTimer_Status", &HUDListner::StartTimer_Status);
    c.Op("ShowTutorial", &HUDListner::ShowTutorial);
    c.Op("ShowBanner", &HUDListner::ShowBanner);
    c.Op("KeyboardControls", &HUDListner::KeyboardControls);
    c.Op("Temp", &HUDListner::Temp);
    c.Op("UpdateTxts", &HUDListner::UpdateTxts);
    c.Op("CR_TimeHandling", &HUDListner::CR_TimeHandling);
}

void HUDListner::Reflect(sr::Reflector& r) {
    r("pauseBtn", pauseBtn);
    r("skipStartCinematicBtn", skipStartCinematicBtn);
    r("carControlsPanel", carControlsPanel);
    r("cinematicEffect", cinematicEffect);
    r("checkPointImage", checkPointImage);
    r("CoinEffectImage", CoinEffectImage);
    r("wrong_way", wrong_way);
    r("chaseCamera", chaseCamera);
    r("LeftPressTutorial", LeftPressTutorial);
    r("NextCarButton", NextCarButton);
    r("RetryBtn", RetryBtn);
    r("scoreTxt", scoreTxt);
    r("Loading", Loading);
    r("speedVal", speedVal);
    r("timeTxt", timeTxt);
    r("livesTxt", livesTxt);
    r("totalLivesTxt", totalLivesTxt);
    r("nosImg", nosImg);
    r("tutorialPanel", tutorialPanel);
    r("LeftBtn", LeftBtn);
    r("RightBtn", RightBtn);
    r("time", time);
}

// ------------------------------------------------------------------ lifecycle

void HUDListner::Awake() {
    Toolbox::Set_HUD(this);
    skipped = false; // a skip belongs to the scene it was pressed in
    Set_CarControls(false);
    Invoke("Temp", 3.f);
    // The tuning panel's component, when the HUD object carries one.
    for (const auto& comp : gameObject().components()) {
        if (comp->GetClass().name == "CarSettingsDebugger") debugger.Reset(comp.get());
    }
}

void HUDListner::Start() {
    // Free mode is the mode selection's locked entry: nothing turns it on, so
    // the next-car button stays hidden.
    SetShown(NextCarButton, false);
    UpdateTxts();
    // The countdown rig is a prefab of its own beside the HUD: a scene file
    // that does not name it as the controller's countdown display gets it here.
    if (GameplayController* gc = GameplayLink::Controller(); gc && !gc->countdownTimer) {
        if (sr::Component* cd = GameplayLink::FindComponentByClass("CountdownHandler")) {
            gc->countdownTimer = &cd->gameObject();
        }
    }
    // The tutorial shows in the drive: its texts get their room now.
    if (TutorialListner* t = LevelTutorial()) t->MakeRoomForTexts();
    if (sr::GameObject* panel = tutorialPanel.Get()) {
        if (auto* t = panel->GetComponent<TutorialListner>()) t->MakeRoomForTexts();
    }
}

void HUDListner::OnEnable() {
    Super::OnEnable(); // the flow manager's list of shown screens
    const int lives = GameplayLink::Lives();
    if (lives != GameplayLink::kUnknown) SetLives(lives);
    // The first three levels teach the start; later ones may skip it, but only
    // while the start show is still on (a HUD shown again after a revive must
    // not offer to jump back to the start line).
    const int level = CurrentLevel();
    if ((level < 0 || level > 2) && !controlsGiven_) SetStatus_SkipAnimationButton(true);
}

void HUDListner::OnDisable() {
    Super::OnDisable();
    gasInput = brakeInput = handbrakeInput = steerInput = nosInput = 0.f;
    // The buttons under a hidden HUD lose their presses without a release.
    gasPressed = nosPressed = false;
    keys_.Reset();
    PushInputs();
    StartTimer_Status(false);
    if (pauseRunning_) {
        pauseRunning_ = false;
        SetShown(Loading, false);
    }
}

void HUDListner::Update() {
    sr::CarController* car = GameplayLink::SpawnedCar();
    if (car) nosValue = car->nitrous;
    const float kmh = car ? car->speed : 0.f; // VehicleSpeed(), with the car already found
    if (sr::Text* t = speedVal.Get()) t->SetText(std::to_string(int(std::lround(kmh))));
    if (sr::Image* img = nosImg.Get()) img->SetFillAmount(nosValue / 100.f);
    UpdateTxts();

    // Pull the camera back while boosting and ease it in again afterwards.
    if (sr::ChaseCamera* cam = ChaseCam()) {
        const float dt = sr::Time::deltaTime();
        if (nosInput == 1.f) {
            if (GaugeFill() <= 0.05f) OnRelease_NOS();
            else if (cam->TPSDistance <= kFarDistance) cam->TPSDistance += kPullSpeed * dt;
        } else if (nosInput == 0.f) {
            if (cam->TPSDistance >= kNearDistance) cam->TPSDistance += -kPushSpeed * dt;
        }
    }

    // Keys and pads drive the same buttons, while there are buttons to drive.
    sr::GameObject* panel = carControlsPanel.Get();
    if (panel && panel->activeInHierarchy()) {
        KeyboardControls();
    } else {
        keys_.Reset();
    }
    // Values other code wrote straight into the statics (the start show's
    // roll) reach the car too; an unchanged block is left to whoever else
    // drives the car (the autoplay's autopilot writes the same block).
    PushChangedInputs();
}

// ------------------------------------------------------------------ inputs

namespace {

// What the HUD last wrote into the shared input block.
sr::CarInput& LastPushed() {
    static sr::CarInput last;
    return last;
}

sr::CarInput CurrentInputs() {
    sr::CarInput in;
    in.gas = HUDListner::gasInput;
    in.brake = HUDListner::brakeInput;
    in.handbrake = HUDListner::handbrakeInput;
    in.steer = HUDListner::steerInput;
    in.boost = HUDListner::nosInput;
    return in;
}

bool SameInputs(const sr::CarInput& a, const sr::CarInput& b) {
    return a.gas == b.gas && a.brake == b.brake && a.handbrake == b.handbrake && a.steer == b.steer &&
           a.boost == b.boost;
}

} // namespace

void HUDListner::PushInputs() {
    LastPushed() = CurrentInputs();
    sr::CarController::sharedInput = LastPushed();
}

void HUDListner::PushChangedInputs() {
    if (!SameInputs(CurrentInputs(), LastPushed())) PushInputs();
}

void HUDListner::KeyboardControls() { keys_.Poll(*this); }

void HUDListner::OnPress_Gas() {
    gasPressed = true;
    gasInput = 1.f;
    if (SoundsManager* s = Sounds()) s->HudAccelHandingStatus(true);
    PushInputs();
}

void HUDListner::OnRelease_Gas() {
    gasPressed = false;
    gasInput = 0.f;
    if (SoundsManager* s = Sounds()) s->HudAccelHandingStatus(false);
    PushInputs();
}

void HUDListner::OnPress_Brake() {
    brakeInput = 1.f;
    SetVehicleDrag(kBrakeDrag);
    if (VehicleTriggerHandler* t = vth.Get()) t->OnLight();
    PushInputs();
}

void HUDListner::OnRelease_Brake() {
    brakeInput = 0.f;
    SetVehicleDrag(kFreeDrag);
    if (VehicleTriggerHandler* t = vth.Get()) t->OffLight();
    PushInputs();
}

void HUDListner::OnPress_Handbrake() {
    handbrakeInput = 10.f;
    SetVehicleDrag(kHandbrakeDrag);
    PushInputs();
}

void HUDListner::OnRelease_Handbrake() {
    handbrakeInput = 0.f;
    SetVehicleDrag(kFreeDrag);
    PushInputs();
}

void HUDListner::OnPress_LeftSteer() {
    // A new press overrides the counter-steer pulse of the last release.
    CancelInvoke("steerInputDelay");
    starttime = sr::Time::time();
    steerSide_ = -1;
    steerInput = -1.f;
    PushInputs();
}

void HUDListner::OnPress_RightSteer() {
    CancelInvoke("steerInputDelay");
    starttime = sr::Time::time();
    steerSide_ = 1;
    steerInput = 1.f;
    PushInputs();
}

// Letting go of a side that is no longer the one steering (the other side was
// pressed since) leaves the newer press alone.
void HUDListner::OnRelease_SteerL() {
    if (steerSide_ == 1) return;
    ReleaseSteer(1.f);
}
void HUDListner::OnRelease_SteerR() {
    if (steerSide_ == -1) return;
    ReleaseSteer(-1.f);
}

// A tap (up to 0.1 s) still turns a little: the wheel stays turned until 0.1 s
// after the press, then centres. A longer press ends with a 0.1 s steer the
// other way (0.6 after a short press, full after a long one) that straightens
// the car. The car turns its wheel in and back over a short ramp, so a tap is
// a nudge and a release a smooth return.
void HUDListner::ReleaseSteer(float sign) {
    const float held = sr::Time::time() - starttime;
    timer = held;
    steerSide_ = 0;
    if (held >= 0.f && held <= kSteerTap) {
        Invoke("steerInputDelay", kSteerTap - held);
        return;
    }
    steerInput = (held > 0.1f && held <= 0.2f) ? 0.6f * sign : sign;
    PushInputs();
    Invoke("steerInputDelay", 0.1f);
}

void HUDListner::steerInputDelay() {
    steerInput = 0.f;
    PushInputs();
}

void HUDListner::OnPress_NOS() {
    if (VehicleSpeed() < 1.f || GaugeFill() <= 0.1f) return;
    nosInput = 1.f;
    if (!gasPressed) gasInput = 1.f;
    nosPressed = true;
    if (VehicleTriggerHandler* t = vth.Get()) t->NosOn();
    if (SoundsManager* s = Sounds()) {
        if (GameplayLink::LevelComplete()) s->Stop_PlayingSound();
        else s->PlaySound(s->Start_Race_Sound);
    }
    if (sr::GameObject* wind = GameplayLink::WindEffect()) wind->SetActive(true);
    if (SoundsManager* s = Sounds()) s->HudAccelHandingStatus(nosPressed);
    PushInputs();
}

void HUDListner::OnRelease_NOS() {
    nosInput = 0.f;
    if (!gasPressed) gasInput = 0.f;
    nosPressed = false;
    if (VehicleTriggerHandler* t = vth.Get()) t->NosOff();
    if (sr::GameObject* wind = GameplayLink::WindEffect()) wind->SetActive(false);
    if (SoundsManager* s = Sounds()) {
        s->HudAccelHandingStatus(false);
        s->Stop_PlayingSound();
    }
    PushInputs();
}

// ------------------------------------------------------------------ buttons

void HUDListner::OnPress_Pause() {
    PlayClick();
    if (StartCoroutine(CR_PauseSequence())) pauseRunning_ = true;
}

sr::Routine HUDListner::CR_PauseSequence() {
    SetShown(Loading, true);
    co_await sr::WaitForSeconds{0.5f};
    AdsManagerWrapper::Instance().ShowInterstitial();
    co_await sr::WaitForSeconds{0.5f};
    SetShown(Loading, false);
    pauseRunning_ = false;
    // Logs its missing-resource line and goes on while there is no pause screen.
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Pause();
}

void HUDListner::OnPress_Camera() {
    PlayClick();
    if (sr::ChaseCamera* cam = ChaseCam()) cam->ChangeCamera();
}

void HUDListner::OnPress_Retry() {
    if (GameplayLink::Lives() == 0) return;
    PlayClick();
    Analytics::LogEvent("Gameplay_Retry");
    if (GameplayController* gc = GameplayLink::Controller()) gc->RevivePlayer_GamePlay();
}

void HUDListner::OnPress_SkipStartAnimation() {
    PlayClick();
    Analytics::LogEvent("Skip");
    skipped = true;
    ShowChaseCamera(false);
    sr::GameObject* vehicle = GameplayLink::SpawnedVehicle();
    if (sr::GameObject* start = sr::GameObject::Find("CarSpawnPoint"); start && vehicle) {
        vehicle->transform().SetParent(&start->transform());
        vehicle->transform().SetPosition(start->transform().position());
        vehicle->transform().SetRotation(start->transform().rotation());
        // Standing on the line, not still rolling with the show's speed.
        if (auto* rb = vehicle->GetComponent<sr::Rigidbody>()) {
            rb->SetVelocity(sr::Vec3(0.f));
            rb->SetAngularVelocity(sr::Vec3(0.f));
        }
    }
    ShowChaseCamera(true);
    if (SoundsManager* s = Sounds()) s->Stop_PlayingSound();
    gasInput = 0.f;
    PushInputs();
    Set_CarControls(true);
    // The show's own cameras stop filming (a show of this game's own kind
    // also jumps to its countdown).
    if (auto* show = static_cast<StartAnimationHandler*>(GameplayLink::FindComponentByClass("StartAnimationHandler"))) {
        show->OnShowSkipped();
    }
}

void HUDListner::CP() {
    const GameConfig& cfg = GameConfig::Get();
    const std::string link = cfg.promotions.empty() ? cfg.moreGamesLink : cfg.promotions.front().link;
    sr::Application::OpenURL(link);
}

// ------------------------------------------------------------------ the scene's calls

void HUDListner::SetStatus_SkipAnimationButton(bool _val) {
    if (sr::Button* b = skipStartCinematicBtn.Get()) b->gameObject().SetActive(_val);
}

void HUDListner::Set_CarControls(bool _val) {
    if (_val) {
        // The driving buttons mean the start show is over: nothing left to skip.
        controlsGiven_ = true;
        SetStatus_SkipAnimationButton(false);
    }
    SetShown(carControlsPanel, _val);
    SetShown(cinematicEffect, !_val);
}

void HUDListner::SetTime(int _val) {
    time = _val;
    if (sr::Text* t = timeTxt.Get()) t->SetText(FormatTime(time));
}

void HUDListner::SetLives(int _val) {
    if (sr::Text* t = livesTxt.Get()) t->SetText(std::to_string(_val));
}

void HUDListner::SetTotalLives(int _val) {
    if (sr::Text* t = totalLivesTxt.Get()) t->SetText(std::to_string(_val));
}

void HUDListner::StartTimer_Status(bool _val) {
    // One countdown at a time: a second start (the tutorial and the
    // out-of-time screen may both ask) restarts it rather than doubling it.
    StopCoroutine("CR_TimeHandling");
    timerRunning_ = false;
    if (_val && StartCoroutine("CR_TimeHandling")) timerRunning_ = true;
}

sr::Routine HUDListner::CR_TimeHandling() {
    for (;;) {
        co_await sr::WaitForSeconds{1.f};
        // Paused, in slow motion or in a turn hint no second is taken off.
        if (sr::Time::timeScale() != 1.f) continue;
        time -= 1;
        if (sr::Text* t = timeTxt.Get()) t->SetText(FormatTime(time));
        if (time <= 0) {
            timerRunning_ = false;
            if (GameplayController* gc = GameplayLink::Controller()) gc->LevelFailHandling();
            co_return;
        }
    }
}

void HUDListner::ShowTutorial() {
    // The level's own tutorial panel, when its template has one, is the one to
    // show; the HUD's panel stands in for levels without.
    if (TutorialListner* levelTutorial = LevelTutorial()) tutorialPanel = &levelTutorial->gameObject();
    SetShown(tutorialPanel, true);
}

TutorialListner* HUDListner::LevelTutorial() const {
    for (const auto& root : sr::Engine::Get().ActiveScene().roots()) {
        if (root.get() == &gameObject() || root->IsDestroying()) continue;
        if (auto* t = root->GetComponentInChildren<TutorialListner>(true)) return t;
    }
    return nullptr;
}

void HUDListner::Temp() {
    sr::Log::Info("Getting Reference of VehicleTriggerHandler for NOS.");
    vth.Reset(GameplayLink::TriggerHandler());
}

void HUDListner::UpdateTxts() {
    sr::Text* t = scoreTxt.Get();
    DB* db = Toolbox::DB();
    if (t && db) t->SetText(std::to_string(db->Prefs().goldCoins));
}

std::string HUDListner::FormatTime(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds - minutes * 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, rest);
    return buf;
}

// ------------------------------------------------------------------ helpers

void HUDListner::SetVehicleDrag(float drag) {
    sr::GameObject* v = GameplayLink::SpawnedVehicle();
    if (!v) return;
    if (auto* rb = v->GetComponent<sr::Rigidbody>()) rb->SetDrag(drag);
}

void HUDListner::ShowChaseCamera(bool shown) {
    if (GameplayController* gc = GameplayLink::Controller()) gc->CameraController_Status(shown);
    else if (sr::ChaseCamera* cam = ChaseCam()) cam->gameObject().SetActive(shown);
}

sr::ChaseCamera* HUDListner::ChaseCam() {
    if (!chaseCamera) chaseCamera.Reset(GameplayLink::ChaseCam());
    return chaseCamera.Get();
}

float HUDListner::GaugeFill() const {
    if (const sr::Image* img = nosImg.Get()) return img->fillAmount;
    return nosValue / 100.f;
}

float HUDListner::VehicleSpeed() const {
    const sr::CarController* car = GameplayLink::SpawnedCar();
    return car ? car->speed : 0.f;
}
