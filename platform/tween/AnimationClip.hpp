// AnimationClip: keyframed motion of an object and its children, read from a
// data file ("type": "AnimationClip") and played by an Animator or a timeline's
// animation track. What it owns: the keys and the events, nothing of the objects
// it moves; Bind() finds those, relative to the object the clip is played on.
//
//   { "type": "AnimationClip", "length": 2.0, "loop": false,
//     "tracks": [ { "path": "",          // "" is the object itself, "Wheel/Hub" a descendant
//                   "position": [ {"time": 0, "value": [0,0,0]}, {"time": 2, "value": [0,0,10]} ],
//                   "rotation": [ {"time": 0, "value": [0,90,0]} ],   // Euler degrees
//                   "scale":    [ {"time": 0, "value": [1,1,1]} ],
//                   "active":   [ {"time": 0, "value": true}, {"time": 1.5, "value": false} ] } ],
//     "events": [ {"time": 1.0, "op": "PlayCurrentSoundEffect"},
//                 {"time": 1.2, "op": "ExtrFunction_AssignCameraCinematic", "object": "StartCam"} ] }
//
// Position, rotation and scale are local values, interpolated linearly between
// keys (rotation as Euler angles, component by component) and held before the
// first and after the last key; "active" steps. A channel without keys is left
// alone. "length" 0 means the time of the last key or event.
// Events call a named operation on every component of the receiving object
// that has it (SendMessage), with at most one argument: "int", "float", "bool",
// "string", or "object" (a path from the receiving object, then from the scene).
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/tween/SmallFunction.hpp"

namespace sr {

class Reflector;

// A named operation called at a set time (animation events, timeline signals).
struct AnimationEvent {
    float time = 0.f;
    std::string op;

    void Reflect(Reflector& r);
    // The argument the file gave, with "object" found from `receiver`.
    Arg ArgFor(GameObject& receiver) const;
    // Calls op on the receiver's components (one log line when none has it).
    void Fire(GameObject& receiver) const;

private:
    static constexpr int kNoInt = std::numeric_limits<int>::min();
    int intArg_ = kNoInt;
    float floatArg_ = std::numeric_limits<float>::quiet_NaN();
    int boolArg_ = -1;
    std::string stringArg_ = kNone();
    std::string objectArg_ = kNone();
    static const char* kNone() { return "\x1f"; } // a file cannot mean this
};

struct Vec3Key {
    float time = 0.f;
    Vec3 value{0.f};
    void Reflect(Reflector& r);
};

struct BoolKey {
    float time = 0.f;
    bool value = true;
    void Reflect(Reflector& r);
};

struct AnimationTrack {
    std::string path; // from the object the clip plays on; "" is that object
    std::vector<Vec3Key> position;
    std::vector<Vec3Key> rotation; // Euler degrees
    std::vector<Vec3Key> scale;
    std::vector<BoolKey> active;
    void Reflect(Reflector& r);
};

class AnimationClip : public Asset {
    SR_CLASS(AnimationClip, Asset)
public:
    float length = 0.f; // seconds; 0: the last key or event
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; // kept sorted by time

    void Reflect(Reflector& r) override;

    // Seconds of one pass.
    float duration() const;
    // Where a play `elapsed` seconds in stands in the clip: wrapped for a loop,
    // held at the end otherwise.
    float LocalTime(double elapsed) const;

    // The objects of each track, found from `root`; null where a path finds
    // nothing (one log line naming the clip, `who` and the path). Valid as long
    // as the objects live; re-bind when the tree changes.
    std::vector<Handle<GameObject>> Bind(GameObject& root, const std::string& who) const;
    // The same into `bound` (emptied first, its room kept); `who` is asked for
    // only when a line is logged.
    void BindInto(GameObject& root, const SmallFunction<std::string()>& who,
                  std::vector<Handle<GameObject>>& bound) const;
    // Sets the bound objects to the pose at clip time `t` (0..duration).
    void Sample(const std::vector<Handle<GameObject>>& bound, float t) const;
    // The value of one channel's keys at clip time t.
    static Vec3 SampleKeys(const std::vector<Vec3Key>& keys, float t);

    // Times (from the start of the play, in elapsed seconds) at which events
    // fall in (from, to], in order; a loop repeats its events each pass. The
    // event index goes with each time. At most `limit` results.
    void EventsBetween(double from, double to, std::vector<std::pair<double, size_t>>& out, size_t limit = 1024) const;
};

} // namespace sr
