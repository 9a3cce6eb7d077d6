/*
 * Turns the physics trigger events of a vehicle into game effects, chosen by the tag of the zone.
 * An entry first passes the repeat guard, then HandleEntry runs the branch that matches; stay and
 * exit events skip the guard. Effects with a duration finish later through routines and a delayed
 * call, so a car that is put back needs ClearZoneEffects to undo what is still in force. Managers
 * are looked up at the time of use and tested for null, so a missing one drops just its own part
 * of an effect.
 */
#include "gameplay/VehicleTriggerHandler.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Random.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/tween/Animator.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

SR_DEFINE_CLASS(VehicleTriggerHandler)

namespace {

constexpr float kGuardSeconds = 1.f;
constexpr float kCinematicSeconds = 1.4f;
constexpr float kTurnHintTimeScale = 0.1f;

// Adds the time of one zone event to VehicleTriggerHandler::handlingSeconds.
class HandlingTimer {
public:
    HandlingTimer() : start_(std::chrono::steady_clock::now()) {}
    ~HandlingTimer() {
        // Adding in the destructor counts the early return of OnTriggerEnter as well. What the
        // routines do after their waits is not counted.
        VehicleTriggerHandler::handlingSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Takes a pointer to member instead of a clip, so the clip is read from the manager after the null
// test. ShowHud does the same with the HUD's fields.
void Play(const SoundsManager::Clip SoundsManager::*clip) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->*clip);
}

void Show(sr::GameObject* object, bool show) {
    if (object) object->SetActive(show);
}

HUDListner* Hud() { return Toolbox::HUDListner(); }

// One of the HUD's banners or buttons (a field of the HUD), when there is a HUD.
void ShowHud(sr::Handle<sr::GameObject> HUDListner::*part, bool show) {
    if (HUDListner* hud = Hud()) Show((hud->*part).Get(), show);
}

void AddCoins(int amount) {
    if (DB* db = Toolbox::DB()) db->Prefs().AddGoldCoins(amount);
}

void DisableBox(sr::GameObject& zone) {
    if (auto* box = zone.GetComponent<sr::BoxCollider>()) box->SetEnabled(false);
}

sr::ChaseCamera* ChaseCam() {
    GameplayController* gc = Toolbox::GameplayController();
    return gc ? gc->cameraController.Get() : nullptr;
}

} // namespace

void VehicleTriggerHandler::Reflect(sr::Reflector& r) {
    r("NosParticales", NosParticales);
    r("flipCar", flipCar);
    r("realCar", realCar);
    r("mat", mat);
    r("speedTxt", speedTxt);
}

void VehicleTriggerHandler::Describe(sr::ClassBuilder<VehicleTriggerHandler>& c) {
    // The strings "realCarOn", "FlipCar" and "FlipCarVertical" given to Invoke and Flip below are
    // names from this list, so a rename has to change both places.
    c.Op("NosOn", &VehicleTriggerHandler::NosOn);
    c.Op("NosOff", &VehicleTriggerHandler::NosOff);
    c.Op("OnLight", &VehicleTriggerHandler::OnLight);
    c.Op("OffLight", &VehicleTriggerHandler::OffLight);
    c.Op("realCarOn", &VehicleTriggerHandler::realCarOn);
    c.Op("FlipCar", &VehicleTriggerHandler::FlipCar);
    c.Op("FlipCarVertical", &VehicleTriggerHandler::FlipCarVertical);
    c.Op("Check_Point", &VehicleTriggerHandler::Check_Point);
    c.Op("CR_ResetTrigger", &VehicleTriggerHandler::CR_ResetTrigger);
}

// A material from the file wins. Otherwise the first brake light found supplies it and the later
// ones are switched to the same one.
void VehicleTriggerHandler::Awake() {
    if (mat || !realCar) return;
    // One material for every brake light of the body, so one switch lights them all.
    for (auto* renderer : realCar->GetComponentsInChildren<sr::MeshRenderer>(true)) {
        // rfind with position 0 tests for a prefix: "BrakeLightLeft" passes, "RearBrakeLight" does
        // not.
        if (renderer->gameObject().name.rfind("BrakeLight", 0) != 0) continue;
        // A clone, because the emission colour changes at run time and other objects may share the
        // original.
        if (!mat) mat = renderer->material ? renderer->material->Clone() : sr::Material::Make(sr::Color(1.f));
        renderer->material = mat;
    }
}

sr::Rigidbody* VehicleTriggerHandler::Body() const { return gameObject().GetComponent<sr::Rigidbody>(); }

