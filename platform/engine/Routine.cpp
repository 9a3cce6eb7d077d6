#include "platform/engine/Routine.hpp"

#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"

namespace sr {
namespace {

// Frames are kept by size in steps of kFrameGrain bytes, up to kFrameClasses
// steps; larger ones go straight to the heap. Under the address sanitizer every
// frame is its own allocation, so a frame used after its end is still caught.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* gFreeFrames[kFrameClasses] = {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif

std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }

// The lists start stocked with frames of the small sizes, made at the first
// routine (while the game starts), so that routines running side by side in the
// middle of a drive (a trigger's guard, a screen's delay) find frames there.
constexpr std::size_t kStockedClasses = 8; // frames up to 512 bytes
constexpr std::size_t kStockPerClass = 16;
bool gStocked = false;

void StockFrames() {
    gStocked = true;
    std::size_t total = 0;
    for (std::size_t c = 1; c <= kStockedClasses; ++c) total += c * kFrameGrain * kStockPerClass;
    auto* at = static_cast<unsigned char*>(::operator new(total)); // kept for the process, as freed frames are
    for (std::size_t c = 1; c <= kStockedClasses; ++c) {
        for (std::size_t i = 0; i < kStockPerClass; ++i, at += c * kFrameGrain) {
            auto* f = reinterpret_cast<FreeFrame*>(at);
            f->next = gFreeFrames[c];
            gFreeFrames[c] = f;
        }
    }
}

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!kKeepFrames || c >= kFrameClasses) return ::operator new(size);
    if (!gStocked) StockFrames();
    if (FreeFrame* f = gFreeFrames[c]) {
        gFreeFrames[c] = f->next;
        return f;
    }
    return ::operator new(c * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (!kKeepFrames || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = gFreeFrames[c];
    gFreeFrames[c] = f;
}

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    waitKind = WaitKind::Scaled;
    waitUntil = Time::timeAsDouble() + double(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    waitKind = WaitKind::Realtime;
    waitUntil = Time::realtimeSinceStartup() + double(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    waitKind = WaitKind::NextFrame;
    waitFrame = uint64_t(Time::frameCount());
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    waitKind = WaitKind::Until;
    until = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    waitKind = WaitKind::None;
    child = nested.Release();
    // The nested routine starts at once, as it would when called directly.
    if (child) Step(child, Time::timeAsDouble(), Time::realtimeSinceStartup(), uint64_t(Time::frameCount()));
    return {};
}

bool Routine::Step(HandleType h, double scaledTime, double realTime, uint64_t frame) {
    if (h.done()) return true;
    promise_type& p = h.promise();
    if (p.child) {
        if (!Step(p.child, scaledTime, realTime, frame)) return false;
        p.child.destroy();
        p.child = {};
    } else {
        switch (p.waitKind) {
        case WaitKind::Scaled:
            if (scaledTime < p.waitUntil) return false;
            break;
        case WaitKind::Realtime:
            if (realTime < p.waitUntil) return false;
            break;
        case WaitKind::NextFrame:
            if (frame <= p.waitFrame) return false;
            break;
        case WaitKind::Until:
            if (p.until && !p.until()) return false;
            break;
        case WaitKind::None:
            break;
        }
    }
    p.waitKind = WaitKind::None;
    p.until = nullptr;
    h.resume();
    if (h.done()) return true;
    // A routine that just awaited a nested one which already finished goes on now.
    if (p.child && p.child.done()) return Step(h, scaledTime, realTime, frame);
    return false;
}

} // namespace sr
