/*
 * Keeps the running tweens in a list sorted by id and steps them once a frame. Add takes a blank
 * state from the spare pool, PostUpdate passes time to Step, and Step turns elapsed time into
 * eased progress for the applier and the callbacks. Ending a tween only marks it dead; the sweep
 * at the end of PostUpdate wipes it and returns it to the pool. That delay lets callbacks kill
 * tweens, even the one being stepped, while the list is being walked.
 */
#include "platform/tween/TweenSystem.hpp"

#include <algorithm>

#include "platform/engine/Time.hpp"

namespace sr {
namespace {

// Frame times add up in float; a tween of 0.3 s stepped by three 0.1 s frames
// must end on the third.
constexpr double kTimeSlack = 1e-6;
// A starting size, not a limit: Add allocates another state when the pool is empty.
constexpr int kSlots = 64;

} // namespace

TweenSystem::TweenSystem() {
    // Slots for the tweens a screen runs at once, made now rather than by the
    // first tweens in the middle of a drive.
    tweens_.reserve(kSlots);
    spare_.reserve(kSlots);
    for (int i = 0; i < kSlots; ++i) spare_.push_back(std::make_unique<TweenState>());
}

TweenState& TweenSystem::Add(GameObject* target, float duration, Tween::Begin begin) {
    std::unique_ptr<TweenState> t;
    if (spare_.empty()) {
        t = std::make_unique<TweenState>();
    } else {
        t = std::move(spare_.back());
        spare_.pop_back();
    }
    // Rising ids added at the back keep the list sorted, which the binary search in Find relies
    // on.
    t->id = nextId_++;
    t->target.Reset(target);
    t->hasTarget = target != nullptr;
    t->createdFrame = Time::frameCount();
    t->duration = std::max(0.f, duration);
    t->begin = std::move(begin);
    // The reference outlives growth of the list, because the state sits on the heap and only its
    // pointer moves.
    TweenState& ref = *t;
    tweens_.push_back(std::move(t));
    return ref;
}

TweenState* TweenSystem::Find(uint64_t id) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<TweenState>& t, uint64_t v) { return t->id < v; });
    // A dead tween stays in the list until the next sweep, so a matching id is not enough.
    return it != tweens_.end() && (*it)->id == id && !(*it)->dead ? it->get() : nullptr;
}

bool TweenSystem::TargetGone(const TweenState& t) const {
    if (!t.hasTarget) return false;
    GameObject* o = t.target.Get();
    return !o || o->IsDestroying();
}

float TweenSystem::ProgressAt(const TweenState& t, int loop, float p) {
    switch (t.loopType) {
    case LoopType::Restart: return EvaluateEase(t.ease, p);
    // Odd loops read the curve from its far end: loop 1 at p = 0.25 gives the ease at 0.75, and at
    // p = 1 the ease at 0, back at the start.
    case LoopType::PingPong: return EvaluateEase(t.ease, loop % 2 == 0 ? p : 1.f - p);
    // With a linear ease, loop 2 at p = 0.5 gives 2.5.
    case LoopType::Incremental: return float(loop) + EvaluateEase(t.ease, p);
    }
    return p;
}

void TweenSystem::Finish(TweenState& t) {
    // Only a mark, since Step may still be running one of this tween's own callbacks; wiping the
    // state here would destroy that function during its call.
    t.dead = true;
}

void TweenSystem::PostUpdate(float dt) {
    const int64_t frame = Time::frameCount();
    const size_t count = tweens_.size(); // tweens started by callbacks wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        TweenState& t = *tweens_[i];
        if (t.dead || t.paused || t.createdFrame >= frame) continue;
        if (TargetGone(t)) {
            Finish(t);
            continue;
        }
        Step(t, t.unscaled ? double(Time::unscaledDeltaTime()) : double(dt));
    }
    // Drop the finished ones in place, keeping the order; their slots are wiped
    // (callbacks and captures released now, as deleting them did) and kept.
    size_t kept = 0;
    // Covers the whole list, not just `count`, so a tween both started and killed by callbacks in
    // this phase is dropped too.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->dead) {
            *tweens_[i] = TweenState();
            spare_.push_back(std::move(tweens_[i]));
        } else {
            if (kept != i) tweens_[kept] = std::move(tweens_[i]);
            ++kept;
        }
    }
    tweens_.resize(kept);
}

