// TimelineAsset: one sequence played over several objects by a
// PlayableDirector: a data file ("type": "TimelineAsset") of tracks, each bound
// to one object (by a path from the director's root, or by the director's
// "bindings"). What it owns: the tracks and their timings, never the objects.
//
//   { "type": "TimelineAsset", "duration": 6.0,     // 0: the end of the last clip or signal
//     "tracks": [
//       { "type": "Animation", "name": "Car", "binding": "Rig/Car",
//         "clips": [ {"start": 0, "clip": "Anim/CarIntro", "duration": 0, "clipIn": 0, "speed": 1} ] },
//       { "type": "Activation", "name": "Cam", "binding": "Cams/Start", "postPlayback": "Inactive",
//         "clips": [ {"start": 1.0, "duration": 2.5} ] },
//       { "type": "Signal", "name": "Events", "binding": "",
//         "signals": [ {"time": 5.5, "op": "PlayCurrentSoundEffect"} ] } ] }
//
// Animation track: from each clip's start, its AnimationClip plays on the bound
// object ("clipIn" skips into the clip, "speed" scales it; "duration" 0 is the
// clip's own length over its speed, and a looping clip repeats until the
// duration ends); the pose holds after a clip until the next one starts. The
// clip's own events reach the bound object.
// Activation track: the bound object is shown while a clip covers the time and
// hidden otherwise; "postPlayback" ("LeaveAsIs", "Active", "Inactive",
// "Revert") says what it is left as when the director stops.
// Signal track: each signal calls a named operation on the bound object's
// components, with an argument as animation events take one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.hpp"
#include "platform/tween/AnimationClip.hpp"

namespace sr {

enum class TimelineTrackType { Animation, Activation, Signal };
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

struct TimelineClip {
    float start = 0.f;
    float duration = 0.f; // 0: the animation clip's length over its speed
    std::shared_ptr<AnimationClip> clip;
    float clipIn = 0.f;
    float speed = 1.f;
    void Reflect(Reflector& r);

    float Duration() const; // seconds on the timeline
    float end() const { return start + Duration(); }
};

struct TimelineTrack {
    std::string name;
    TimelineTrackType type = TimelineTrackType::Animation;
    std::string binding; // path from the director's root; "" is the root
    std::vector<TimelineClip> clips; // sorted by start
    std::vector<AnimationEvent> signals; // sorted by time
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    void Reflect(Reflector& r);
};

class TimelineAsset : public Asset {
    SR_CLASS(TimelineAsset, Asset)
public:
    float duration = 0.f;
    std::vector<TimelineTrack> tracks;

    void Reflect(Reflector& r) override;
    // Seconds: `duration`, or the end of the last clip or signal when it is 0.
    float Duration() const;
};

} // namespace sr
