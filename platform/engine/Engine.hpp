// Engine: the game loop and everything it owns: the active and persistent
// scenes, the update list, pending starts and destroys, timed calls, routines,
// subsystems (physics, tweens, UI, renderer ... register themselves) and the
// pending scene load. One Engine exists at a time; Engine::Get() reaches it.
//
// The frame, in order (Frame()):
//   subsystems' EarlyUpdate (input already polled by the backend: UI hit tests)
//   fixed steps: FixedUpdate, then subsystems' FixedStep (physics, triggers)
//   timed calls, then routines
//   Update
//   subsystems' PostUpdate (tweens)
//   LateUpdate, then subsystems' PostLateUpdate (cameras, animation)
//   end of frame: pending destroys are reaped, then a pending scene load runs
// Rendering is the backend's, after Frame(), through the subsystems' Render;
// a frame that is drawn first runs BeforeDraw (the renderer calls
// RunBeforeDraw just before it builds its plan).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Scene.hpp"

namespace sr {

// A piece of the platform that takes part in the frame. Owned by the engine;
// created on first use through Engine::GetSubsystem<T>(). A phase's pass
// visits only the subsystems whose class has a step of that phase.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual int Order() const { return 0; } // lower runs first within a phase
    virtual void EarlyUpdate() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void PostUpdate(float /*dt*/) {}
    virtual void PostLateUpdate() {}
    virtual void Render() {}
    // Whether EarlyUpdate and PostLateUpdate still run while the game is
    // suspended (a full-screen ad's overlay does).
    virtual bool RunsWhileSuspended() const { return false; }
    // The active scene is about to be torn down.
    virtual void OnSceneUnload() {}
    virtual void OnSceneLoaded() {}
};

