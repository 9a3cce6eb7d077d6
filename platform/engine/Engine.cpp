/*
 * Drives a game frame by frame: it moves components through Awake, OnEnable, Start, their steps,
 * OnDisable and OnDestroy, and loads scenes from JSON. Work that would disturb a running pass is
 * queued or marked first and carried out later: starts, destroys, stopped routines and scene
 * loads. Components sit in index-addressed lists where leaving writes a null and EndOfFrame closes
 * the gaps, so passes can run while components come and go. Handles, not raw pointers, carry
 * objects across user code that may destroy them. SceneManager is a thin front over the current
 * engine, which must exist first.
 */
#include "platform/engine/Engine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"

namespace sr {
namespace {
// Set by the constructor; the destructor clears it only when it still points at the engine being
// destroyed. Get dereferences it unchecked, so code that may run without an engine needs Current.
Engine* gCurrent = nullptr;
} // namespace

Engine::Engine() : active_(std::make_unique<Scene>()) {
    static uint64_t engines = 0;
    // Serials start at 1, so a KeptOne still holding its default serial of 0 matches no engine.
    serial_ = ++engines;
    if (gCurrent) Log::Error("a second Engine was created; the first one is no longer reachable");
    gCurrent = this;
    persistent_.name = "DontDestroyOnLoad";
    persistent_.persistent = true;
    persistent_.loaded_ = true;
    active_->name = "Untitled";
    active_->loaded_ = true;
    // The clock is shared state outside the engine, so a new engine resets it rather than carrying
    // on from the last one's time and frame count.
    Time::State() = TimeState{};
    // Room for the routines and timed calls a screen and a drive keep going at
    // once, so that starting one mid-drive does not grow the lists.
    routines_.reserve(64);
    timers_.reserve(32);
    dueTimers_.reserve(32);
    // The same for the components waiting to start (a results screen shown
    // mid-drive wakes more than a hundred at once) or to go, and the emptied
    // lists those two trade with each frame.
    pendingStarts_.reserve(256);
    pendingDestroys_.reserve(64);
    for (int i = 0; i < 2; ++i) {
        spareStarts_.emplace_back().reserve(256);
        spareDestroys_.emplace_back().reserve(64);
    }
    // And the update lists, for more components than a level and its screens
    // have, so a screen shown mid-drive does not grow them.
    live_.reserve(1024);
    for (auto& list : stepLive_) list.reserve(512);
    // Passes nest a level or two deep (a scene loaded from a subsystem's step).
    passLists_.reserve(4);
}

Engine::~Engine() {
    // Tear everything down with no lifecycle steps: the process is ending or a
    // test is over.
    tearingDown_ = true;
    // The entries took over the coroutine frames in AddRoutine, and a handle does not free its
    // frame, so each is destroyed by hand before the list is cleared.
    for (auto& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    prepared_.clear();
    timers_.clear();
    live_.clear();
    for (auto& list : stepLive_) list.clear();
    // Objects go before the subsystems, so a component's destructor can still find one by type.
    // With tearingDown_ set, such a look-up neither reads nor fills the per-class cache.
    active_.reset();
    persistent_.roots_.clear();
    for (auto& list : ordered_) list.clear();
    subsystems_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Get() { return *gCurrent; }
Engine* Engine::Current() { return gCurrent; }

void Engine::AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> system, uint8_t phases) {
    // Each list in the order of the whole: by Order, then by arrival.
    for (int k = 0; k < detail::kPhaseCount; ++k) {
        // Bit k of the mask puts the subsystem in list k. A class with only an EarlyUpdate has
        // bits 0 and 5, so it joins the early list and the list of all.
        if (!(phases & (1u << k))) continue;
        std::vector<Subsystem*>& list = ordered_[k];
        list.push_back(system.get());
        std::stable_sort(list.begin(), list.end(), [](Subsystem* a, Subsystem* b) { return a->Order() < b->Order(); });
    }
    subsystems_.emplace(type, std::move(system));
}

// ------------------------------------------------------------------ the frame

template <class Fn>
void Engine::ForEachLive(int step, Fn&& fn) {
    // Index loop over the size at the start: components enabled during the pass
    // wait for the next one, and Start always comes first.
    const std::vector<Component*>& list = stepLive_[step];
    // No entry is erased during a pass: RunDisable only writes null, and EndOfFrame does the
    // closing up. So n stays within the list, and indexing still works when an enable makes the
    // vector reallocate.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && !c->IsDestroying()) fn(c);
    }
}

namespace {
// Indexed by step number, in the same order as stepLive_, stepHoles_ and stepIndex_; the four must
// stay aligned.
constexpr uint8_t kStepBits[] = {detail::kFixedUpdateStep, detail::kUpdateStep, detail::kLateUpdateStep,
                                 detail::kBeforeDrawStep};
} // namespace

void Engine::Frame(float realDt) {
    TimeState& t = Time::State();
    // A negative, NaN or infinite time counts as zero, since one bad value added to the running
    // clocks would stay in them.
    if (!(realDt >= 0.f) || !std::isfinite(realDt)) realDt = 0.f;
    t.frameCount += 1;
    t.unscaledDeltaTime = realDt;
    t.unscaledTime += realDt;
    // The frame count and unscaled time have already moved on, but game time has not. EndOfFrame
    // still runs, so queued destroys and a requested scene load go through while suspended.
    if (suspended_) {
        t.deltaTime = 0.f;
        for (Subsystem* s : Systems(detail::kEarlyPhase)) {
            if (s->RunsWhileSuspended()) s->EarlyUpdate();
        }
        for (Subsystem* s : Systems(detail::kPostLatePhase)) {
            if (s->RunsWhileSuspended()) s->PostLateUpdate();
        }
        EndOfFrame();
        return;
    }
    // The scale is bounded here too (the state can be written directly), so one
    // frame owes at most maximumDeltaTime x kMaxTimeScale of fixed steps.
    const float scale = !(t.timeScale > 0.f) ? 0.f : std::min(t.timeScale, Time::kMaxTimeScale);
    const float dt = std::min(realDt, t.maximumDeltaTime) * scale;
    t.deltaTime = dt;
    t.time += dt;

    for (Subsystem* s : Systems(detail::kEarlyPhase)) s->EarlyUpdate();
    // Runs before the fixed steps because ForEachLive skips components that have not started; a
    // component enabled last frame would otherwise miss this frame's FixedUpdate.
    RunPendingStarts();

    fixedAccumulator_ += dt;
    // The remainder carries over to the next frame: with a step of 0.02, a dt of 0.05 runs two
    // steps and leaves about 0.01. The second condition stops the loop from spinning forever on a
    // zero step.
    while (fixedAccumulator_ >= double(t.fixedDeltaTime) && t.fixedDeltaTime > 0.f) {
        fixedAccumulator_ -= double(t.fixedDeltaTime);
        t.inFixedStep = true;
        ForEachLive(0, [](Component* c) { c->FixedUpdate(); });
        for (Subsystem* s : Systems(detail::kFixedPhase)) s->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
    }

    RunTimers();
    RunRoutines();
    // A second round, so that components enabled by fixed steps, timed calls or routines get their
    // Start before this frame's Update.
    RunPendingStarts();

    ForEachLive(1, [](Component* c) { c->Update(); });
    for (Subsystem* s : Systems(detail::kPostUpdatePhase)) s->PostUpdate(dt);
    ForEachLive(2, [](Component* c) { c->LateUpdate(); });
    for (Subsystem* s : Systems(detail::kPostLatePhase)) s->PostLateUpdate();

    EndOfFrame();
}

Engine::SystemsPass::SystemsPass(const Engine& engine, int phase)
    : engine_(engine),
      list_([&]() -> const std::vector<Subsystem*>& {
          // Each nested pass takes the next depth's lists and its destructor gives the depth back.
          // An outer pass reads passLists_[0] while a scene load inside it reads passLists_[1], so
          // neither overwrites the list the other is walking.
          if (engine.passDepth_ == engine.passLists_.size()) engine.passLists_.push_back(std::make_unique<PassLists>());
          std::vector<Subsystem*>& list = (*engine.passLists_[engine.passDepth_++])[size_t(phase)];
          // Subsystems are only ever added (and the order re-sorted then), so a
          // kept copy of the same length is still the same list.
          const std::vector<Subsystem*>& now = engine.ordered_[phase];
          if (list.size() != now.size()) list = now; // reuses the list's room
          return list;
      }()) {}

Engine::SystemsPass Engine::Systems(int phase) const {
    // A copy: a subsystem made during a pass (the first sound a click plays)
    // joins from the next pass on.
    return SystemsPass(*this, phase);
}

void Engine::Render() {
    for (Subsystem* s : Systems(detail::kRenderPhase)) s->Render();
}

void Engine::RunBeforeDraw() {
    ForEachLive(3, [](Component* c) { c->BeforeDraw(); });
}

namespace {

// An emptied list from `spares` (with its room), or a new one.
template <class T>
std::vector<T> TakeSpare(std::vector<std::vector<T>>& spares) {
    if (spares.empty()) return {};
    // The move carries the list's capacity along, which is the point of keeping spares; the hollow
    // entry left behind is popped.
    std::vector<T> list = std::move(spares.back());
    spares.pop_back();
    return list;
}

template <class T>
void GiveBack(std::vector<std::vector<T>>& spares, std::vector<T>&& list) {
    // Clearing destroys the elements but keeps the capacity for the next TakeSpare.
    list.clear();
    spares.push_back(std::move(list));
}

} // namespace

void Engine::RunPendingStarts() {
    // Loops until nothing is queued: a Start may enable more components, and those land in
    // pendingStarts_ and start in the next round. The swap leaves an empty list there, so the
    // batch being walked never grows.
    while (!pendingStarts_.empty()) {
        std::vector<Handle<Component>> batch = TakeSpare(spareStarts_);
        batch.swap(pendingStarts_);
        for (auto& h : batch) {
            Component* c = h.Get();
            // An entry can be out of date: its component may be gone, or disabled since. One
            // disabled and enabled again before starting is queued twice, and started_ drops the
            // second entry.
            if (!c || c->started_ || !c->live_ || c->IsDestroying()) continue;
            // Set before the call, so a Start that disables and re-enables its own component does
            // not queue it again.
            c->started_ = true;
            c->Start();
        }
        GiveBack(spareStarts_, std::move(batch));
    }
}

void Engine::RunTimers() {
    const double now = Time::timeAsDouble();
    // The due calls go in a list kept between frames (a call can add timers, so
    // they are copied out first).
    std::vector<Timer> local;
    // A run begun from inside a timed call fills its own list, as the outer run is still reading
    // dueTimers_. Only the outer run lowers the flag.
    std::vector<Timer>& due = runningTimers_ ? local : dueTimers_;
    const bool outer = !runningTimers_;
    runningTimers_ = true;
    size_t count = 0;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now) {
            // The list never shrinks: slots are overwritten and only the first count entries
            // belong to this run.
            if (count == due.size()) due.emplace_back();
            due[count++] = *it;
            if (it->rate > 0.f) {
                it->due += double(it->rate);
                // A late repeating call runs once per frame and does not catch up. With rate 0.1,
                // due 1.0 and now 1.35, the next due would be 1.1, already past, so it becomes
                // 1.45.
                if (it->due <= now) it->due = now + double(it->rate);
                ++it;
            } else {
                it = timers_.erase(it);
            }
        } else {
            ++it;
        }
    }
    // Calls run by due time, and equal times in the order they were added. The copies still hold
    // the due time from before the rate was added.
    std::sort(due.begin(), due.begin() + std::ptrdiff_t(count), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (size_t i = 0; i < count; ++i) {
        // This reference holds during the call: new timers go to timers_, and a nested run uses
        // its own list, so due is not resized.
        Timer& timer = due[i];
        // A delayed destroy has come due; it is queued like an immediate one and reaped at the end
        // of this frame. If its object is already gone, the empty target below ends the entry.
        if (Object* doomed = timer.destroy.Get()) {
            ScheduleDestroy(doomed, 0.f);
            continue;
        }
        Component* c = timer.target.Get();
        if (!c || c->IsDestroying()) continue;
        // A repeating call cancelled by an earlier call this frame does not run.
        if (timer.rate > 0.f && !HasTimer(c, &timer.op)) continue;
        c->CallOp(timer.op);
    }
    // The kept entries hold no handles.
    for (size_t i = 0; i < count; ++i) {
        due[i].target = {};
        due[i].destroy = {};
    }
    if (outer) runningTimers_ = false;
}

