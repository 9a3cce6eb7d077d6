// TweenSystem: the runner behind Tween (Tween.hpp). Owns every running tween
// and steps them once a frame in the tween phase (Subsystem::PostUpdate, after
// Update and before LateUpdate) by the frame's scaled time, or its real time
// for unscaled tweens. Game code never talks to it: use Tween and TweenHandle.
//
// Stepping one tween: a dead target kills it without callbacks; the delay runs
// out first (the rest of the frame's time carries into the tween); then whole
// loops that ended in this frame complete in order, each landing exactly on its
// end value; then the current value is applied. Callbacks may start and kill
// tweens: new ones wait for the next frame, killed ones are dropped at the end
// of the step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/tween/Tween.hpp"

namespace sr {

struct TweenState {
    uint64_t id = 0;
    Handle<GameObject> target;
    bool hasTarget = false;
    int64_t createdFrame = 0;

    float duration = 0.f;
    float delay = 0.f;
    Ease ease = Ease::Linear;
    int loops = 1; // -1 forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool paused = false;
    bool completeEachLoop = false; // delayed calls

    Tween::Begin begin;
    Tween::Applier apply;
    SmallFunction<void()> onStart;
    SmallFunction<void(float)> onUpdate;
    SmallFunction<void()> onStepComplete;
    SmallFunction<void()> onComplete;

    bool started = false;
    bool dead = false;
    double delayElapsed = 0.0;
    double elapsed = 0.0; // within the current loop
    int loopsDone = 0;
};

class TweenSystem : public Subsystem {
public:
    TweenSystem();
    int Order() const override { return 0; }
    void PostUpdate(float dt) override;

    TweenState& Add(GameObject* target, float duration, Tween::Begin begin);
    // The live tween with this id, or null.
    TweenState* Find(uint64_t id);
    void Kill(TweenState& t, bool complete);
    int KillTweensOf(const GameObject* object, bool complete);
    bool IsTweening(const GameObject* object) const;
    void KillAll();
    int ActiveCount() const;

private:
    void Step(TweenState& t, double dt);
    void Finish(TweenState& t);
    // Progress for a point `p` (0..1) of loop number `loop`.
    static float ProgressAt(const TweenState& t, int loop, float p);
    bool TargetGone(const TweenState& t) const;

    // In the order they were made, so by rising id. Finished ones go back to
    // `spare_`, wiped, and a new tween takes one from there.
    std::vector<std::unique_ptr<TweenState>> tweens_;
    std::vector<std::unique_ptr<TweenState>> spare_;
    uint64_t nextId_ = 1;
};

} // namespace sr