namespace detail {
// The frame phases a subsystem class has its own step for (Engine runs a
// phase's pass over those only); "all" is every subsystem.
enum SubsystemPhase : int { kEarlyPhase, kFixedPhase, kPostUpdatePhase, kPostLatePhase, kRenderPhase, kAllPhases };
constexpr int kPhaseCount = kAllPhases + 1;

// Like the component steps: a step T (or a base between it and Subsystem)
// declares counts; one it cannot name counts as declared.
template <class T>
constexpr uint8_t PhasesOf() {
    using Step = void (Subsystem::*)();
    using TimedStep = void (Subsystem::*)(float);
    uint8_t phases = 1u << kAllPhases;
    if constexpr (!requires { &T::EarlyUpdate; }) phases |= 1u << kEarlyPhase;
    else if constexpr (!std::is_same_v<decltype(&T::EarlyUpdate), Step>) phases |= 1u << kEarlyPhase;
    if constexpr (!requires { &T::FixedStep; }) phases |= 1u << kFixedPhase;
    else if constexpr (!std::is_same_v<decltype(&T::FixedStep), TimedStep>) phases |= 1u << kFixedPhase;
    if constexpr (!requires { &T::PostUpdate; }) phases |= 1u << kPostUpdatePhase;
    else if constexpr (!std::is_same_v<decltype(&T::PostUpdate), TimedStep>) phases |= 1u << kPostUpdatePhase;
    if constexpr (!requires { &T::PostLateUpdate; }) phases |= 1u << kPostLatePhase;
    else if constexpr (!std::is_same_v<decltype(&T::PostLateUpdate), Step>) phases |= 1u << kPostLatePhase;
    if constexpr (!requires { &T::Render; }) phases |= 1u << kRenderPhase;
    else if constexpr (!std::is_same_v<decltype(&T::Render), Step>) phases |= 1u << kRenderPhase;
    return phases;
}
} // namespace detail

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current();
    // A number no other engine of this process had: caches of handles or frame
    // numbers keep it to tell that they belong to an engine that is gone.
    uint64_t serial() const { return serial_; }

    // Runs one frame of `realDt` seconds of the loop's clock.
    void Frame(float realDt);
    // Renders through the subsystems (the backend calls it after Frame).
    void Render();
    // BeforeDraw on every started, active and enabled component that has one:
    // the renderer's call, once per drawn frame, before it reads any pose.
    void RunBeforeDraw();

    // Scenes.
    void RequestSceneLoad(int buildIndex);
    // Loads now (outside a frame: start-up and tests).
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneFromFile(const std::string& sceneName, int buildIndex);
    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return persistent_; }
    const std::vector<std::string>& BuildScenes();
    int loadedSceneCount() const { return scenesLoaded_; }

    // A subsystem stays until its engine goes, so each class keeps the last one
    // found with its engine's serial: steps that reach one every frame skip
    // the look-up by type.
    template <class T>
    T& GetSubsystem() {
        if (T* kept = KeptSubsystem<T>()) return *kept;
        auto it = subsystems_.find(std::type_index(typeid(T)));
        if (it != subsystems_.end()) return Keep(static_cast<T*>(it->second.get()));
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSubsystem(std::type_index(typeid(T)), std::move(owned), detail::PhasesOf<T>());
        return Keep(&ref);
    }
    template <class T>
    T* FindSubsystem() {
        if (T* kept = KeptSubsystem<T>()) return kept;
        auto it = subsystems_.find(std::type_index(typeid(T)));
        return it == subsystems_.end() ? nullptr : &Keep(static_cast<T*>(it->second.get()));
    }

    // Application events, to every active and enabled component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Suspends the game, as a phone does under a full-screen ad: frames then only
    // advance the loop's clock and run the subsystems that run while suspended
    // (and rendering); no game time passes and no component step runs.
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool suspended() const { return suspended_; }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Counts, for the debug overlay and benchmarks.
    size_t liveComponentCount() const;
    size_t objectCount() const;

    // --- Used by GameObject and Component; not for game code. ---
    void AddRoot(std::unique_ptr<GameObject> object, Scene* scene);
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);
    void RunEnable(Component* c);
    void RunDisable(Component* c);
    // Into or out of one step's pass (0 FixedUpdate, 1 Update, 2 LateUpdate, 3 BeforeDraw).
    void SetStepTaken(Component* c, int step, bool take);
    void ScheduleDestroy(Object* object, float delay);
    void MakePersistent(GameObject* object);
    // Awake then OnEnable of a fresh subtree's components, in tree order.
    void Activate(GameObject* root);
    void Activate(const std::vector<GameObject*>& roots);
    // Copies of prefabs built ahead of use (Prefabs.hpp, Prepare), held outside
    // every scene until an Instantiate of the same prefab takes one; what is left
    // goes with the active scene.
    void KeepPrepared(std::shared_ptr<const Prefab> prefab, std::unique_ptr<GameObject> copy);
    std::unique_ptr<GameObject> TakePrepared(const Prefab* prefab);
    size_t preparedCount(const Prefab* prefab) const;

    struct Timer {
        Handle<Component> target;
        std::string_view op; // the name in the target's class table (Component::Invoke)
        double due = 0.0;
        float rate = 0.f; // > 0: repeating
        uint64_t seq = 0;
        Handle<Object> destroy; // a delayed Destroy instead of a call
    };
    void AddTimer(Timer timer);
    void CancelTimers(const Component* target, const std::string_view* op);
    bool HasTimer(const Component* target, const std::string_view* op) const;

    RoutineId AddRoutine(Component* owner, std::string name, Routine routine);
    void StopRoutines(const Component* owner, const std::string* name, RoutineId id = {});