// Null when the vehicle has no holder or too few children: a holder with two children has both
// flip models but no alignment model, whose index is 4.
sr::GameObject* VehicleTriggerHandler::FlipModel(int index) const {
    sr::GameObject* holder = flipCar.Get();
    if (!holder || index >= holder->transform().childCount()) return nullptr;
    return &holder->transform().GetChild(index)->gameObject();
}

// ---------------------------------------------------------------- every frame

void VehicleTriggerHandler::Update() {
    if (!speedTxt) return;
    // sharedSpeed is static, so the text shows that one value whichever vehicle carries it. lround
    // rounds halves away from zero: 0.4 gives 0 and hides the text, 0.5 gives 1 and shows it.
    const long speed = std::lround(sr::CarController::sharedSpeed);
    if (speed > 0) {
        speedTxt->gameObject().SetActive(true);
        speedTxt->text = std::to_string(speed);
    } else {
        speedTxt->gameObject().SetActive(false);
    }
}

// ---------------------------------------------------------------- zone entries

void VehicleTriggerHandler::OnTriggerEnter(sr::Collider& other) {
    const HandlingTimer timer;
    // Zone A entered again 0.4 s after it acted is ignored, but A, then B, then A within that
    // second all act, since just the latest zone is remembered.
    if (triggered && lastCollider.Is(&other)) return;
    lastCollider = &other;
    HandleEntry(other);
    triggered = true;
    StartCoroutine(CR_ResetTrigger());
}

void VehicleTriggerHandler::HideSpeedAndWind() {
    if (speedTxt) speedTxt->gameObject().SetActive(false);
    if (GameplayController* gc = Toolbox::GameplayController()) Show(gc->WindEffect.Get(), false);
}