void TweenSystem::Step(TweenState& t, double dt) {
    double rest = dt;
    if (!t.started) {
        const double need = double(t.delay) - t.delayElapsed;
        if (rest + kTimeSlack < need) {
            t.delayElapsed += rest;
            return;
        }
        // What is left after the delay goes into the tween: with a 0.25 s delay and 0.1 s frames,
        // the third frame needs 0.05 and passes on 0.05.
        rest = std::max(0.0, rest - need);
        t.delayElapsed = t.delay;
        // Set before begin and onStart run, so that a Kill with completion from inside them does
        // not start the tween a second time.
        t.started = true;
        if (t.begin) t.apply = t.begin();
        if (t.onStart) t.onStart();
        if (t.dead || TargetGone(t)) return;
    }
    const bool instant = t.duration <= 0.f;
    t.elapsed += rest;
    // One long frame may end several loops: 0.7 s on an endless 0.3 s tween completes two and
    // leaves 0.1 s in the third.
    while (!t.dead && (instant || t.elapsed + kTimeSlack >= double(t.duration))) {
        const float end = ProgressAt(t, t.loopsDone, 1.f);
        if (t.apply) t.apply(end);
        if (t.onUpdate) t.onUpdate(end);
        if (t.dead || TargetGone(t)) return;
        t.loopsDone += 1;
        // Decided before onStepComplete runs, so a SetLoops call in that callback can't extend a
        // tween that has just ended its last loop.
        const bool last = t.loops >= 0 && t.loopsDone >= t.loops;
        if (t.onStepComplete) t.onStepComplete();
        if (last) {
            if (t.dead) return;
            // Marked dead first, so the handle already reads as dead inside onComplete and a Kill
            // from there can't run the completion again.
            Finish(t);
            if (t.onComplete) t.onComplete();
            return;
        }
        if (t.completeEachLoop && t.onComplete && !t.dead) t.onComplete();
        if (instant) {
            t.elapsed = 0.0;
            return; // one loop per frame when a loop takes no time
        }
        t.elapsed = std::max(0.0, t.elapsed - double(t.duration));
    }
    if (t.dead || TargetGone(t)) return;
    // The duration is above 0 here, because an instant tween has returned inside the loop.
    const float p = float(std::clamp(t.elapsed / double(t.duration), 0.0, 1.0));
    const float x = ProgressAt(t, t.loopsDone, p);
    if (t.apply) t.apply(x);
    if (t.onUpdate) t.onUpdate(x);
}

void TweenSystem::Kill(TweenState& t, bool complete) {
    if (t.dead) return;
    // When the target is gone, even a completing kill drops to the plain Finish below and runs no
    // callbacks.
    if (complete && !TargetGone(t)) {
        if (!t.started) {
            t.started = true;
            if (t.begin) t.apply = t.begin();
            if (t.onStart) t.onStart();
        }
        if (t.dead) return;
        // A counted tween jumps to the end of its last loop: two ping-pong plays give loop 1,
        // whose end is the start value. An endless one goes to the end of its current loop.
        const int lastLoop = t.loops >= 0 ? std::max(0, t.loops - 1) : t.loopsDone;
        const float end = ProgressAt(t, lastLoop, 1.f);
        if (t.apply) t.apply(end);
        if (t.onUpdate) t.onUpdate(end);
        if (t.dead) return;
        Finish(t);
        if (t.onComplete) t.onComplete();
        return;
    }
    Finish(t);
}

int TweenSystem::KillTweensOf(const GameObject* object, bool complete) {
    if (!object) return 0;
    int n = 0;
    // The tweens there are now: a completion may start new ones, which live on.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenState& t = *tweens_[i];
        if (!t.dead && t.hasTarget && t.target.Is(object)) {
            Kill(t, complete);
            ++n;
        }
    }
    return n;
}

bool TweenSystem::IsTweening(const GameObject* object) const {
    if (!object) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [object](const std::unique_ptr<TweenState>& t) {
        return !t->dead && t->hasTarget && t->target.Is(object);
    });
}

void TweenSystem::KillAll() {
    // No end value is applied and no completion runs.
    for (auto& t : tweens_) Finish(*t);
}

int TweenSystem::ActiveCount() const {
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const std::unique_ptr<TweenState>& t) { return !t->dead; }));
}

} // namespace sr
