// Component: the unit of game behaviour, owned by one GameObject. The loop calls
// its lifecycle steps (DESIGN §4):
//   Awake      once, when its object is first active in the hierarchy
//   OnEnable   each time it becomes active and enabled ("shown")
//   Start      once, before its first Update
//   FixedUpdate, Update, LateUpdate while active and enabled
//   BeforeDraw each frame that is drawn, after LateUpdate and the cameras,
//              just before the picture is put together (see below)
//   OnDisable  each time it stops being active and enabled ("hidden")
//   OnDestroy  once, when it is reaped at the end of the frame it was destroyed in
// Timed calls (Invoke) and routines (StartCoroutine) reach operations by name
// through the class's table (ClassInfo.hpp). Invokes keep running while the
// component is hidden; routines stop when it is hidden or destroyed.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Routine.hpp"

namespace sr {

class GameObject;
class Transform;
class Reflector;
class Collider;

namespace detail {
// A component class's steps (Component::steps_).
enum : uint8_t { kFixedUpdateStep = 1, kUpdateStep = 2, kLateUpdateStep = 4, kTriggerStayStep = 8, kBeforeDrawStep = 16 };
} // namespace detail

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    static const ClassInfo& StaticClass();
    virtual const ClassInfo& GetClass() const { return StaticClass(); }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Editable fields for prefab and scene files.
    virtual void Reflect(Reflector&) {}
    // Once, when a file's whole tree has been built with this component in it
    // (at load, or when a copy is prepared ahead), before anything of it wakes:
    // where a component makes what it is sure to need when shown. References to
    // other objects of the file may not be resolved yet. Components added by
    // code do not get it.
    virtual void OnBuilt() {}
    // A short text the debug dump shows for this component (a label's text, say).
    virtual std::string DebugText() const { return {}; }

    // Lifecycle steps; see the header comment.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Poses that only the picture shows (wheel models, spinning decoration),
    // worked out from the frame's final state when a frame is drawn, and not
    // at all in frames that draw nothing (a headless run). Nothing but the
    // renderer may read what it writes; what it writes must not hang on how
    // many frames were drawn (a spin is a function of time, not a sum).
    // Reached like LateUpdate: started, active and enabled components.
    virtual void BeforeDraw() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger zones: called in the fixed step on the components of both objects.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // Whether the class may have an OnTriggerStay of its own (the physics
    // world sends the every-step touch only to those).
    bool handlesTriggerStay() const { return (steps_ & detail::kTriggerStayStep) != 0; }
    // Application events, sent to every active and enabled component.
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    // Runs a named operation now. Unknown names log one line; returns whether it ran.
    bool CallOp(std::string_view op, const Arg& arg = {});

    // Timed calls by operation name, in scaled game time. A timer keeps the
    // name as the class's table holds it, so setting one copies no text.
    void Invoke(std::string_view op, float delay);
    void InvokeRepeating(std::string_view op, float delay, float rate);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;
    bool IsInvoking() const;

    // Routines. Starting one runs it up to its first wait, as a direct call would.
    RoutineId StartCoroutine(Routine routine);
    RoutineId StartCoroutine(const std::string& op, const Arg& arg = {});
    void StopCoroutine(const std::string& op);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

protected:
    // Takes this component out of the fixed-step pass while its FixedUpdate
    // has nothing to do as it is set up now, or back into it (each visit of a
    // pass costs, so a component idle there for good can leave it). Staying
    // out lasts through hiding and showing again.
    void TakeFixedUpdate(bool take) { TakeStep(0, detail::kFixedUpdateStep, take); }
    // The same for the BeforeDraw pass.
    void TakeBeforeDraw(bool take) { TakeStep(3, detail::kBeforeDrawStep, take); }

private:
    void TakeStep(int step, uint8_t bit, bool take) {
        if (bool(skipped_ & bit) == take) SetStepTaken(step, take);
    }
    void SetStepTaken(int step, bool take);
    friend class GameObject;
    friend class Engine;
    template <class T>
    friend T* detail::NewComponent();
    GameObject* owner_ = nullptr;
    uint8_t steps_ = 0xff; // which of FixedUpdate, Update, LateUpdate, OnTriggerStay, BeforeDraw the class has (all unless known)
    uint8_t skipped_ = 0;  // of those, the ones this component left (TakeFixedUpdate, TakeBeforeDraw)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;     // OnEnable has run and OnDisable has not
    uint32_t liveIndex_ = 0; // position in the engine's update list
    uint32_t stepIndex_[4] = {0, 0, 0, 0}; // and in its list of each step the class has
};

template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;

namespace detail {

// Whether T (or a base between it and Component) declares the step: the
// member a name finds belongs to the class that declares it. A step it cannot
// name (private, overloaded) counts as declared, so it still runs.
template <class T>
constexpr uint8_t StepsOf() {
    using Step = void (Component::*)();
    uint8_t steps = 0;
    if constexpr (!requires { &T::FixedUpdate; }) steps |= kFixedUpdateStep;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Step>) steps |= kFixedUpdateStep;
    if constexpr (!requires { &T::Update; }) steps |= kUpdateStep;
    else if constexpr (!std::is_same_v<decltype(&T::Update), Step>) steps |= kUpdateStep;
    if constexpr (!requires { &T::LateUpdate; }) steps |= kLateUpdateStep;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Step>) steps |= kLateUpdateStep;
    using Touch = void (Component::*)(Collider&);
    if constexpr (!requires { &T::OnTriggerStay; }) steps |= kTriggerStayStep;
    else if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), Touch>) steps |= kTriggerStayStep;
    if constexpr (!requires { &T::BeforeDraw; }) steps |= kBeforeDrawStep;
    else if constexpr (!std::is_same_v<decltype(&T::BeforeDraw), Step>) steps |= kBeforeDrawStep;
    return steps;
}

template <class T>
T* NewComponent() {
    T* c = new T();
    c->steps_ = StepsOf<T>();
    return c;
}

} // namespace detail

} // namespace sr