void Engine::RunRoutines() {
    const double scaled = Time::timeAsDouble();
    const double real = Time::realtimeSinceStartup();
    const uint64_t frame = uint64_t(Time::frameCount());
    // Routines added during the pass lie past n. AddRoutine has already run them to their first
    // wait, so they continue from the next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped) continue;
        Component* owner = routines_[i].owner.Get();
        if (!owner || owner->IsDestroying()) {
            routines_[i].stopped = true;
            continue;
        }
        // The handle is copied and the entry is indexed afresh after Step, because a routine that
        // starts another can make routines_ reallocate.
        const Routine::HandleType h = routines_[i].handle;
        if (Routine::Step(h, scaled, real, frame)) routines_[i].stopped = true;
    }
    DropStoppedRoutines();
}

void Engine::EndOfFrame() {
    ReapDestroyed();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        // Cleared before loading, so a load requested by the new scene's Awake or OnEnable is kept
        // and runs at the end of the next frame.
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
    // Closing up moves entries, so it waits until the frame's passes are over, and each
    // component's index is rewritten to match. It needs more than 64 holes and more than half the
    // list empty: of 200 entries, 100 holes stay and 101 are closed up.
    if (liveHoles_ > 64 && liveHoles_ * 2 > live_.size()) {
        std::erase(live_, nullptr);
        for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = uint32_t(i);
        liveHoles_ = 0;
    }
    for (int k = 0; k < kSteps; ++k) {
        std::vector<Component*>& list = stepLive_[k];
        // These are walked every step: closed up sooner than the whole list.
        if (stepHoles_[k] <= 16 || stepHoles_[k] * 2 <= list.size()) continue;
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->stepIndex_[k] = uint32_t(i);
        stepHoles_[k] = 0;
    }
}

