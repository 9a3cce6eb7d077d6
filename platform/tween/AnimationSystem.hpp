// AnimationSystem: steps every shown and enabled Animator and PlayableDirector
// once a frame, after Update and the tweens (PostUpdate, order 10) and before
// LateUpdate, by the frame's scaled time (or real time for those that ask).
// Animators step first, in the order they joined, then directors; one that
// joins during the step waits for the next frame. Components join from their
// Start (which never runs inside a subsystem step, so creating this system
// there is safe) and again on each OnEnable; they leave on OnDisable.
// Not for: tweens (TweenSystem) or UI screen animations.
#pragma once

#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {

class Animator;
class PlayableDirector;

class AnimationSystem : public Subsystem {
public:
    AnimationSystem() {
        animators_.reserve(16);
        directors_.reserve(16);
    }
    int Order() const override { return 10; }
    void PostUpdate(float dt) override;

    // The running engine's system, or null before any animation started (the
    // game makes it while it starts).
    static AnimationSystem* Find();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(PlayableDirector* director);
    void Remove(PlayableDirector* director);

private:
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<PlayableDirector>> directors_;
};

} // namespace sr
