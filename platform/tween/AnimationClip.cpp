/*
 * Turns clip data into motion: reading a clip sorts its keys and events by time, binding resolves
 * each track's path once, and sampling writes the values for a clip time to the bound objects. The
 * lookups rely on that sorting, so keys added by code must be in time order too. A clip keeps no
 * state of a play: the caller holds the bound objects and the elapsed time, and asks for due
 * events separately from the pose.
 */
#include "platform/tween/AnimationClip.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {

SR_DEFINE_CLASS(AnimationClip)

namespace {
// Stable, so keys with equal times keep their file order, which SampleKeys needs for a jump
// between two values.
template <class Key>
void SortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}
} // namespace

// ------------------------------------------------------------------ events

void AnimationEvent::Reflect(Reflector& r) {
    r("time", time);
    r("op", op);
    r("int", intArg_);
    r("float", floatArg_);
    r("bool", boolArg_);
    r("string", stringArg_);
    r("object", objectArg_);
    // Each argument starts at a value that means "not given": the smallest int, NaN, -1 or the
    // kNone text. A file that gives the smallest int therefore counts as giving none.
    const int given = (intArg_ != kNoInt) + !std::isnan(floatArg_) + (boolArg_ >= 0) + (stringArg_ != kNone()) +
                      (objectArg_ != kNone());
    if (given > 1) r.Context().Error(r.Where(), "event '" + op + "' has more than one argument; one is used");
    if (op.empty()) r.Context().Error(r.Where(), "an event without \"op\"");
    r.ReportUnknownFields({"//"});
}

// The first argument given wins, in the order int, float, bool, string, object.
Arg AnimationEvent::ArgFor(GameObject& receiver) const {
    if (intArg_ != kNoInt) return intArg_;
    if (!std::isnan(floatArg_)) return floatArg_;
    if (boolArg_ >= 0) return boolArg_ != 0;
    if (stringArg_ != kNone()) return stringArg_;
    if (objectArg_ != kNone()) {
        GameObject* o = receiver.FindChild(objectArg_);
        if (!o) o = GameObject::Find(objectArg_);
        if (!o) Log::Warning("event '" + op + "' on '" + receiver.name + "': no object at \"" + objectArg_ + "\"");
        // A path that finds nothing still yields an argument, a null object, and the operation is
        // called all the same.
        return static_cast<Object*>(o);
    }
    return {};
}

void AnimationEvent::Fire(GameObject& receiver) const { receiver.SendMessage(op, ArgFor(receiver)); }

// -------------------------------------------------------------------- keys

void Vec3Key::Reflect(Reflector& r) {
    r("time", time);
    r("value", value);
    r.ReportUnknownFields({"//"});
}

void BoolKey::Reflect(Reflector& r) {
    r("time", time);
    r("value", value);
    r.ReportUnknownFields({"//"});
}

void AnimationTrack::Reflect(Reflector& r) {
    r("path", path);
    r("position", position);
    r("rotation", rotation);
    r("scale", scale);
    r("active", active);
    r.ReportUnknownFields({"//"});
    SortKeys(position);
    SortKeys(rotation);
    SortKeys(scale);
    SortKeys(active);
}

// -------------------------------------------------------------------- clip

void AnimationClip::Reflect(Reflector& r) {
    r("length", length);
    r("loop", loop);
    r("tracks", tracks);
    r("events", events);
    SortKeys(events);
    if (length < 0.f) {
        r.Context().Error(r.Where(), "'length' below 0; the keys decide");
        length = 0.f;
    }
}

float AnimationClip::duration() const {
    if (length > 0.f) return length;
    float end = 0.f;
    for (const AnimationTrack& t : tracks) {
        if (!t.position.empty()) end = std::max(end, t.position.back().time);
        if (!t.rotation.empty()) end = std::max(end, t.rotation.back().time);
        if (!t.scale.empty()) end = std::max(end, t.scale.back().time);
        if (!t.active.empty()) end = std::max(end, t.active.back().time);
    }
    if (!events.empty()) end = std::max(end, events.back().time);
    return end;
}