// ------------------------------------------------------------------ lifecycle

void Engine::RunEnable(Component* c) {
    // Can be called repeatedly: Awake runs once in a component's life, and a component that is
    // already live is left alone. A disabled component on an active object still gets its Awake,
    // but goes no further.
    if (!c->owner_ || !c->owner_->activeInHierarchy_ || c->IsDestroying()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have deactivated the object or destroyed the component, so the conditions are
        // checked again.
        if (!c->owner_->activeInHierarchy_ || c->IsDestroying()) return;
    }
    if (!c->enabled_ || c->live_) return;
    // The component is fully listed before OnEnable runs, so an OnEnable that disables it again
    // finds it live and RunDisable can take it out. The start queued afterwards is then dropped by
    // RunPendingStarts.
    c->live_ = true;
    c->liveIndex_ = uint32_t(live_.size());
    live_.push_back(c);
    for (int k = 0; k < kSteps; ++k) {
        if (!(c->steps_ & ~c->skipped_ & kStepBits[k])) continue;
        c->stepIndex_[k] = uint32_t(stepLive_[k].size());
        stepLive_[k].push_back(c);
    }
    c->OnEnable();
    if (!c->started_) pendingStarts_.emplace_back(c);
}

void Engine::RunDisable(Component* c) {
    if (!c->live_) return;
    // Cleared before any callback, so an OnDisable that disables the component again returns at
    // once.
    c->live_ = false;
    if (c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c) {
        // The slot is nulled, not erased, because a pass may be walking the list and the other
        // components' indices must stay true.
        live_[c->liveIndex_] = nullptr;
        ++liveHoles_;
    }
    for (int k = 0; k < kSteps; ++k) {
        std::vector<Component*>& list = stepLive_[k];
        const uint32_t i = c->stepIndex_[k];
        if ((c->steps_ & ~c->skipped_ & kStepBits[k]) && i < list.size() && list[i] == c) {
            list[i] = nullptr;
            ++stepHoles_[k];
        }
    }
    // Disabling ends the component's routines but leaves its timed calls; TeardownComponent
    // cancels those.
    StopRoutines(c, nullptr);
    c->OnDisable();
}

