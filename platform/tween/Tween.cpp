/*
 * Turns each request for a move, scale, turn, value or delayed call into a TweenState held by
 * TweenSystem, and gives back a TweenHandle that holds just its id. The object helpers share
 * VectorTween, which wraps a getter and a setter into a begin function. TweenSystem runs that
 * function when the delay is over, and the applier it returns writes the value for each progress
 * it is given. The handle's setters look the id up again through Live, so a handle never points at
 * a state. Starting a tween may create the system, while the static queries and kills only use one
 * that exists.
 */
#include "platform/tween/Tween.hpp"

#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/tween/TweenSystem.hpp"

namespace sr {
namespace {

// GetSubsystem gives a reference, so null here can only mean that there is no current engine.
TweenSystem* System() {
    Engine* e = Engine::Current();
    return e ? &e->GetSubsystem<TweenSystem>() : nullptr;
}

// A default handle holds id 0 and the system counts from 1, so 0 is turned away before any lookup.
// Use the pointer at once and don't keep it: after the tween ends its state is wiped and may serve
// a later tween.
TweenState* Live(uint64_t id) {
    Engine* e = Engine::Current();
    if (!e || id == 0) return nullptr;
    TweenSystem* s = e->FindSubsystem<TweenSystem>();
    return s ? s->Find(id) : nullptr;
}

// A dropped tween gives an empty handle, on which the chained setters do nothing, so callers can
// chain without a check.
TweenHandle Start(GameObject* target, float duration, Tween::Begin begin) {
    TweenSystem* s = System();
    if (!s) {
        Log::Warning("Tween: no engine is running; the tween is dropped");
        return {};
    }
    return TweenHandle(s->Add(target, duration, std::move(begin)).id);
}

bool CheckObject(GameObject* object, const char* what) {
    if (object && !object->IsDestroying()) return true;
    Log::Warning(std::string("Tween::") + what + ": the object is null or being destroyed");
    return false;
}

// The signed short way from `from` to `to` in degrees, in (-180, 180].
float ShortTurn(float from, float to) {
    // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
    // correction is enough. From 350 to 10, -340 is below -180 and becomes 20. A half turn comes
    // out as +180 either way, because -180 is shifted and 180 is not.
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

enum class Space { World, Local };

// A tween of the position or angles of `object`, with only the axes in `mask`
// moving to `to` (the others keep their start values).
TweenHandle VectorTween(GameObject* object, float duration, const char* what, Vec3 to, glm::bvec3 mask,
                        Vec3 (*get)(const Transform&), void (*set)(Transform&, const Vec3&), bool angles) {
    if (!CheckObject(object, what)) return {};
    // The closures run in later frames, when the object may be gone, so they hold a Handle and
    // look it up each time. The system's own target check can't stand in for this, since SetTarget
    // may point the tween at a different object.
    Handle<GameObject> h(object);
    return Start(object, duration, [h, to, mask, get, set, angles]() -> Tween::Applier {
        GameObject* o = h.Get();
        if (!o) return {};
        const Vec3 from = get(o->transform());
        Vec3 target = from;
        for (int i = 0; i < 3; ++i) {
            // An angle aims at its start plus the short turn, which may leave the 0 to 360 range:
            // from 350 to 10 the target is 370, so halfway is 360 and not 180. An axis outside the
            // mask keeps target equal to from, so each step writes its start value again.
            if (mask[i]) target[i] = angles ? from[i] + ShortTurn(from[i], to[i]) : to[i];
        }
        return [h, from, target, set](float x) {
            // x is not clamped: an overshooting ease goes past the target, and an incremental loop
            // passes 1.5 halfway through its second play with a linear ease, which lands one and a
            // half times the whole way from the start.
            if (GameObject* obj = h.Get()) set(obj->transform(), from + (target - from) * x);
        };
    });
}

// Plain functions, so that VectorTween can take them as function pointers whether the property is
// a field or goes through a setter.
Vec3 GetPosition(const Transform& t) { return t.position(); }
void SetPosition(Transform& t, const Vec3& v) { t.SetPosition(v); }
Vec3 GetLocalPosition(const Transform& t) { return t.localPosition; }
void SetLocalPosition(Transform& t, const Vec3& v) { t.localPosition = v; }
Vec3 GetScale(const Transform& t) { return t.localScale; }
void SetScale(Transform& t, const Vec3& v) { t.localScale = v; }
Vec3 GetEuler(const Transform& t) { return t.eulerAngles(); }
void SetEuler(Transform& t, const Vec3& v) { t.SetEulerAngles(v); }
Vec3 GetLocalEuler(const Transform& t) { return t.localEulerAngles(); }
void SetLocalEuler(Transform& t, const Vec3& v) { t.SetLocalEulerAngles(v); }

// The mask alone decides which axes move; the zeros that the one-axis helpers pass for the other
// two are never used as targets.
constexpr glm::bvec3 kAll{true, true, true};
constexpr glm::bvec3 kX{true, false, false};
constexpr glm::bvec3 kY{false, true, false};
constexpr glm::bvec3 kZ{false, false, true};

} // namespace

// ------------------------------------------------------------------ TweenHandle

bool TweenHandle::alive() const { return Live(id_) != nullptr; }

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // A negative delay becomes 0. Step reads the delay only until the tween has started, so a
    // change after that has no effect.
    if (TweenState* t = Live(id_)) t->delay = std::max(0.f, seconds);
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenState* t = Live(id_)) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (TweenState* t = Live(id_)) {
        // Any negative count is stored as -1, forever, and 0 becomes 1, so a tween left to run
        // plays at least once.
        t->loops = count < 0 ? -1 : std::max(1, count);
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
    if (TweenState* t = Live(id_)) t->unscaled = unscaled;
    return *this;
}
TweenHandle& TweenHandle::SetTarget(GameObject* target) {
    if (TweenState* t = Live(id_)) {
        t->target.Reset(target);
        // The flag tells a tween that has no target from one whose target is gone; an empty handle
        // alone could not. Passing null frees the tween from its object.
        t->hasTarget = target != nullptr;
    }
    return *this;
}
TweenHandle& TweenHandle::SetPaused(bool paused) {
    if (TweenState* t = Live(id_)) t->paused = paused;
    return *this;
}
TweenHandle& TweenHandle::OnStart(SmallFunction<void()> fn) {
    if (TweenState* t = Live(id_)) t->onStart = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(SmallFunction<void(float)> fn) {
    if (TweenState* t = Live(id_)) t->onUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnStepComplete(SmallFunction<void()> fn) {
    if (TweenState* t = Live(id_)) t->onStepComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(SmallFunction<void()> fn) {
    if (TweenState* t = Live(id_)) t->onComplete = std::move(fn);
    return *this;
}
void TweenHandle::Kill(bool complete) {
    // Live has just found the state, so the engine and the system both exist here.
    if (TweenState* t = Live(id_)) Engine::Get().GetSubsystem<TweenSystem>().Kill(*t, complete);
}

// ------------------------------------------------------------------ Tween

TweenHandle Tween::Move(GameObject* o, const Vec3& to, float d) {
    return VectorTween(o, d, "Move", to, kAll, GetPosition, SetPosition, false);
}
TweenHandle Tween::MoveX(GameObject* o, float to, float d) {
    return VectorTween(o, d, "MoveX", Vec3(to, 0.f, 0.f), kX, GetPosition, SetPosition, false);
}
TweenHandle Tween::MoveY(GameObject* o, float to, float d) {
    return VectorTween(o, d, "MoveY", Vec3(0.f, to, 0.f), kY, GetPosition, SetPosition, false);
}
TweenHandle Tween::MoveZ(GameObject* o, float to, float d) {
    return VectorTween(o, d, "MoveZ", Vec3(0.f, 0.f, to), kZ, GetPosition, SetPosition, false);
}
TweenHandle Tween::MoveLocal(GameObject* o, const Vec3& to, float d) {
    return VectorTween(o, d, "MoveLocal", to, kAll, GetLocalPosition, SetLocalPosition, false);
}
TweenHandle Tween::MoveLocalX(GameObject* o, float to, float d) {
    return VectorTween(o, d, "MoveLocalX", Vec3(to, 0.f, 0.f), kX, GetLocalPosition, SetLocalPosition, false);
}
TweenHandle Tween::MoveLocalY(GameObject* o, float to, float d) {
    return VectorTween(o, d, "MoveLocalY", Vec3(0.f, to, 0.f), kY, GetLocalPosition, SetLocalPosition, false);
}
TweenHandle Tween::MoveLocalZ(GameObject* o, float to, float d) {
    return VectorTween(o, d, "MoveLocalZ", Vec3(0.f, 0.f, to), kZ, GetLocalPosition, SetLocalPosition, false);
}
TweenHandle Tween::Scale(GameObject* o, const Vec3& to, float d) {
    return VectorTween(o, d, "Scale", to, kAll, GetScale, SetScale, false);
}
TweenHandle Tween::Scale(GameObject* o, float to, float d) { return Scale(o, Vec3(to), d); }
TweenHandle Tween::Rotate(GameObject* o, const Vec3& to, float d) {
    return VectorTween(o, d, "Rotate", to, kAll, GetEuler, SetEuler, true);
}
TweenHandle Tween::RotateX(GameObject* o, float to, float d) {
    return VectorTween(o, d, "RotateX", Vec3(to, 0.f, 0.f), kX, GetEuler, SetEuler, true);
}
TweenHandle Tween::RotateY(GameObject* o, float to, float d) {
    return VectorTween(o, d, "RotateY", Vec3(0.f, to, 0.f), kY, GetEuler, SetEuler, true);
}
TweenHandle Tween::RotateZ(GameObject* o, float to, float d) {
    return VectorTween(o, d, "RotateZ", Vec3(0.f, 0.f, to), kZ, GetEuler, SetEuler, true);
}
TweenHandle Tween::RotateLocal(GameObject* o, const Vec3& to, float d) {
    return VectorTween(o, d, "RotateLocal", to, kAll, GetLocalEuler, SetLocalEuler, true);
}

// The outer lambda is mutable because moving the captured setter out changes the capture. With no
// target, only its end or a kill stops the tween, unless SetTarget gives it one. An empty setter
// is allowed: time still runs and the handle's callbacks still fire.
TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> setter) {
    // The setter moves on into the applier: a tween begins once.
    return Start(nullptr, duration, [from, to, setter = std::move(setter)]() mutable -> Applier {
        return [from, to, setter = std::move(setter)](float x) {
            if (setter) setter(from + (to - from) * x);
        };
    });
}

TweenHandle Tween::Value(const Vec3& from, const Vec3& to, float duration, std::function<void(const Vec3&)> setter) {
    // The setter moves on into the applier: a tween begins once.
    return Start(nullptr, duration, [from, to, setter = std::move(setter)]() mutable -> Applier {
        return [from, to, setter = std::move(setter)](float x) {
            if (setter) setter(from + (to - from) * x);
        };
    });
}

// Progress is not clamped here either, so an overshooting ease can hand the setter channel values
// beyond both end colours.
TweenHandle Tween::Value(const Color& from, const Color& to, float duration,
                         std::function<void(const Color&)> setter) {
    // The setter moves on into the applier: a tween begins once.
    return Start(nullptr, duration, [from, to, setter = std::move(setter)]() mutable -> Applier {
        return [from, to, setter = std::move(setter)](float x) {
            if (setter) setter(from + (to - from) * x);
        };
    });
}

TweenHandle Tween::Custom(GameObject* target, float duration, Begin begin) {
    // Null is a valid request for an untargeted tween, so only a dying target is refused.
    if (target && target->IsDestroying()) return {};
    return Start(target, duration, std::move(begin));
}

TweenHandle Tween::DelayedCall(float seconds, SmallFunction<void()> onComplete) {
    return DelayedCall(nullptr, seconds, std::move(onComplete));
}

TweenHandle Tween::DelayedCall(GameObject* target, float seconds, SmallFunction<void()> onComplete) {
    if (target && target->IsDestroying()) return {};
    // With no begin function there is no applier, so the tween is a pure timer whose duration is
    // the wait.
    TweenHandle h = Start(target, seconds, nullptr);
    if (TweenState* t = Live(h.id())) {
        // Makes Step run onComplete after the earlier loops too. The last loop goes through the
        // ordinary completion, so SetRepeat(3) gives three calls, not four.
        t->completeEachLoop = true;
        t->onComplete = std::move(onComplete);
    }
    return h;
}

void Tween::Kill(TweenHandle handle, bool complete) { handle.Kill(complete); }

int Tween::KillTweensOf(GameObject* object, bool complete) {
    Engine* e = Engine::Current();
    // Looks the system up without creating it: where none exists yet, there is nothing to kill.
    TweenSystem* s = e ? e->FindSubsystem<TweenSystem>() : nullptr;
    return s ? s->KillTweensOf(object, complete) : 0;
}

bool Tween::IsTweening(GameObject* object) {
    Engine* e = Engine::Current();
    TweenSystem* s = e ? e->FindSubsystem<TweenSystem>() : nullptr;
    return s && s->IsTweening(object);
}

void Tween::KillAll() {
    Engine* e = Engine::Current();
    if (TweenSystem* s = e ? e->FindSubsystem<TweenSystem>() : nullptr) s->KillAll();
}

int Tween::ActiveCount() {
    Engine* e = Engine::Current();
    TweenSystem* s = e ? e->FindSubsystem<TweenSystem>() : nullptr;
    return s ? s->ActiveCount() : 0;
}

} // namespace sr
