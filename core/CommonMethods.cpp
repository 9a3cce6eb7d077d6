/*
 * Runs delayed call lists and carries out the named operations that scene data can trigger. Start
 * launches a coroutine that waits and then invokes OnStart, while the operations act on the
 * component's own object or reach the managers through Toolbox. The level-start operations also
 * share static state in HUDListner: the skipped flag and the throttle value.
 */
#include "core/CommonMethods.hpp"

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

void LeanMethods::Describe(sr::ClassBuilder<LeanMethods>& c) {
    c.Op("RunOnStart", &LeanMethods::RunOnStart);
    c.Op("LoadLevelWithLoading", &LeanMethods::LoadLevelWithLoading);
    c.Op("LoadLevelWithoutLoading", &LeanMethods::LoadLevelWithoutLoading);
}

void LeanMethods::Reflect(sr::Reflector& r) {
    r("runAfterTime", runAfterTime);
    r("OnStart", OnStart.calls);
}

// A routine, not a timed call: it stops when the object is hidden or removed,
// and then the calls never run.
void LeanMethods::Start() { StartCoroutine(CR_RunOnStart()); }

sr::Routine LeanMethods::CR_RunOnStart() {
    co_await sr::WaitForSeconds{runAfterTime};
    RunOnStart();
}

// Called by name, this fires the list at once and does not cancel a wait still running, so the
// list can run twice.
void LeanMethods::RunOnStart() { OnStart.Invoke(*this); }

void LeanMethods::LoadLevelWithLoading(int _index) { Toolbox::GameManager()->LoadLevel(_index, true); }
void LeanMethods::LoadLevelWithoutLoading(int _index) { Toolbox::GameManager()->LoadLevel(_index, false); }

void CommonMethods::Describe(sr::ClassBuilder<CommonMethods>& c) {
    c.Op("InstantiateFromResources", &CommonMethods::InstantiateFromResources);
    c.Op("DestroyCurrentObject", &CommonMethods::DestroyCurrentObject);
    c.Op("DestroyYouFail", &CommonMethods::DestroyYouFail);
    c.Op("Blink", &CommonMethods::Blink);
    c.Op("MuteAudioSource_IfDefaultIsMute", &CommonMethods::MuteAudioSource_IfDefaultIsMute);
    c.Op("ExtrFunction_AssignCameraCinematic", &CommonMethods::ExtrFunction_AssignCameraCinematic);
    c.Op("ExtraFunction_GasForCarStartAnimation", &CommonMethods::ExtraFunction_GasForCarStartAnimation);
    c.Op("HUDBUTTONSTATUS_SkipStartAnimation", &CommonMethods::HUDBUTTONSTATUS_SkipStartAnimation);
    c.Op("EnableLevelStartAnimation", &CommonMethods::EnableLevelStartAnimation);
}

// Clears the skip flag before the wait begins, so a skip left from an earlier level start can't
// make ExtraFunction_GasForCarStartAnimation return early. The flag is static: any CommonMethods
// that starts resets it, whatever calls it holds.
void CommonMethods::Start() {
    HUDListner::skipped = false;
    LeanMethods::Start();
}

void CommonMethods::InstantiateFromResources(std::string _path) { sr::Instantiate(_path); }

void CommonMethods::DestroyCurrentObject() { sr::Destroy(&gameObject()); }

void CommonMethods::DestroyYouFail() {
    Toolbox::GameManager()->InstantiateUI_LevelFail();
    sr::Destroy(&gameObject());
}

void CommonMethods::Blink() { Toolbox::GameManager()->InstantiateUI_Blink(); }

void CommonMethods::MuteAudioSource_IfDefaultIsMute() {
    // Only a stored volume of zero or less mutes. With sound on, the source keeps its own volume,
    // so this never turns one back up.
    if (Toolbox::DB()->Prefs().soundVolume > 0.f) return;
    if (auto* source = gameObject().GetComponent<sr::AudioSource>()) source->SetVolume(0.f);
}

void CommonMethods::ExtrFunction_AssignCameraCinematic(sr::GameObject* _obj) {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->StartCinematicCamera(sr::Handle<sr::GameObject>(_obj));
}

void CommonMethods::ExtraFunction_GasForCarStartAnimation() {
    // After a skip the throttle stays untouched and the car keeps its parent.
    if (HUDListner::skipped) return;
    if (HUDListner* hud = Toolbox::HUDListner()) hud->SetStatus_SkipAnimationButton(false);
    // Set even when there is no HUD or car, and it holds 0.4 until something else writes it.
    HUDListner::gasInput = 0.4f;
    GameplayController* gc = Toolbox::GameplayController();
    // Once detached, the car no longer follows the motion of the object it hung from.
    if (sr::GameObject* car = gc ? gc->SpawnedVehicle().Get() : nullptr) car->transform().SetParent(nullptr);
}

void CommonMethods::EnableLevelStartAnimation() {
    GameplayController* gc = Toolbox::GameplayController();
    sr::GameObject* point = gc ? gc->VehicleSpawnPoint().Get() : nullptr;
    if (!point) return;
    // The search starts at the vehicle's spawn point, not at this object.
    if (auto* animator = point->GetComponentInParent<sr::Animator>()) animator->SetEnabled(true);
}
