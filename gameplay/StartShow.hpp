// The level's start show, as data: the camera moves that open a level before
// its countdown, made for any course from its spawn point alone, so every level
// template gets its start variants without hand work.
//   StartAnimationSet     the data file ("Prefabs/Gameplay/StartAnimations"):
//                         the variants' camera moves and the camera rigs used
//                         from level 15 on
//   StartAnimationVariant one variant playing: a start camera flying along its
//                         keys around the spawn point while looking at the car,
//                         and the level's start events at their times
//   StartCameraRig        the extra camera rig of a variant: it bends the start
//                         camera's flight (a crane rise, a swing round the car,
//                         a lens push) while it is shown
// StartAnimationHandler (StartAnimationHandler.hpp) builds these under the
// level template when the template names no variants of its own, and chooses
// which one plays.
//
// A variant's events, in order (what the level's animation events do):
//   at its start    clears HUDListner::skipped, makes its camera the gameplay
//                   controller's start camera, plays the variant's sound
//   at `gasAt`      unless skipped: hides the skip button, gives the car 0.4
//                   gas and lets it go from its spawn point, so it rolls on
//   at `duration`   the gameplay controller's LevelStartWithTimer_Handling:
//                   gas off, handbrake on, the countdown shows
// A skip (the HUD's skip-start button) jumps straight to the last event.
// Times are game seconds. The start camera stays in place after the last event
// until the countdown's end destroys it.
//
// Not for: the countdown (CountdownHandler.hpp), the chase camera.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Asset.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {
class Camera;
}
class StartAnimationHandler;

// One point of a start camera's flight: where the camera is at `time`, in the
// spawn point's frame (x right, y up, z forward along the course, metres).
struct StartShotKey {
    float time = 0.f;
    sr::Vec3 position{0.f};
    void Reflect(sr::Reflector& r);
};

struct StartVariantData {
    std::string name;
    float duration = 5.f;      // seconds until the countdown is called
    float gasAt = 3.f;         // seconds until the car is let go; below 0: never
    float fieldOfView = 50.f;  // degrees
    sr::Vec3 lookOffset{0.f, 0.8f, 0.f}; // what the camera aims at, above the car
    sr::Vec3 carStart{0.f};    // where this variant's spawn point is, in the spawn frame
    std::vector<StartShotKey> keys;
    void Reflect(sr::Reflector& r);

    // The camera position at `t` seconds (spawn frame): a smooth curve through
    // the keys, held before the first and after the last.
    sr::Vec3 Sample(float t) const;
};

struct StartRigData {
    std::string name;
    float rise = 0.f;        // metres the camera climbs over the show
    float orbit = 0.f;       // degrees it swings round the car over the show
    float fieldOfView = 0.f; // degrees added to the lens by the end of the show
    void Reflect(sr::Reflector& r);
};

class StartAnimationSet : public sr::Asset {
    SR_CLASS(StartAnimationSet, sr::Asset)
public:
    static constexpr const char* kDefaultPath = "Prefabs/Gameplay/StartAnimations";

    std::vector<StartVariantData> variants;
    std::vector<StartRigData> cameraRigs;

    // File fields: "variants", "cameraRigs".
    void Reflect(sr::Reflector& r) override;
};

class StartCameraRig : public sr::Component {
    SR_CLASS(StartCameraRig, sr::Component)
public:
    StartRigData rig;

    // Bends a camera pose at `progress` (0..1) of the show around `target`.
    void Apply(float progress, const sr::Vec3& target, sr::Vec3& position, float& fieldOfView) const;
    // File field: "rig" (a StartRigData object).
    void Reflect(sr::Reflector& r) override;
};

class StartAnimationVariant : public sr::Component {
    SR_CLASS(StartAnimationVariant, sr::Component)
public:
    StartVariantData data;
    sr::Handle<sr::Camera> startCamera; // the child "StartCamera" when not given
    sr::Handle<sr::GameObject> rig;     // the variant's camera rig, when it has one

    float elapsed() const { return elapsed_; }
    bool letGo() const { return letGo_; }
    bool countdownCalled() const { return countdownCalled_; }

    static void Describe(sr::ClassBuilder<StartAnimationVariant>& c);
    // File fields: "data" (a StartVariantData object), "startCamera", "rig".
    void Reflect(sr::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The events, also by name for levels that bind them to their own timing.
    void GasForCarStartAnimation();
    void StartCountdown();

private:
    sr::Routine CR_Play();
    void PlaceCamera();

    float elapsed_ = 0.f;
    bool playing_ = false;
    bool letGo_ = false;
    bool countdownCalled_ = false;
};