void VehicleTriggerHandler::HandleEntry(sr::Collider& zoneCollider) {
    sr::GameObject& zone = zoneCollider.gameObject();
    const std::string& tag = zone.tag;
    GameplayController* gc = Toolbox::GameplayController();
    sr::Rigidbody* body = Body();

    if (tag == "LevelComplete") {
        if (gc) gc->LevelCompleteHandling();
        HideSpeedAndWind();
    } else if (tag == "LevelFail") {
        if (gc) gc->LevelFailHandling();
        HideSpeedAndWind();
    } else if (tag == "AlignmentX") {
        // Which way the car leans picks the sign: it is turned the short way
        // onto the zone's slope.
        const float zoneAngle = zone.transform().eulerAngles().x;
        // With a zone pitch of 20 the target is 20 when the rotation's x is zero or negative, and
        // -20 when it is positive.
        AlignmentTurn(transform().rotation().x <= 0.f ? zoneAngle : -zoneAngle);
    } else if (tag == "AlignmentXDown") {
        AlignmentTurn(15.f);
    } else if (tag == "CinematicCameraSwitch") {
        if (GameManager* gm = Toolbox::GameManager()) gm->Log("CINEMATIC EFFECT");
        if (sr::ChaseCamera* chase = ChaseCam()) chase->CinematicStatus(true, kCinematicSeconds);
        if (SoundsManager* s = Toolbox::Soundmanager(); s && !s->AppSounds.empty()) {
            s->PlaySound(s->AppSounds[size_t(sr::Random::Range(0, int(s->AppSounds.size())))]);
        }
    } else if (tag == "CarStop") {
        // Outside modes 1 to 3 the zone has no effect and stays in place. Inside them the whole
        // object is switched off, so it is used up.
        if (Constantss::ModeNo >= 1 && Constantss::ModeNo <= 3) {
            if (gc) gc->Checkpoint(&zone);
            zone.SetActive(false);
        }
    } else if (tag == "Checkpoint") {
        Play(&SoundsManager::CheckPoint);
        ShowHud(&HUDListner::checkPointImage, true);
        if (gc) gc->Checkpoint(&zone);
        // Just the box goes off: the checkpoint cannot register twice, while its object stays
        // active.
        DisableBox(zone);
        ShowHud(&HUDListner::RetryBtn, true);
        StartCoroutine(Check_Point());
    } else if (tag == "Coin") {
        Play(&SoundsManager::singleCoinsSound);
        AddCoins(10);
        // Removing the zone is what makes the coin pay once; the guard alone would hold for a
        // second.
        sr::Destroy(&zone);
        if (gc) gc->ShowCoinEffect();
    } else if (tag == "GameCoins") {
        Play(&SoundsManager::singleCoinsSound);
        ShowHud(&HUDListner::CoinEffectImage, true);
        if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_CoinEffect();
        AddCoins(5);
        sr::Destroy(&zone);
    } else if (tag == "card1" || tag == "card2" || tag == "card3") {
        // "card2" gives "2" and so the object "PlayingCardAnimation2".
        const std::string name = "PlayingCardAnimation" + tag.substr(4);
        if (sr::GameObject* card = sr::GameObject::Find(name)) {
            if (auto* animator = card->GetComponent<sr::Animator>()) animator->SetEnabled(true);
        }
        sr::Destroy(&zone);
    } else if (tag == "RampIn") {
        // Riding works by parenting: the car becomes a sibling of the zone and follows their
        // common parent until a "RampOut" exit or ClearZoneEffects.
        transform().SetParent(zone.transform().parent(), true);
        riding_ = true;
    } else if (tag == "Boost") {
        sr::Log::Info("Boost");
        if (HUDListner* hud = Hud()) hud->OnPress_NOS();
    } else if (tag == "FreeModeBoost") {
        sr::Log::Info("Boost");
        if (HUDListner* hud = Hud()) hud->OnPress_NOS();
        // Holds the heading during the boost; the exit from the zone releases it.
        if (body) body->SetConstraints(sr::RigidbodyConstraints::FreezeRotationY);
    } else if (tag == "FreezePositionZ") {
        // Despite its tag, this zone locks the rotation about Z.
        sr::Log::Info("FreezeRotitionZ");
        if (body) body->SetConstraints(sr::RigidbodyConstraints::FreezeRotationZ);
    } else if (tag == "FreezeRotationY") {
        sr::Log::Info("FreezeRotitionY");
        if (body) body->SetConstraints(sr::RigidbodyConstraints::FreezeRotationY);
    } else if (tag == "UnFreeze") {
        // Despite its tag, this zone ends the slow-motion view and leaves the rotation locks
        // alone; "UnFreezeAll" releases those.
        if (sr::ChaseCamera* chase = ChaseCam()) chase->CinematicStatus(false, kCinematicSeconds);
    } else if (tag == "UnFreezeAll") {
        sr::Log::Info("UnFreezeAll");
        if (body) body->SetConstraints(sr::RigidbodyConstraints::None);
    } else if (tag == "Block") {
        DisableBox(zone);
        if (zone.transform().childCount() > 0) zone.transform().GetChild(0)->gameObject().SetActive(true);
    } else if (tag == "Flip") {
        Flip(kRollFlipModel, "FlipCar");
    } else if (tag == "FlipVertical") {
        Flip(kVerticalFlipModel, "FlipCarVertical");
    } else if (tag == "TurnLeftPointer") {
        if (HUDListner* hud = Hud()) hud->OnPress_Brake();
        // At 0.1 game time runs ten times slower, so the one-second guard on this zone lasts ten
        // real seconds while the scale holds.
        sr::Time::SetTimeScale(kTurnHintTimeScale);
        ShowHud(&HUDListner::LeftPressTutorial, true);
    }
    // "CameraChangeOn", "CameraChangeOff", "BoostPointer" and untagged zones: no effect.
}

sr::Routine VehicleTriggerHandler::CR_ResetTrigger() {
    co_await sr::WaitForSeconds{kGuardSeconds};
    triggered = false;
}

// ---------------------------------------------------------------- stay and exit

void VehicleTriggerHandler::OnTriggerStay(sr::Collider& other) {
    const HandlingTimer timer;
    const std::string& tag = other.gameObject().tag;
    GameplayController* gc = Toolbox::GameplayController();
    // The forces below act on the body the gameplay controller spawned, the lock on this vehicle's
    // own body. Without a controller the lock still applies.
    sr::Rigidbody* spawned = gc ? gc->SpawnedBody() : nullptr;
    if (tag == "test") {
        sr::Log::Info("test");
        if (spawned) spawned->AddRelativeForce(sr::Vec3(0.f, 0.f, 500.f));
    } else if (tag == "FreezeRotationY") {
        sr::Log::Info("FreezeRotitionY");
        if (sr::Rigidbody* body = Body()) body->SetConstraints(sr::RigidbodyConstraints::FreezeRotationY);
        // An impulse adds 1200 / mass to the speed, and it repeats with each stay event: a mass of
        // 1200 gains 1 unit per second each time.
        if (spawned) spawned->AddForce(other.transform().forward() * 1200.f, sr::ForceMode::Impulse);
    }
}

