// StartAnimationHandler: picks which start show of the level plays. It sits on
// the level template; when the template is created it takes the variant the
// progress record's shared counter `lastLevelStartAnimation` names (1 when the
// counter is above 2, because every level has at least three variants), shows
// that variant's rig, logs "Index: N" and moves the counter on (wrapping at the
// number of variants), so consecutive level starts cycle 0, 1, 2, 0, 1 ...
// across all levels and modes. From level 15 on it also shows the variant's
// extra camera rig.
//
// A template that lists no variants of its own (`animationsObj` empty) gets the
// ones of `animations` (default "Prefabs/Gameplay/StartAnimations"), built at
// creation under a child "StartAnimations" placed on the course's
// "CarSpawnLevel":
//   StartAnimations/Variant_N              StartAnimationVariant, hidden but the chosen one
//   StartAnimations/Variant_N/StartCamera  its lens
//   StartAnimations/Variant_N/SpawnPoint   spawnPoint[N]
//   StartAnimations/CameraRig_N            StartCameraRig, cameraRigEffect[N]
// Called by the level set-up (GetSpawnPoint), the variants and timelines
// (PlayCurrentSoundEffect), the HUD's skip button (OnShowSkipped).
// Not for: the countdown (CountdownHandler), the car's creation (LevelHandler).
#pragma once

#include <memory>
#include <vector>

#include "gameplay/StartShow.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"

class LevelHandler;

class StartAnimationHandler : public sr::Component {
    SR_CLASS(StartAnimationHandler, sr::Component)
public:
    static inline sr::Handle<StartAnimationHandler> instance; // kept for level content; never set

    std::vector<sr::Handle<sr::GameObject>> spawnPoint;
    std::vector<sr::Handle<sr::GameObject>> animationsObj;
    std::vector<sr::Handle<sr::GameObject>> cameraRigEffect;
    sr::Handle<LevelHandler> lh;
    int index = 0;
    // The shows built when the template names none.
    std::shared_ptr<StartAnimationSet> animations;

    // The level from which the variants' camera rigs show (level numbers are
    // zero-based: the 16th level and up).
    static constexpr int kFirstRigLevel = 15;

    void IncrementLevelStartAnimation();
    void EnableCurrentCameraRig();
    sr::GameObject* GetSpawnPoint() const;
    sr::GameObject* GetCurrentLevelCameraRig() const;
    void PlayCurrentSoundEffect();
    // The HUD's skip: the chosen variant's cameras stop filming, so the chase
    // camera shows at once (a variant of StartShow.hpp jumps to its countdown
    // by itself).
    void OnShowSkipped();

    static void Describe(sr::ClassBuilder<StartAnimationHandler>& c);
    // File fields: "spawnPoint", "animationsObj", "cameraRigEffect" (paths in
    // the template), "animations" (a StartAnimationSet resource).
    void Reflect(sr::Reflector& r) override;
    void Awake() override;
    void Start() override;

private:
    // Builds the variants and rigs of `animations` under "StartAnimations".
    void BuildShows();
    // Puts "StartAnimations" on the course's spawn point once it exists.
    void PlaceShows();
    sr::Handle<sr::GameObject> shows_;
};
