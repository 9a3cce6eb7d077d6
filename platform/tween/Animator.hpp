// Animator: plays AnimationClips on its object and the object's children. It
// holds a default clip and a list of states, each a clip switched on by a bool
// parameter ("anim1", "anim2"): whenever parameters change, the first state
// (in list order) whose parameter is true plays, or the default clip when none
// is; a state that is already playing goes on undisturbed. Play(name) jumps to a
// state until a parameter changes again.
// A clip plays from its start each time its state is entered and each time the
// animator is shown or enabled; a clip that does not loop holds its last pose.
// Its events call named operations on this object's components (SendMessage),
// once per pass, also when one frame jumps past several of them.
// Runs on scaled game time (Time::deltaTime, x speed), or on real time with
// "unscaledTime"; stepped by AnimationSystem after Update and the tweens,
// before LateUpdate, so cameras that follow an animated object see this frame's
// pose. A disabled animator holds still.
//
// Prefab fields:
//   "clip": "Anim/Idle"                     the default state's clip (state "Default")
//   "states": [ {"name": "Walk", "clip": "Anim/Walk", "parameter": "anim1", "speed": 1} ]
//   "parameters": [ {"name": "anim1", "value": true} ]   start values (false otherwise)
//   "speed": 1, "unscaledTime": false
// Not for: blending, layers, root motion, UI screen animations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/tween/AnimationClip.hpp"

namespace sr {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    std::string parameter; // the bool that switches it on; "" for a state reached only by Play
    float speed = 1.f;
    void Reflect(Reflector& r);
};

struct AnimatorParameter {
    std::string name;
    bool value = false;
    void Reflect(Reflector& r);
};

class Animator : public Component {
    SR_CLASS(Animator, Component)
public:
    static constexpr const char* kDefaultState = "Default";

    std::shared_ptr<AnimationClip> clip; // the default state's clip
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    float speed = 1.f;
    bool unscaledTime = false;

    static void Describe(ClassBuilder<Animator>& c);
    void Reflect(Reflector& r) override;

    // Parameters. A name no state uses is kept and logged once.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Jumps to the named state ("Default" for the default clip) from its start.
    void Play(const std::string& stateName);

    // The playing state's name ("" when nothing plays) and its clip time.
    const std::string& currentState() const { return current_; }
    float stateTime() const;
    // True while a clip plays and, unless it loops, has not reached its end.
    bool isPlaying() const;

    // Moves the animation on by `seconds` of its own time (speed applied here),
    // setting the pose and firing the events passed. AnimationSystem calls it
    // each frame; tests and tools may call it directly.
    void Step(float seconds);

    void OnBuilt() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The state of that name; the default clip answers to "Default". Null when none.
    bool FindState(const std::string& name, AnimatorState& out) const;
    std::string Select() const;
    void Enter(const std::string& name);
    void MakeRoomToBind();
    AnimatorParameter* FindParameter(const std::string& name);

    std::string current_;
    std::shared_ptr<AnimationClip> currentClip_;
    float currentSpeed_ = 1.f;
    std::vector<Handle<GameObject>> bound_;
    double elapsed_ = 0.0;
    double eventsFrom_ = -1e-9; // events after this elapsed time are still to come
    bool parametersChanged_ = true;
    bool started_ = false;
    uint64_t entered_ = 0; // counts state entries, so events can tell they were overtaken
    std::vector<std::string> warned_;
};

} // namespace sr