void Engine::SetStepTaken(Component* c, int step, bool take) {
    const uint8_t bit = kStepBits[step];
    // Returns when the class lacks the step or the component is already in the wanted state: the
    // negated bit reads true while the step is taken. Without this, a repeated call would list the
    // component twice.
    if (!(c->steps_ & bit) || !(c->skipped_ & bit) == take) return;
    std::vector<Component*>& list = stepLive_[step];
    if (c->live_) {
        if (take) {
            // Like an enable during a pass: a pass under way does not reach it.
            c->stepIndex_[step] = uint32_t(list.size());
            list.push_back(c);
        } else if (const uint32_t i = c->stepIndex_[step]; i < list.size() && list[i] == c) {
            list[i] = nullptr;
            ++stepHoles_[step];
        }
    }
    // For a component that is not live this bit is the whole change; RunEnable reads it when the
    // component is next listed.
    c->skipped_ = uint8_t(take ? c->skipped_ & ~bit : c->skipped_ | bit);
}

void Engine::Activate(GameObject* root) { ActivateRoots(&root, 1); }

void Engine::Activate(const std::vector<GameObject*>& roots) { ActivateRoots(roots.data(), roots.size()); }

void Engine::ActivateRoots(GameObject* const* roots, size_t count) {
    // Every creation step first, then every enable, in tree order. The lists
    // are spares kept between calls (an Awake may activate another tree).
    std::vector<Handle<Component>> order = TakeSpare(spareOrders_);
    std::vector<GameObject*> stack = TakeSpare(spareStacks_);
    for (size_t r = 0; r < count; ++r) {
        GameObject* root = roots[r];
        // A parentless object counts as active only once it is in a scene, so roots must go
        // through AddRoot before they are activated.
        const bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : root->scene_ != nullptr;
        root->UpdateActiveInHierarchy(parentActive, false);
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (auto& c : o->components_) order.emplace_back(c.get());
            // Children are pushed last to first so the first is popped first: with children A and
            // B, A's whole subtree is listed before B.
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
        }
    }
    // Returned before any Awake runs, so a nested activation can reuse it.
    GiveBack(spareStacks_, std::move(stack));
    for (auto& h : order) {
        Component* c = h.Get();
        // An earlier Awake in this loop may have destroyed, deactivated or already awoken this
        // component, hence the handle and the fresh checks.
        if (c && !c->awoken_ && c->owner_->activeInHierarchy_ && !c->IsDestroying()) {
            c->awoken_ = true;
            c->Awake();
        }
    }
    for (auto& h : order) {
        if (Component* c = h.Get()) RunEnable(c);
    }
    GiveBack(spareOrders_, std::move(order));
}

