// Routines: C++20 coroutines run by the engine's loop, owned by the component
// that started them. A routine waits by co_await-ing one of:
//   WaitForSeconds{s}          s seconds of scaled game time (never ends at time scale 0)
//   WaitForSecondsRealtime{s}  s seconds of the loop's unscaled clock
//   NextFrame{}                until the next frame's routine step
//   WaitUntil{pred}            until pred() is true (checked once a frame)
//   another Routine            runs it to its end first
// Routines stop when their component is disabled or destroyed; the coroutine
// frame is destroyed then, so code after a wait never runs on a dead component.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace sr {

struct WaitForSeconds {
    float seconds = 0.f;
};
struct WaitForSecondsRealtime {
    float seconds = 0.f;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class WaitKind { None, Scaled, Realtime, NextFrame, Until };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitUntil = 0.0;       // scaled or real time, by kind
        uint64_t waitFrame = 0;       // NextFrame: resume after this frame
        std::function<bool()> until;  // Until
        std::coroutine_handle<promise_type> child; // a nested routine being awaited

        // Frames come from lists of freed frames of the same size: a routine
        // started per event (a trigger's guard) allocates nothing once warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine&& nested);
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return bool(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    HandleType Release() { return std::exchange(handle_, {}); }

    // Runs the innermost awaited routine when its wait is over; returns true once
    // the whole chain has finished. Used by the engine's scheduler.
    static bool Step(HandleType h, double scaledTime, double realTime, uint64_t frame);

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    HandleType handle_;
};

// Identifies one started routine, for StopCoroutine. Reads as stopped once the
// routine has ended.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

} // namespace sr
