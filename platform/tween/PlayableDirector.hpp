// PlayableDirector: the timeline player. Plays one TimelineAsset over the
// objects its tracks are bound to and tells whether it is playing, which is how
// a cut-scene level knows its scene is over. Tracks bind by a path from `root`
// (this object when unset), or by an entry of `bindings` naming the track.
// A path that finds nothing under the root is looked up in the loaded scenes
// (GameObject::Find: shown objects only). What it owns: its play position; the
// objects stay the scene's.
//
// Time runs on scaled game time (or real time with "unscaledTime"), stepped by
// AnimationSystem after Update and the tweens. At the end of the timeline:
//   "None" (the default)  the play ends: state() is Paused, time() back to 0,
//                         activation tracks set to their post-playback state;
//   "Hold"                the last moment holds and the director still plays
//                         (state() stays Playing) until Stop();
//   "Loop"                it starts over; signals and clip events fire again.
// Signals and clip events fire once per pass, in time order, also when one frame
// jumps past several; their operations may stop or restart the director.
// playOnAwake plays each time the director is shown; hiding or disabling it ends
// the play and leaves the bound objects as they are (no post-playback states).
//
// Prefab fields: "playableAsset" (resource path of a TimelineAsset),
// "playOnAwake" (true), "wrapMode" ("None" | "Hold" | "Loop"), "root" (path in
// the file), "bindings": [ {"track": "Car", "object": "Rig/Car"} ], "unscaledTime" (false).
// Named operations: Play, Stop, Pause, Resume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/tween/TimelineAsset.hpp"

namespace sr {

enum class PlayState { Paused, Playing };
enum class DirectorWrapMode { None, Hold, Loop };

struct DirectorBinding {
    std::string track;          // the track's name
    Handle<GameObject> object;
    void Reflect(Reflector& r);
};

class PlayableDirector : public Component {
    SR_CLASS(PlayableDirector, Component)
public:
    std::shared_ptr<TimelineAsset> playableAsset;
    bool playOnAwake = true;
    DirectorWrapMode wrapMode = DirectorWrapMode::None;
    Handle<GameObject> root; // null: this object
    std::vector<DirectorBinding> bindings;
    bool unscaledTime = false;

    static void Describe(ClassBuilder<PlayableDirector>& c);
    void Reflect(Reflector& r) override;

    // Starts from the beginning, or goes on from where Pause left it. Nothing
    // when already playing or without a timeline (one log line).
    void Play();
    // Ends the play: time back to 0, activation tracks to their post-playback state.
    void Stop();
    void Pause();
    void Resume() { Play(); }

    PlayState state() const { return state_; }
    bool isPlaying() const { return state_ == PlayState::Playing; }
    double time() const;        // seconds into the timeline
    void SetTime(double seconds); // jumps without firing what lies between; applies the pose
    double duration() const;

    // Applies the pose of time() to the bound objects.
    void Evaluate();
    // Moves the play on by `seconds`; AnimationSystem calls it each frame.
    void Step(float seconds);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct BoundTrack {
        Handle<GameObject> object;
        std::vector<std::vector<Handle<GameObject>>> clipObjects; // per clip of an animation track
        bool activeAtStart = false;
    };
    struct Due {
        double time = 0.0;
        size_t order = 0;
        Handle<GameObject> receiver;
        const AnimationEvent* event = nullptr;
    };
    void Bind();
    void EvaluateAt(double t);
    void CollectEvents(double from, double to, std::vector<Due>& out) const;
    void Finish(bool applyPostPlayback);

    std::shared_ptr<TimelineAsset> playing_; // the asset of the play in progress
    std::vector<BoundTrack> bound_;
    PlayState state_ = PlayState::Paused;
    bool inPlay_ = false;   // bound and under way (playing or paused)
    double elapsed_ = 0.0;  // unwrapped seconds since the play began
    double eventsFrom_ = -1e-9;
    uint64_t plays_ = 0;    // counts plays begun, so events can tell they were overtaken
    bool started_ = false;
};

} // namespace sr