void Engine::KeepPrepared(std::shared_ptr<const Prefab> prefab, std::unique_ptr<GameObject> copy) {
    if (!prefab || !copy) return;
    // Holding the prefab keeps its address from being reused, so TakePrepared can match copies by
    // pointer alone.
    prepared_.push_back(PreparedCopy{std::move(prefab), std::move(copy)});
}

std::unique_ptr<GameObject> Engine::TakePrepared(const Prefab* prefab) {
    // The oldest first: copies are alike, and this keeps the list's order.
    for (auto it = prepared_.begin(); it != prepared_.end(); ++it) {
        if (it->prefab.get() != prefab) continue;
        std::unique_ptr<GameObject> copy = std::move(it->object);
        prepared_.erase(it);
        return copy;
    }
    return nullptr;
}

size_t Engine::preparedCount(const Prefab* prefab) const {
    return size_t(std::count_if(prepared_.begin(), prepared_.end(),
                                [&](const PreparedCopy& p) { return p.prefab.get() == prefab; }));
}

void Engine::AddRoot(std::unique_ptr<GameObject> object, Scene* scene) {
    if (!scene) scene = active_.get();
    object->parent_ = nullptr;
    // SetScene comes before the object joins the roots; a null scene argument has been replaced by
    // the active one.
    object->SetScene(scene);
    scene->roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Engine::TakeRoot(GameObject* object) {
    Scene* scene = object->scene_;
    if (!scene) return nullptr;
    auto& roots = scene->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == object; });
    // Null also for a child: it belongs to a scene but is not among its roots. On success the
    // caller owns the object, whose scene_ still names the old scene.
    if (it == roots.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    return owned;
}

