/*
 * Turns linear progress into curved progress and translates between curves and their names in
 * data. The evaluator clamps its input, then computes one closed formula per curve, so the
 * formulas can rely on t lying in 0..1. Both name lookups share one table indexed by the enum's
 * number, so a new curve needs an enum entry, a name at the same position and a case in the
 * switch.
 */
#include "platform/tween/Ease.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sr {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f; // the usual 10 % overshoot

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet. For t = 0.5 the second applies: t becomes about -0.045, and 7.5625 * t * t +
// 0.75 gives about 0.766.
float Bounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

constexpr const char* kNames[] = {"Linear",    "InSine",     "OutSine", "InOutSine", "InQuad",   "OutQuad",
                                  "InOutQuad", "InCubic",    "OutCubic", "InOutCubic", "InExpo", "OutExpo",
                                  "InOutExpo", "InBack",     "OutBack", "OutBounce"};
// Catches a missing or surplus name, but not two names in the wrong order.
static_assert(std::size(kNames) == size_t(Ease::OutBounce) + 1);

} // namespace

float EvaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) * 0.5f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) * 0.5f;
    // The power alone would give about 0.001 at t = 0, so the start is pinned to exactly 0.
    case Ease::InExpo: return t <= 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo: return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
        if (t <= 0.f) return 0.f;
        if (t >= 1.f) return 1.f;
        return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) * 0.5f : (2.f - std::pow(2.f, -20.f * t + 10.f)) * 0.5f;
    // Dips below 0 early on: t = 0.5 gives about -0.088.
    case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1.f;
        return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
    case Ease::OutBounce: return Bounce(t);
    }
    return t;
}

bool EaseFromName(std::string_view name, Ease& out) {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            out = Ease(i);
            return true;
        }
    }
    return false;
}

const char* EaseName(Ease ease) {
    const size_t i = size_t(ease);
    return i < std::size(kNames) ? kNames[i] : "Linear";
}

} // namespace sr