// The repeat guard is not consulted, so leaving a boost zone releases the nitrous even within a
// second of entering it.
void VehicleTriggerHandler::OnTriggerExit(sr::Collider& other) {
    const HandlingTimer timer;
    const std::string& tag = other.gameObject().tag;
    if (tag == "RampOut") {
        transform().SetParent(nullptr, true);
        riding_ = false;
    } else if (tag == "Boost") {
        sr::Log::Info("Boost");
        if (HUDListner* hud = Hud()) hud->OnRelease_NOS();
    } else if (tag == "FreeModeBoost") {
        sr::Log::Info("Boost");
        if (HUDListner* hud = Hud()) hud->OnRelease_NOS();
        // Releases all the locks, including one taken in another zone.
        if (sr::Rigidbody* body = Body()) body->SetConstraints(sr::RigidbodyConstraints::None);
    }
}

// The rotation locks and the guard are cleared in any case, the rest only where it is in force. A
// flip routine that is still waiting is not stopped; at its end it hides its model and shows the
// car.
void VehicleTriggerHandler::ClearZoneEffects() {
    if (sr::Rigidbody* body = Body()) body->SetConstraints(sr::RigidbodyConstraints::None);
    if (riding_) transform().SetParent(nullptr, true);
    riding_ = false;
    if (sr::ChaseCamera* chase = ChaseCam(); chase && chase->cinematic()) {
        chase->CinematicStatus(false, kCinematicSeconds);
    }
    bool substitute = false;
    for (int model : {kRollFlipModel, kVerticalFlipModel, kAlignmentModel}) {
        if (sr::GameObject* o = FlipModel(model); o && o->activeSelf()) {
            o->SetActive(false);
            substitute = true;
        }
    }
    if (substitute) ShowRealCar(true);
    // Forgetting the last zone lets a car that is put back in front of it trigger it at once.
    triggered = false;
    lastCollider = nullptr;
}

// ---------------------------------------------------------------- flips and turns

void VehicleTriggerHandler::ShowRealCar(bool show) {
    Show(realCar.Get(), show);
    // The wheels are the car's too: they must not hang in the air beside a
    // substitute model that rolls.
    if (auto* car = gameObject().GetComponent<sr::CarController>()) {
        for (const auto& wheel : car->wheels()) {
            // Just the child "Model" is switched, so the wheel's own object stays active while the
            // car is hidden.
            if (wheel) Show(wheel->gameObject().FindChild("Model"), show);
        }
    }
}

void VehicleTriggerHandler::AlignmentTurn(float angle) {
    // A vehicle without an alignment model keeps its own body on show.
    if (sr::GameObject* model = FlipModel(kAlignmentModel)) {
        ShowRealCar(false);
        Show(model, true);
    }
    sr::Tween::RotateX(&gameObject(), angle, 1.f);
    // Half a second after the 1 s turn ends. The call is made without an alignment model too, and
    // then shows a car that is already on show.
    Invoke("realCarOn", 1.5f);
}

void VehicleTriggerHandler::realCarOn() {
    ShowRealCar(true);
    Show(FlipModel(kAlignmentModel), false);
}

// `model` and `routine` must belong together: each routine hides one fixed model, so a mismatched
// pair would leave the shown one on.
void VehicleTriggerHandler::Flip(int model, const char* routine) {
    // Only the first vehicle has the substitute models.
    DB* db = Toolbox::DB();
    if (!db || db->Prefs().lastSelectedVehicle != 0) return;
    Show(FlipModel(model), true);
    ShowRealCar(false);
    StartCoroutine(routine);
}

sr::Routine VehicleTriggerHandler::FlipCar() {
    co_await sr::WaitForSeconds{2.f};
    Show(FlipModel(kRollFlipModel), false);
    ShowRealCar(true);
}

sr::Routine VehicleTriggerHandler::FlipCarVertical() {
    co_await sr::WaitForSeconds{2.f};
    Show(FlipModel(kVerticalFlipModel), false);
    ShowRealCar(true);
}

sr::Routine VehicleTriggerHandler::Check_Point() {
    co_await sr::WaitForSeconds{0.8f};
    ShowHud(&HUDListner::checkPointImage, false);
}

// ---------------------------------------------------------------- for the HUD

void VehicleTriggerHandler::NosOn() { Show(NosParticales.Get(), true); }
void VehicleTriggerHandler::NosOff() { Show(NosParticales.Get(), false); }

// Writes the shared material, so the brake lights that use it change together. Without a material
// it does nothing.
void VehicleTriggerHandler::OnLight() {
    if (mat) mat->SetColor("_EmissionColor", sr::Color(1.f));
}

void VehicleTriggerHandler::OffLight() {
    if (mat) mat->SetColor("_EmissionColor", sr::Color(0.f, 0.f, 0.f, 1.f));
}