private:
    template <class T>
    struct KeptOne {
        uint64_t serial = 0;
        T* system = nullptr;
    };
    template <class T>
    static KeptOne<T>& Kept() {
        static KeptOne<T> kept;
        return kept;
    }
    template <class T>
    T* KeptSubsystem() const {
        const KeptOne<T>& k = Kept<T>();
        return k.serial == serial_ && !tearingDown_ ? k.system : nullptr;
    }
    template <class T>
    T& Keep(T* system) const {
        if (!tearingDown_) Kept<T>() = KeptOne<T>{serial_, system};
        return *system;
    }
    void AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> system, uint8_t phases);
    // The subsystems as a pass over them starts, in order (see Systems()).
    class SystemsPass {
    public:
        SystemsPass(const Engine& engine, int phase);
        ~SystemsPass() { --engine_.passDepth_; }
        SystemsPass(const SystemsPass&) = delete;
        SystemsPass& operator=(const SystemsPass&) = delete;
        std::vector<Subsystem*>::const_iterator begin() const { return list_.begin(); }
        std::vector<Subsystem*>::const_iterator end() const { return list_.end(); }

    private:
        const Engine& engine_;
        const std::vector<Subsystem*>& list_;
    };
    // Those with a step of that phase (detail::SubsystemPhase), or all.
    SystemsPass Systems(int phase = detail::kAllPhases) const;
    void RunPendingStarts();
    void RunTimers();
    void RunRoutines();
    void DropStoppedRoutines();
    void EndOfFrame();
    void ReapDestroyed();
    void Teardown(GameObject* object);
    void TeardownComponent(Component* c);
    void UnloadActiveScene();
    void ActivateRoots(GameObject* const* roots, size_t count);
    // Calls fn on each started component in the update list of one step
    // (0 FixedUpdate, 1 Update, 2 LateUpdate, 3 BeforeDraw).
    template <class Fn>
    void ForEachLive(int step, Fn&& fn);
    template <class Fn>
    void ForEachEnabled(Fn&& fn);

    struct RoutineEntry {
        RoutineId id;
        Handle<Component> owner;
        std::string name;
        Routine::HandleType handle;
        bool stopped = false;
    };

    std::unique_ptr<Scene> active_;
    Scene persistent_;
    std::vector<Component*> live_;      // update list; null where a component left it
    size_t liveHoles_ = 0;
    // The same list once per step, holding only the components whose class
    // has that step, so a pass does not walk the others.
    static constexpr int kSteps = 4;
    std::vector<Component*> stepLive_[kSteps];
    size_t stepHoles_[kSteps] = {0, 0, 0, 0};
    std::vector<Handle<Component>> pendingStarts_;
    std::vector<Handle<Object>> pendingDestroys_;
    // Emptied lists of the passes above, kept for their room so that a frame
    // that starts, destroys or activates something allocates no list.
    std::vector<std::vector<Handle<Component>>> spareStarts_;
    std::vector<std::vector<Handle<Object>>> spareDestroys_;
    std::vector<std::vector<Handle<Component>>> spareOrders_;
    std::vector<std::vector<GameObject*>> spareStacks_;
    std::vector<Timer> dueTimers_;
    bool runningTimers_ = false;
    struct PreparedCopy {
        std::shared_ptr<const Prefab> prefab;
        std::unique_ptr<GameObject> object;
    };
    std::vector<PreparedCopy> prepared_;
    std::vector<Timer> timers_;
    uint64_t timerSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    uint64_t routineSeq_ = 0;
    std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    // In order, per phase: the ones with a step of it, and (kAllPhases) all.
    std::vector<Subsystem*> ordered_[detail::kPhaseCount];
    // One list per pass under way and phase (passes nest: a scene loaded from
    // a subsystem's step), kept between frames so a pass allocates nothing.
    // Each depth's lists live on their own, so a nested pass that adds a
    // depth leaves the outer pass's list where it is.
    using PassLists = std::array<std::vector<Subsystem*>, detail::kPhaseCount>;
    mutable std::vector<std::unique_ptr<PassLists>> passLists_;
    mutable size_t passDepth_ = 0;
    std::vector<std::string> buildScenes_;
    bool buildScenesRead_ = false;
    int pendingScene_ = -1;
    int scenesLoaded_ = 0;
    uint64_t serial_ = 0;
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool suspended_ = false;
    bool tearingDown_ = false; // in the destructor: subsystems are going
};

} // namespace sr
