/*
 * Runs a configured list of calls once after a delay and offers named operations for such calls to
 * use. Start marks the wait as pending and schedules RunOnStart; OnDisable cancels it while it is
 * pending. Most operations pass their work to the game manager, the gameplay controller or the
 * HUD, and skip that work where the one they need does not exist.
 */
#include "menus/CommonMethods.hpp"

#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/tween/Animator.hpp"

SR_DEFINE_CLASS(LeanMethods)
SR_DEFINE_CLASS(CommonMethods)

// ---------------------------------------------------------------- lean

void LeanMethods::Describe(sr::ClassBuilder<LeanMethods>& c) {
    c.Op("RunOnStart", &LeanMethods::RunOnStart);
    c.Op("LoadLevelWithLoading", &LeanMethods::LoadLevelWithLoading);
    c.Op("LoadLevelWithoutLoading", &LeanMethods::LoadLevelWithoutLoading);
}

void LeanMethods::Reflect(sr::Reflector& r) {
    r("runAfterTime", runAfterTime);
    r("OnStart", OnStart.calls);
}

void LeanMethods::Start() {
    pending_ = true;
    Invoke("RunOnStart", runAfterTime);
}

void LeanMethods::OnDisable() {
    // Hidden before the wait is over: the calls never run.
    if (pending_) CancelInvoke("RunOnStart");
    pending_ = false;
}

void LeanMethods::RunOnStart() {
    // Cleared before the calls, because one of them may hide or destroy this object, and OnDisable
    // should then find nothing to cancel.
    pending_ = false;
    OnStart.Invoke(*this);
}

void LeanMethods::LoadLevelWithLoading(int _index) {
    if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, true);
}

void LeanMethods::LoadLevelWithoutLoading(int _index) {
    if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, false);
}

// ---------------------------------------------------------------- common

void CommonMethods::Describe(sr::ClassBuilder<CommonMethods>& c) {
    c.Op("InstantiateFromResources", &CommonMethods::InstantiateFromResources);
    c.Op("DestroyCurrentObject", &CommonMethods::DestroyCurrentObject);
    c.Op("DestroyYouFail", &CommonMethods::DestroyYouFail);
    c.Op("Blink", &CommonMethods::Blink);
    c.Op("MuteAudioSource_IfDefaultIsMute", &CommonMethods::MuteAudioSource_IfDefaultIsMute);
    c.Op("ExtrFunction_AssignCameraCinematic", &CommonMethods::ExtrFunction_AssignCameraCinematic);
    c.Op("ExtraFunction_GasForCarStartAnimation", &CommonMethods::ExtraFunction_GasForCarStartAnimation);
    // Its body is empty, but the name stays registered so that calls to it by name still find an
    // operation.
    c.Op("HUDBUTTONSTATUS_SkipStartAnimation", &CommonMethods::HUDBUTTONSTATUS_SkipStartAnimation);
    c.Op("EnableLevelStartAnimation", &CommonMethods::EnableLevelStartAnimation);
}

void CommonMethods::Start() {
    // The flag is static, so the start of any CommonMethods component clears it for all. It is
    // cleared ahead of the calls that may read it.
    HUDListner::skipped = false;
    LeanMethods::Start();
}

void CommonMethods::InstantiateFromResources(const std::string& _path) { sr::Instantiate(_path); }

void CommonMethods::DestroyCurrentObject() { sr::Destroy(&gameObject()); }

void CommonMethods::DestroyYouFail() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_LevelFail();
    sr::Destroy(&gameObject());
}

void CommonMethods::Blink() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Blink();
}

void CommonMethods::MuteAudioSource_IfDefaultIsMute() {
    // A stored volume above 0 leaves the source as it is, and so does a missing record. At 0 the
    // source is silenced; nothing here turns it up again.
    if (!Toolbox::DB() || Toolbox::DB()->Prefs().soundVolume > 0.f) return;
    if (auto* source = gameObject().GetComponent<sr::AudioSource>()) source->SetVolume(0.f);
}

void CommonMethods::ExtrFunction_AssignCameraCinematic(sr::GameObject* _obj) {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->StartCinematicCamera(sr::Handle<sr::GameObject>(_obj));
}

void CommonMethods::ExtraFunction_GasForCarStartAnimation() {
    // After a skipped start show the gas, the skip button and the vehicle's parent are left alone.
    if (HUDListner::skipped) return;
    if (HUDListner* hud = Toolbox::HUDListner()) hud->SetStatus_SkipAnimationButton(false);
    HUDListner::gasInput = 0.4f;
    if (GameplayController* gc = Toolbox::GameplayController()) {
        if (sr::GameObject* v = gc->SpawnedVehicle().Get()) v->transform().SetParent(nullptr, true);
    }
}

void CommonMethods::EnableLevelStartAnimation() {
    GameplayController* gc = Toolbox::GameplayController();
    sr::GameObject* point = gc ? gc->VehicleSpawnPoint().Get() : nullptr;
    // Climbs from the spawn point towards the root and enables the nearest animator; those farther
    // up stay as they are. Without a controller or a point the loop does not run.
    for (sr::GameObject* o = point; o; o = o->parent()) {
        if (auto* a = o->GetComponent<sr::Animator>()) {
            a->SetEnabled(true);
            return;
        }
    }
}