float AnimationClip::LocalTime(double elapsed) const {
    const double len = double(duration());
    if (elapsed <= 0.0 || len <= 0.0) return 0.f;
    if (!loop) return float(std::min(elapsed, len));
    // With a duration of 2, elapsed 5 gives 1 and exactly 4 gives 0, so at the seam a loop shows
    // its first pose, not its last.
    return float(std::fmod(elapsed, len));
}

std::vector<Handle<GameObject>> AnimationClip::Bind(GameObject& root, const std::string& who) const {
    std::vector<Handle<GameObject>> bound;
    BindInto(root, [&who] { return who; }, bound);
    return bound;
}

void AnimationClip::BindInto(GameObject& root, const SmallFunction<std::string()>& who,
                             std::vector<Handle<GameObject>>& bound) const {
    bound.clear();
    bound.reserve(tracks.size());
    for (const AnimationTrack& t : tracks) {
        GameObject* o = root.FindChild(t.path);
        if (!o) Log::Warning(who() + ": clip \"" + path + "\" finds no object at \"" + t.path + "\"");
        // A missing object still takes a slot, because Sample pairs bound[i] with tracks[i].
        bound.emplace_back(o);
    }
}

Vec3 AnimationClip::SampleKeys(const std::vector<Vec3Key>& keys, float t) {
    if (keys.empty()) return Vec3{0.f};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The early returns leave t with a key on both sides. Given two inner keys at time 1 with
    // values 5 and 9, t just below 1 nears 5 and t = 1 gives 9.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Vec3Key& k) { return v < k.time; });
    const Vec3Key& b = *next;
    const Vec3Key& a = *(next - 1);
    const float span = b.time - a.time;
    const float f = span > 0.f ? (t - a.time) / span : 1.f;
    return a.value + (b.value - a.value) * f;
}

void AnimationClip::Sample(const std::vector<Handle<GameObject>>& bound, float t) const {
    const size_t n = std::min(bound.size(), tracks.size());
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = bound[i].Get();
        if (!o || o->IsDestroying()) continue;
        const AnimationTrack& track = tracks[i];
        Transform& tr = o->transform();
        if (!track.position.empty()) tr.localPosition = SampleKeys(track.position, t);
        if (!track.rotation.empty()) tr.localRotation = QuatFromEuler(SampleKeys(track.rotation, t));
        if (!track.scale.empty()) tr.localScale = SampleKeys(track.scale, t);
        if (!track.active.empty()) {
            bool active = track.active.front().value;
            // The last key at or before t counts: with true at 0 and false at 1.5, t = 1.5 is
            // already off.
            for (const BoolKey& k : track.active) {
                if (k.time > t) break;
                active = k.value;
            }
            o->SetActive(active);
        }
    }
}

// Results are appended, and limit counts what out already holds. The open start and closed end let
// back-to-back ranges meet without reporting an event twice.
void AnimationClip::EventsBetween(double from, double to, std::vector<std::pair<double, size_t>>& out,
                                  size_t limit) const {
    if (events.empty() || !(to > from)) return;
    const double len = double(duration());
    if (!loop || len <= 0.0) {
        for (size_t i = 0; i < events.size() && out.size() < limit; ++i) {
            const double t = double(events[i].time);
            if (t > from && t <= to) out.emplace_back(t, i);
        }
        return;
    }
    // Only passes the range touches are walked. With duration 2, an event at 0.5 and the range
    // (1.5, 4.6], passes 0 to 2 give 0.5, 2.5 and 4.5, and the last two are kept. The max stops a
    // start just below 0 from giving pass -1.
    const double firstPass = std::max(0.0, std::floor(from / len));
    const double lastPass = std::floor(to / len);
    for (double pass = firstPass; pass <= lastPass && out.size() < limit; pass += 1.0) {
        for (size_t i = 0; i < events.size() && out.size() < limit; ++i) {
            if (double(events[i].time) > len) continue; // past the end of a pass: never reached
            const double t = pass * len + double(events[i].time);
            if (t > from && t <= to) out.emplace_back(t, i);
        }
    }
}

} // namespace sr
