// Tweens: move, scale, rotate and value tweens, delayed calls, eases, loops.
// Game code starts one with a static helper and tunes it through the returned
// handle, in one chain:
//
//   sr::Tween::Scale(figure, 1.f, 0.7f).SetEase(sr::Ease::InOutExpo);
//   sr::Tween::Scale(obj, 1.1f, speed).SetEase(sr::Ease::InOutSine).SetLoops(-1, sr::LoopType::PingPong);
//   sr::Tween::DelayedCall(obj, 1.f, next).OnStart(next).SetRepeat(5);
//
// Rules a caller keeps:
// - Tweens run in the frame's tween phase (after Update) on scaled game time, so
//   a time scale of 0 freezes them; SetUnscaledTime() makes one run on the
//   loop's real clock instead. A tween made during frame N first advances in
//   frame N+1, as an Invoke made in frame N would.
// - A tween with a target object (every helper that takes a GameObject, or
//   SetTarget) dies silently when the object is destroyed: none of its callbacks
//   run after that. Callbacks of untargeted tweens must hold handles, never raw
//   pointers, because they can outlive a scene.
// - Start values (the object's position, scale, angles) are read when the tween
//   starts, after its delay, not when it is made.
// - SetLoops(n) counts plays of the whole duration: n = 2 with PingPong goes
//   there and back; -1 loops until killed. A ping-pong leg back runs the same
//   curve backwards in time, so it retraces the way out. Incremental loops carry
//   on from where the last one ended.
// - OnComplete runs once, after the last loop (never for -1, never when
//   killed unless Kill(complete = true)). A delayed call's completion runs at
//   the end of every repeat: that is what a repeated delayed call is for.
//
// The UI's fades and anchored moves are in platform/ui (UiTween.hpp); they are
// built on Tween::Custom and Tween::Value.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Math.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/SmallFunction.hpp"

namespace sr {

enum class LoopType { Restart, PingPong, Incremental };

// A weak reference to one running tween. Reads as dead once the tween has
// finished or been killed; every setter on a dead handle does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}

    uint64_t id() const { return id_; }
    bool alive() const;
    explicit operator bool() const { return alive(); }
    bool operator==(const TweenHandle&) const = default;

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    // count: total plays (1 = once, the default); -1 forever.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    TweenHandle& SetRepeat(int count) { return SetLoops(count, LoopType::Restart); }
    TweenHandle& SetUnscaledTime(bool unscaled = true);
    // Kills the tween with this object (in addition to any target it has).
    TweenHandle& SetTarget(GameObject* target);
    TweenHandle& SetPaused(bool paused);

    // Once, when the delay is over, before the first step.
    TweenHandle& OnStart(SmallFunction<void()> fn);
    // Every step, with the eased progress just applied.
    TweenHandle& OnUpdate(SmallFunction<void(float)> fn);
    // At the end of every loop, the last one included.
    TweenHandle& OnStepComplete(SmallFunction<void()> fn);
    // After the last loop (see the header comment).
    TweenHandle& OnComplete(SmallFunction<void()> fn);

    // Stops it. complete = true first puts it at its end value and runs its
    // completion.
    void Kill(bool complete = false);

private:
    uint64_t id_ = 0;
};

class Tween {
public:
    // Applies a progress value: 0 at the start, 1 at the end, past 1 when an
    // ease overshoots, n + p in the n-th incremental loop.
    // Kept inside the tween (no allocation) up to SmallFunction's size.
    using Applier = SmallFunction<void(float)>;
    using Begin = SmallFunction<Applier()>;

    // World position (MoveX/Y/Z: one world axis), then the local ones.
    static TweenHandle Move(GameObject* object, const Vec3& to, float duration);
    static TweenHandle MoveX(GameObject* object, float to, float duration);
    static TweenHandle MoveY(GameObject* object, float to, float duration);
    static TweenHandle MoveZ(GameObject* object, float to, float duration);
    static TweenHandle MoveLocal(GameObject* object, const Vec3& to, float duration);
    static TweenHandle MoveLocalX(GameObject* object, float to, float duration);
    static TweenHandle MoveLocalY(GameObject* object, float to, float duration);
    static TweenHandle MoveLocalZ(GameObject* object, float to, float duration);
    // Local scale.
    static TweenHandle Scale(GameObject* object, const Vec3& to, float duration);
    static TweenHandle Scale(GameObject* object, float to, float duration);
    // World Euler angles in degrees; each angle takes the short way round
    // (350 to 10 turns 20 degrees, not 340). RotateX/Y/Z turn one angle only.
    static TweenHandle Rotate(GameObject* object, const Vec3& eulerTo, float duration);
    static TweenHandle RotateX(GameObject* object, float to, float duration);
    static TweenHandle RotateY(GameObject* object, float to, float duration);
    static TweenHandle RotateZ(GameObject* object, float to, float duration);
    static TweenHandle RotateLocal(GameObject* object, const Vec3& eulerTo, float duration);

    // A value handed to `setter` each step. No target unless SetTarget.
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter);
    static TweenHandle Value(const Vec3& from, const Vec3& to, float duration, std::function<void(const Vec3&)> setter);
    static TweenHandle Value(const Color& from, const Color& to, float duration,
                             std::function<void(const Color&)> setter);

    // The building block of the helpers: when the tween starts (after its
    // delay) `begin` runs, reads the start values, and returns the applier.
    // `target` may be null (no target).
    static TweenHandle Custom(GameObject* target, float duration, Begin begin);

    // Calls `onComplete` after `seconds` of game time (at the end of every
    // repeat when repeated). The targeted form dies with its object.
    static TweenHandle DelayedCall(float seconds, SmallFunction<void()> onComplete);
    static TweenHandle DelayedCall(GameObject* target, float seconds, SmallFunction<void()> onComplete);

    static void Kill(TweenHandle handle, bool complete = false);
    // Kills every tween whose target is `object`; returns how many.
    static int KillTweensOf(GameObject* object, bool complete = false);
    static bool IsTweening(GameObject* object);
    static void KillAll();
    // Running tweens (delayed ones included).
    static int ActiveCount();
};

} // namespace sr