void Engine::MakePersistent(GameObject* object) {
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    if (root != object) Log::Warning("DontDestroyOnLoad of '" + object->name + "' keeps its root '" + root->name + "'");
    if (root->scene_ == &persistent_) return;
    // The whole tree moves, since only roots are held by a scene. An object outside every scene
    // yields null here and is left where it is.
    auto owned = TakeRoot(root);
    if (!owned) return;
    owned->SetScene(&persistent_);
    persistent_.roots_.push_back(std::move(owned));
}

void Engine::ScheduleDestroy(Object* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0.f) {
        // The object is not marked yet and keeps running until the delay is over; RunTimers then
        // calls back here with a delay of 0.
        Timer t;
        t.destroy = Handle<Object>(object);
        t.due = Time::timeAsDouble() + double(delay);
        t.seq = ++timerSeq_;
        timers_.push_back(std::move(t));
        return;
    }
    object->destroying_ = true;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The whole subtree is marked at once, so its components get no more steps this frame even
        // though they are freed only at reaping. Only the top object is queued, as Teardown walks
        // down from it.
        std::vector<GameObject*> stack = TakeSpare(spareStacks_);
        stack.push_back(go);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->destroying_ = true;
            for (auto& c : o->components_) c->destroying_ = true;
            for (auto& ch : o->children_) stack.push_back(ch.get());
        }
        GiveBack(spareStacks_, std::move(stack));
    }
    pendingDestroys_.emplace_back(object);
}

void Engine::TeardownComponent(Component* c) {
    if (c->live_) RunDisable(c);
    // RunDisable stops routines for live components only, so this covers the rest. OnDestroy comes
    // last, and only for a component that had its Awake.
    StopRoutines(c, nullptr);
    CancelTimers(c, nullptr);
    if (c->awoken_) c->OnDestroy();
}

void Engine::Teardown(GameObject* object) {
    // Runs the callbacks for parents before children and frees nothing; ReapDestroyed frees the
    // tree afterwards.
    for (auto& c : object->components_) TeardownComponent(c.get());
    for (auto& child : object->children_) Teardown(child.get());
}

void Engine::ReapDestroyed() {
    // Loops because OnDisable or OnDestroy may schedule further destroys, which go in the next
    // round.
    while (!pendingDestroys_.empty()) {
        std::vector<Handle<Object>> batch = TakeSpare(spareDestroys_);
        batch.swap(pendingDestroys_);
        for (auto& h : batch) {
            Object* o = h.Get();
            // The object may have been freed with an ancestor earlier in the batch.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                Teardown(go);
                std::unique_ptr<GameObject> owned;
                if (GameObject* p = go->parent_) {
                    auto& sib = p->children_;
                    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == go; });
                    if (it != sib.end()) {
                        // Ownership is moved out before the erase, so the object's destructors run
                        // at the reset below, not while the list is being changed.
                        owned = std::move(*it);
                        sib.erase(it);
                    }
                } else {
                    owned = TakeRoot(go);
                }
                // Routines stopped above hold frames that may point at the object.
                DropStoppedRoutines();
                owned.reset();
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                TeardownComponent(c);
                DropStoppedRoutines();
                // Read now, because the erase below frees c.
                GameObject* owner = c->owner_;
                std::erase_if(owner->components_, [&](auto& p) { return p.get() == c; });
                ++owner->componentsVersion_;
            }
        }
        GiveBack(spareDestroys_, std::move(batch));
    }
}

// ------------------------------------------------------------------ timed calls

void Engine::AddTimer(Timer timer) {
    // Replaces any number the caller put in; it orders calls that are due at the same moment.
    timer.seq = ++timerSeq_;
    timers_.push_back(std::move(timer));
}

void Engine::CancelTimers(const Component* target, const std::string_view* op) {
    std::erase_if(timers_, [&](const Timer& t) {
        // A null op matches every call on the target. Delayed destroys are passed over, so
        // cancelling a component's calls does not save an object from its Destroy.
        return !t.destroy.Get() && t.target.Is(target) && (!op || t.op == *op);
    });
}

