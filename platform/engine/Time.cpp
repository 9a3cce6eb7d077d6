/*
 * Keeps one clock state in a function-local static, built on first use, which the getters read and
 * the loop updates through State().
 */
#include "platform/engine/Time.hpp"

namespace sr {

TimeState& Time::State() {
    static TimeState state;
    return state;
}

float Time::deltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::time() { return float(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::unscaledTime() { return float(State().unscaledTime); }
double Time::realtimeSinceStartup() { return State().unscaledTime; }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
    // The negated test sends NaN, which compares false, to 0 along with negatives; 250 becomes
    // 100.
    State().timeScale = !(scale > 0.f) ? 0.f : scale > kMaxTimeScale ? kMaxTimeScale : scale;
}
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) {
    // Zero, negative or NaN leaves the old step.
    if (dt > 0.f) State().fixedDeltaTime = dt;
}
int64_t Time::frameCount() { return State().frameCount; }

} // namespace sr
