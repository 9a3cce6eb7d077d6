/*
 * Plays a timeline by moving a clock, posing the bound objects for the new time and then firing
 * the events the clock has passed. Play takes hold of the asset and resolves its tracks to
 * objects; Step does the per-frame work; Finish drops both again. bound_ runs parallel to the
 * asset's tracks, so the two are read by the same index. Fired operations can stop, restart or
 * destroy the director, which is why Step compares plays_ and checks a handle to itself before it
 * goes on.
 */
#include "platform/tween/PlayableDirector.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/tween/AnimationSystem.hpp"

namespace sr {

SR_DEFINE_CLASS(PlayableDirector)

namespace {
// Tested between passes of a looping timeline, so a huge jump over a short loop stops gathering; a
// pass already begun is completed.
constexpr size_t kMaxEventsPerStep = 4096;
// Event windows leave out their lower edge. Starting a hair below 0 lets an event at time 0 fire
// in the first step.
constexpr double kBeforeStart = -1e-9;
} // namespace

void DirectorBinding::Reflect(Reflector& r) {
    r("track", track);
    r("object", object);
    r.ReportUnknownFields({"//"});
}

void PlayableDirector::Describe(ClassBuilder<PlayableDirector>& c) {
    c.Op("Play", &PlayableDirector::Play);
    c.Op("Stop", &PlayableDirector::Stop);
    c.Op("Pause", &PlayableDirector::Pause);
    c.Op("Resume", &PlayableDirector::Resume);
}

void PlayableDirector::Reflect(Reflector& r) {
    std::string wrap;
    r("playableAsset", playableAsset);
    r("playOnAwake", playOnAwake);
    r("wrapMode", wrap);
    r("root", root);
    r("bindings", bindings);
    r("unscaledTime", unscaledTime);
    // An absent field leaves the string empty, and wrapMode then keeps its value.
    if (wrap == "None") wrapMode = DirectorWrapMode::None;
    else if (wrap == "Hold") wrapMode = DirectorWrapMode::Hold;
    else if (wrap == "Loop") wrapMode = DirectorWrapMode::Loop;
    else if (!wrap.empty()) r.Context().Error(r.Where(), "unknown wrapMode '" + wrap + "' (None, Hold or Loop)");
}

double PlayableDirector::duration() const {
    // The asset in play comes first, so assigning another playableAsset midway does not change the
    // length of the running play.
    const TimelineAsset* a = playing_ ? playing_.get() : playableAsset.get();
    return a ? double(a->Duration()) : 0.0;
}

double PlayableDirector::time() const {
    const double d = duration();
    if (elapsed_ <= 0.0) return 0.0;
    // With a 3 second loop, 7.5 elapsed seconds give 1.5. Exactly 3 gives 0, the first moment of
    // the next pass.
    if (wrapMode == DirectorWrapMode::Loop && d > 0.0) return std::fmod(elapsed_, d);
    return std::min(elapsed_, d);
}

// ------------------------------------------------------------------- control

void PlayableDirector::Bind() {
    bound_.clear();
    if (!playing_) return;
    GameObject* base = root.Get() ? root.Get() : &gameObject();
    for (const TimelineTrack& track : playing_->tracks) {
        BoundTrack b;
        GameObject* o = nullptr;
        bool named = false;
        for (const DirectorBinding& db : bindings) {
            if (db.track == track.name) {
                o = db.object.Get();
                named = true;
                break;
            }
        }
        // An entry in bindings settles the matter even when its object is null: the track's path
        // is then not tried.
        if (!named) {
            o = base->FindChild(track.binding);
            // Not under the root: an object elsewhere in the loaded scenes ("Root/Child").
            if (!o && !track.binding.empty()) o = GameObject::Find(track.binding);
        }
        if (!o) {
            Log::Warning("PlayableDirector on '" + gameObject().name + "': track '" + track.name + "' of \"" +
                         playing_->path + "\" is bound to nothing" +
                         (named ? std::string(" (its binding is empty)") : " at \"" + track.binding + "\""));
        } else {
            b.object = Handle<GameObject>(o);
            // Read before the first pose can show or hide the object; PostPlayback::Revert goes
            // back to this value.
            b.activeAtStart = o->activeSelf();
            if (track.type == TimelineTrackType::Animation) {
                const std::string who = "PlayableDirector on '" + gameObject().name + "', track '" + track.name + "'";
                for (const TimelineClip& c : track.clips) {
                    // A clip entry without a clip still gets an empty list, so that clipObjects
                    // keeps the same indices as track.clips.
                    b.clipObjects.push_back(c.clip ? c.clip->Bind(*o, who) : std::vector<Handle<GameObject>>{});
                }
            }
        }
        // Unresolved tracks are added too, with a null handle. Skipping them would shift the later
        // entries onto the wrong tracks.
        bound_.push_back(std::move(b));
    }
}

void PlayableDirector::Play() {
    if (state_ == PlayState::Playing) return;
    // Resume also ends up here, so with no play under way it starts one from the beginning.
    if (inPlay_) { // paused: go on from here
        state_ = PlayState::Playing;
        return;
    }
    if (!playableAsset) {
        Log::Warning("PlayableDirector on '" + gameObject().name + "' has no timeline to play");
        return;
    }
    playing_ = playableAsset;
    Bind();
    elapsed_ = 0.0;
    // Set back together with the clock, or events at the very start would be missed on a replay.
    eventsFrom_ = kBeforeStart;
    inPlay_ = true;
    state_ = PlayState::Playing;
    ++plays_;
}

void PlayableDirector::Pause() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void PlayableDirector::Stop() {
    if (!inPlay_) return;
    Finish(true);
}

// Ends the play and returns to the unbound state. With applyPostPlayback false the activation
// tracks leave their objects as they stand, which OnDisable needs.
void PlayableDirector::Finish(bool applyPostPlayback) {
    if (applyPostPlayback && playing_) {
        const size_t n = std::min(bound_.size(), playing_->tracks.size());
        for (size_t i = 0; i < n; ++i) {
            const TimelineTrack& track = playing_->tracks[i];
            GameObject* o = bound_[i].object.Get();
            if (track.type != TimelineTrackType::Activation || !o || o->IsDestroying()) continue;
            switch (track.postPlayback) {
                case PostPlayback::LeaveAsIs: break;
                case PostPlayback::Active: o->SetActive(true); break;
                case PostPlayback::Inactive: o->SetActive(false); break;
                case PostPlayback::Revert: o->SetActive(bound_[i].activeAtStart); break;
            }
        }
    }
    state_ = PlayState::Paused;
    inPlay_ = false;
    elapsed_ = 0.0;
    eventsFrom_ = kBeforeStart;
    bound_.clear();
    playing_.reset();
    // Counted at the end as well as at the start, so a Step still firing events notices a plain
    // Stop and not just a restart.
    ++plays_;
}

void PlayableDirector::SetTime(double seconds) {
    elapsed_ = std::max(0.0, seconds);
    // The next step collects from here on, excluding this exact time, so neither the skipped
    // events nor one right at the target fires.
    eventsFrom_ = elapsed_;
    Evaluate();
}

void PlayableDirector::Evaluate() {
    if (!inPlay_) {
        // Outside a play the pose is still shown, as an editor preview would.
        if (!playableAsset) return;
        // Borrows the asset and bindings just for this one pose. inPlay_ stays false, so a later
        // Play still starts from 0 with fresh bindings.
        playing_ = playableAsset;
        Bind();
        EvaluateAt(time());
        bound_.clear();
        playing_.reset();
        return;
    }
    EvaluateAt(time());
}

// ------------------------------------------------------------------ stepping

void PlayableDirector::EvaluateAt(double t) {
    if (!playing_) return;
    const double d = duration();
    const size_t n = std::min(bound_.size(), playing_->tracks.size());
    for (size_t i = 0; i < n; ++i) {
        const TimelineTrack& track = playing_->tracks[i];
        GameObject* o = bound_[i].object.Get();
        if (!o || o->IsDestroying()) continue;
        if (track.type == TimelineTrackType::Animation) {
            // The last clip begun holds the object until the next one starts.
            size_t at = track.clips.size();
            for (size_t c = 0; c < track.clips.size(); ++c) {
                // Clips are sorted by start, so the last match is the latest one begun. If none
                // has begun, the index stays at size() and the object is left untouched.
                if (double(track.clips[c].start) <= t) at = c;
            }
            if (at == track.clips.size() || at >= bound_[i].clipObjects.size()) continue;
            const TimelineClip& c = track.clips[at];
            if (!c.clip) continue;
            // Capping at the clip's end is what makes the pose hold afterwards. With start 2,
            // length 3, clipIn 0.5 and speed 2, t = 10 gives into = 3 and local = 6.5.
            const double into = std::min(t, double(c.end())) - double(c.start);
            const double local = double(c.clipIn) + into * double(c.speed);
            float clipTime = c.clip->LocalTime(local);
            // A looping clip that ends on a whole pass shows its last pose, not its first.
            if (c.clip->loop && local > 0.0 && clipTime == 0.f && t >= double(c.end())) clipTime = c.clip->duration();
            c.clip->Sample(bound_[i].clipObjects[at], clipTime);
        } else if (track.type == TimelineTrackType::Activation) {
            bool active = false;
            for (const TimelineClip& c : track.clips) {
                const double start = c.start, end = c.end();
                // At the very end of the timeline a clip running to the end still shows.
                if (start <= t && (t < end || (t >= d && end >= d))) active = true;
            }
            // Compared first, so that SetActive is called on a change and not on every frame.
            if (o->activeSelf() != active) o->SetActive(active);
        }
    }
}

// Gathers the events with from < time <= to, in unwrapped seconds. Leaving out the lower edge and
// including the upper one lets consecutive steps share a boundary without firing its event twice.
void PlayableDirector::CollectEvents(double from, double to, std::vector<Due>& out) const {
    if (!playing_ || !(to > from)) return;
    const double d = duration();
    double firstPass = 0.0, lastPass = 0.0;
    if (wrapMode == DirectorWrapMode::Loop && d > 0.0) {
        // With a 4 second loop, going from 3.5 to 8.5 touches passes 0 to 2, whose windows in
        // timeline time are 3.5 to 4, -0.5 to 4 and -4.5 to 0.5. The negative lower edges bring in
        // events at time 0 of the new passes.
        firstPass = std::max(0.0, std::floor(from / d));
        lastPass = std::floor(to / d);
    }
    size_t order = 0;
    std::vector<std::pair<double, size_t>> clipEvents;
    for (double pass = firstPass; pass <= lastPass && out.size() < kMaxEventsPerStep; pass += 1.0) {
        const double base = pass * d;
        const double lo = from - base, hi = std::min(to - base, d);
        const size_t n = std::min(bound_.size(), playing_->tracks.size());
        for (size_t i = 0; i < n; ++i) {
            const TimelineTrack& track = playing_->tracks[i];
            const Handle<GameObject>& receiver = bound_[i].object;
            if (!receiver.Get()) continue;
            if (track.type == TimelineTrackType::Signal) {
                for (const AnimationEvent& s : track.signals) {
                    const double t = s.time;
                    // Points into the asset's own event list, so the asset has to outlive the
                    // result; Step holds a reference for that.
                    if (t > lo && t <= hi) out.push_back({base + t, order++, receiver, &s});
                }
            } else if (track.type == TimelineTrackType::Animation) {
                for (const TimelineClip& c : track.clips) {
                    if (!c.clip || c.clip->events.empty()) continue;
                    const double start = c.start, end = std::min(double(c.end()), d);
                    // Opens just before the clip's start, so an event on its first moment lies
                    // inside the window and not on the edge.
                    const double winLo = std::max(lo, start + kBeforeStart), winHi = std::min(hi, end);
                    if (!(winHi > winLo)) continue;
                    // Into clip time, where the clip's own events (and its loop passes) sit.
                    clipEvents.clear();
                    c.clip->EventsBetween(double(c.clipIn) + (winLo - start) * double(c.speed),
                                          double(c.clipIn) + (winHi - start) * double(c.speed), clipEvents);
                    for (const auto& [local, index] : clipEvents) {
                        // The reverse of the conversion above: with start 2, clipIn 0.5 and speed
                        // 2, an event at 2.5 in the clip falls at 3 on the timeline. It relies on
                        // speed being above 0, which TimelineClip::Reflect enforces for loaded
                        // clips.
                        const double t = start + (local - double(c.clipIn)) / double(c.speed);
                        out.push_back({base + t, order++, receiver, &c.clip->events[index]});
                    }
                }
            }
        }
    }
    // Tracks were gathered one after another, so their events must be merged by time. Equal times
    // keep the gathering order: pass, then track.
    std::stable_sort(out.begin(), out.end(), [](const Due& a, const Due& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
}

void PlayableDirector::Step(float seconds) {
    if (state_ != PlayState::Playing || !playing_) return;
    const std::shared_ptr<TimelineAsset> asset = playing_; // operations below may end the play
    const double d = duration();
    elapsed_ += std::max(0.0, double(seconds));
    bool ended = false;
    if (wrapMode != DirectorWrapMode::Loop && elapsed_ >= d) {
        // In Hold mode the clock stays here, so later steps have an empty event window and fire
        // nothing more.
        elapsed_ = d;
        ended = wrapMode == DirectorWrapMode::None;
    }
    // The pose comes before the events, so operations find the objects already at the new time.
    EvaluateAt(time());

    std::vector<Due> due;
    CollectEvents(eventsFrom_, elapsed_, due);
    // Moved on before firing, so that a SetTime or restart made by an operation is not overwritten
    // afterwards.
    eventsFrom_ = elapsed_;
    const uint64_t play = plays_;
    const Handle<PlayableDirector> self(this);
    for (const Due& e : due) {
        // The handle is tested first because an operation may have destroyed this object, and the
        // other tests read its members. Pause does not change plays_, so the remaining events of
        // this step still fire after it.
        if (!self.Get() || IsDestroying() || plays_ != play) break;
        GameObject* receiver = e.receiver.Get();
        if (!receiver || receiver->IsDestroying()) continue;
        e.event->Fire(*receiver);
    }
    // Finishing after the events lets those at the very end of the timeline fire. A play begun by
    // one of them is left running.
    if (ended && self.Get() && plays_ == play) Finish(true);
}

// ------------------------------------------------------------------ lifecycle

void PlayableDirector::Start() {
    started_ = true;
    Engine::Get().GetSubsystem<AnimationSystem>().Add(this);
}

void PlayableDirector::OnEnable() {
    // Until Start has run, registering is left to it; later enables register here again after
    // OnDisable removed the director.
    if (started_) {
        if (AnimationSystem* s = AnimationSystem::Find()) s->Add(this);
    }
    if (playOnAwake && playableAsset) Play();
}

void PlayableDirector::OnDisable() {
    if (AnimationSystem* s = AnimationSystem::Find()) s->Remove(this);
    // Ends the play but leaves the bound objects as they are: this runs inside
    // someone's SetActive, which is no place to show or hide other objects.
    if (inPlay_) Finish(false);
}

} // namespace sr