bool Engine::HasTimer(const Component* target, const std::string_view* op) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.destroy.Get() && t.target.Is(target) && (!op || t.op == *op);
    });
}

// ------------------------------------------------------------------ routines

RoutineId Engine::AddRoutine(Component* owner, std::string name, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner->isActiveAndEnabled() || owner->IsDestroying()) {
        Log::Warning("routine " + (name.empty() ? std::string("(unnamed)") : name) + " not started: '" +
                     owner->name() + "' is inactive");
        return {};
    }
    RoutineEntry e;
    e.id = RoutineId{++routineSeq_};
    e.owner = Handle<Component>(owner);
    e.name = std::move(name);
    e.handle = routine.Release();
    // The id and handle are copied because e is moved away, and because the first step may add
    // routines and move the entries. That is why the entry is found again by id afterwards.
    const RoutineId id = e.id;
    const Routine::HandleType h = e.handle;
    routines_.push_back(std::move(e));
    // Up to the first wait now, as a direct call would run it.
    if (Routine::Step(h, Time::timeAsDouble(), Time::realtimeSinceStartup(), uint64_t(Time::frameCount()))) {
        for (auto& r : routines_) {
            // Only marked here, since this may be called from inside another running routine; the
            // frame is freed by the next DropStoppedRoutines.
            if (r.id == id) r.stopped = true;
        }
    }
    return id;
}

void Engine::StopRoutines(const Component* owner, const std::string* name, RoutineId id) {
    // Only marks: the routine may be the one running now. Frames go in
    // DropStoppedRoutines, which runs when none is.
    for (auto& r : routines_) {
        // The filters combine: a null name or an empty id leaves that test out, so giving neither
        // stops all of the owner's routines. Ids count from 1.
        if (r.stopped || !r.owner.Is(owner)) continue;
        if (name && r.name != *name) continue;
        if (id && !(r.id == id)) continue;
        r.stopped = true;
    }
}

