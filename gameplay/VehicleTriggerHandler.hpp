// VehicleTriggerHandler: sits on every player vehicle and applies the effect
// of the tagged trigger zones the vehicle drives into, stays in and leaves:
// finish and fail, checkpoints, coins, boost, flips, alignment turns, rotation
// locks, the cinematic slow motion, ramp attachment and a few scripted props.
// It also shows the speed above the car, and switches the nitrous flames and
// the brake light for the HUD.
//
// Tags of zone entries (entries of the zone entered last are ignored for 1 s
// of game time, so one zone cannot act twice in a row; a different zone always
// acts):
//   LevelComplete, LevelFail         the gameplay controller's finish / loss
//   Checkpoint, CarStop              the controller's respawn point
//   Coin (+10), GameCoins (+5)       coins, once (the coin goes)
//   Boost, FreeModeBoost             the HUD's nitrous
//   Flip, FlipVertical               vehicle 0 only: a substitute model rolls
//   AlignmentX, AlignmentXDown       the car is turned to the zone's pitch
//   CinematicCameraSwitch, UnFreeze  the chase camera's slow-motion view
//   FreezePositionZ, FreezeRotationY, UnFreezeAll   rotation locks
//   RampIn                           the car rides the zone's moving piece
//   card1..card3, Block, TurnLeftPointer            scripted props and hints
// Stay: "test", "FreezeRotationY". Exit: "RampOut", "Boost", "FreeModeBoost".
//
// Called by the physics world (trigger events, once per fixed step) and by the
// HUD (NosOn/NosOff, OnLight/OffLight). Works through the gameplay controller,
// the HUD, the sound manager and the progress record; a vehicle driven where
// those do not exist (tools, the physics tests) meets its zones without effect.
// Not for: the zones themselves (the course builder makes them).
#pragma once

#include <memory>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/TextMesh.hpp"

namespace sr {
class Rigidbody;
}

class VehicleTriggerHandler : public sr::Component {
    SR_CLASS(VehicleTriggerHandler, sr::Component)
public:
    bool triggered = false; // true for 1 s after any zone entry
    sr::Handle<sr::Collider> lastCollider;
    sr::RaycastHit objectHit;                // kept with the record layout; unused
    sr::Handle<sr::GameObject> NosParticales;
    // Substitute models for the flips: child 0 the roll flip, 1 the vertical
    // flip, 4 the alignment turn.
    sr::Handle<sr::GameObject> flipCar;
    sr::Handle<sr::GameObject> realCar;
    sr::Quat rotationFrom{1.f, 0.f, 0.f, 0.f}; // kept with the record layout; unused
    sr::Quat rotationTo{1.f, 0.f, 0.f, 0.f};   // kept with the record layout; unused
    // The brake lights' material. Without one in the file, the lights under
    // realCar named "BrakeLight..." get one shared material of their own.
    std::shared_ptr<sr::Material> mat;
    sr::Handle<sr::TextMesh> speedTxt;

    // Wall-clock seconds spent handling zone events, over all vehicles: the
    // gameplay benchmark's share of a frame that triggers take.
    static inline double handlingSeconds = 0.0;

    static constexpr int kRollFlipModel = 0;
    static constexpr int kVerticalFlipModel = 1;
    static constexpr int kAlignmentModel = 4;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(sr::Collider& other) override;
    void OnTriggerStay(sr::Collider& other) override;
    void OnTriggerExit(sr::Collider& other) override;

    // Takes back what the zones did to the car that a fresh start at this
    // point would not have: a rotation lock (whose release zone it may have
    // missed), riding a piece, the slow-motion view, a substitute model on
    // show, the guard against the last zone. For putting a car back.
    void ClearZoneEffects();

    void NosOn();
    void NosOff();
    void OnLight();
    void OffLight();
    void realCarOn();
    sr::Routine FlipCar();
    sr::Routine FlipCarVertical();
    sr::Routine Check_Point();
    sr::Routine CR_ResetTrigger();

    // File fields: "NosParticales", "flipCar", "realCar", "speedTxt" (paths in
    // the vehicle prefab), "mat" (a material resource).
    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<VehicleTriggerHandler>& c);

private:
    void HandleEntry(sr::Collider& zone);
    // Turns the vehicle to a pitch of `angle` degrees over 1 s, showing the
    // alignment model meanwhile.
    void AlignmentTurn(float angle);
    // Vehicle 0 only: shows flip model `model` in place of the car for 2 s.
    void Flip(int model, const char* routine);
    sr::GameObject* FlipModel(int index) const;
    // The car's own body and wheel models, shown or hidden together.
    void ShowRealCar(bool show);
    sr::Rigidbody* Body() const;
    void HideSpeedAndWind();
    bool riding_ = false; // parented to a moving piece by its "RampIn" zone
};