void Engine::DropStoppedRoutines() {
    for (auto& r : routines_) {
        if (r.stopped && r.handle) {
            r.handle.destroy();
            // The emptied handle is what the erase below goes by, so each frame is destroyed
            // exactly once.
            r.handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// ------------------------------------------------------------------ scenes

const std::vector<std::string>& Engine::BuildScenes() {
    if (!buildScenesRead_) {
        // Set before reading, so a missing or malformed file is tried once and then counts as an
        // empty list. Entries that are not strings take no index: ["A", 5, "B"] gives B index 1.
        buildScenesRead_ = true;
        if (auto j = Resources::ReadJson("Scenes/BuildSettings.json")) {
            if (j->contains("scenes") && (*j)["scenes"].is_array()) {
                for (auto& s : (*j)["scenes"]) {
                    if (s.is_string()) buildScenes_.push_back(s.get<std::string>());
                }
            } else {
                Log::Warning("Scenes/BuildSettings.json: expected {\"scenes\": [names]}");
            }
        }
    }
    return buildScenes_;
}

void Engine::RequestSceneLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(BuildScenes().size())) {
        Log::Warning("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Only recorded; EndOfFrame does the load. A later valid request in the same frame replaces
    // this one, while an invalid one leaves it standing.
    pendingScene_ = buildIndex;
}

bool Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(BuildScenes().size())) {
        Log::Warning("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadSceneFromFile(BuildScenes()[size_t(buildIndex)], buildIndex);
}

void Engine::UnloadActiveScene() {
    prepared_.clear();
    // Subsystems are told while the scene's objects still exist, so they can let go of them before
    // the teardown callbacks run.
    for (Subsystem* s : Systems()) s->OnSceneUnload();
    // Scheduling only marks and queues, so the roots list does not change under this loop; the
    // reap that follows empties it at once.
    for (auto& r : active_->roots_) ScheduleDestroy(r.get(), 0.f);
    ReapDestroyed();
    // Drops timed calls and delayed destroys whose object went with the scene. Those of persistent
    // objects stay.
    std::erase_if(timers_, [](const Timer& t) { return !t.target.Get() && !t.destroy.Get(); });
}

bool Engine::LoadSceneFromFile(const std::string& sceneName, int buildIndex) {
    const std::string file = "Scenes/" + sceneName + ".json";
    auto json = Resources::ReadJson(file);
    UnloadActiveScene();
    // The old Scene object is freed here even if the new file could not be read, so a reference
    // from ActiveScene() must not be kept across a load.
    active_ = std::make_unique<Scene>();
    active_->name = sceneName;
    active_->buildIndex = buildIndex;
    active_->loaded_ = true;
    ++scenesLoaded_;
    if (!json) {
        Log::Warning("scene " + sceneName + " did not load; it is empty");
        // On failure the new scene stays active and empty, and OnSceneLoaded is not sent.
        return false;
    }
    LoadContext ctx;
    ctx.file = file;
    const nlohmann::json* objects = nullptr;
    if (json->is_object() && json->contains("objects")) objects = &(*json)["objects"];
    if (!objects || !objects->is_array()) {
        ctx.Error("scene", "expected {\"objects\": [...]}");
        return false;
    }
    // Every object of the scene exists before any creation step runs.
    std::vector<GameObject*> roots;
    for (const auto& node : *objects) {
        const std::string n = Resources::StringAt(node, "name", "?");
        auto obj = detail::BuildNode(node, ctx, n);
        if (!obj) continue;
        roots.push_back(obj.get());
        AddRoot(std::move(obj), active_.get());
    }
    // The pending references run only now that every object is built, so one may point to an
    // object further down the file. They must be filled in before Activate, whose Awake calls may
    // use them.
    ctx.roots = roots;
    for (auto& fn : ctx.pendingRefs) fn();
    ctx.pendingRefs.clear();

    // Creation steps of the whole scene in order, then enables.
    Activate(roots);
    for (Subsystem* s : Systems()) s->OnSceneLoaded();
    Log::Info("scene " + std::to_string(buildIndex) + " " + sceneName + " loaded");
    return true;
}

// ------------------------------------------------------------------ application

template <class Fn>
void Engine::ForEachEnabled(Fn&& fn) {
    // Application events reach every shown component, started or not.
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && !c->IsDestroying()) fn(c);
    }
}

void Engine::SendApplicationPause(bool paused) {
    ForEachEnabled([&](Component* c) { c->OnApplicationPause(paused); });
}
void Engine::SendApplicationFocus(bool focused) {
    ForEachEnabled([&](Component* c) { c->OnApplicationFocus(focused); });
}
void Engine::SendApplicationQuit() {
    ForEachEnabled([](Component* c) { c->OnApplicationQuit(); });
}

// Null slots are not components: 10 entries with 3 holes count as 7.
size_t Engine::liveComponentCount() const { return live_.size() - liveHoles_; }

size_t Engine::objectCount() const {
    size_t n = 0;
    std::vector<const GameObject*> stack;
    // Counts both scenes with all descendants, inactive ones included, and those marked for
    // destruction until they are reaped. Prepared copies sit outside every scene and are not
    // counted.
    for (auto& r : active_->roots_) stack.push_back(r.get());
    for (auto& r : persistent_.roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    return n;
}

// ------------------------------------------------------------------ SceneManager

GameObject* Scene::FindRoot(const std::string& rootName) const {
    // Looks at roots only, not their children, and returns the first match. One already marked for
    // destruction is passed over, so a replacement of the same name is found.
    for (auto& r : roots_) {
        if (r->name == rootName && !r->IsDestroying()) return r.get();
    }
    return nullptr;
}

// The scene does not change during this call: the load happens at the end of the frame, so the
// caller's objects live on until then.
void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestSceneLoad(buildIndex); }

void SceneManager::LoadScene(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Warning("LoadScene: no scene named " + name);
        return;
    }
    Engine::Get().RequestSceneLoad(index);
}

Scene& SceneManager::GetActiveScene() { return Engine::Get().ActiveScene(); }
int SceneManager::sceneCountInBuildSettings() { return int(Engine::Get().BuildScenes().size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& scenes = Engine::Get().BuildScenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        // The match is exact and case-sensitive, and the first of two equal names wins.
        if (scenes[i] == name) return int(i);
    }
    return -1;
}

} // namespace sr
