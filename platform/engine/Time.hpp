// Game time as the loop keeps it. deltaTime is the frame time times the time
// scale; fixed steps of fixedDeltaTime run against accumulated scaled time, so a
// time scale of 0 runs none and 0.0001 almost none. Timed calls and routine
// waits count scaled time; realtimeSinceStartup is the loop's unscaled clock
// (frames x frame time when headless).
#pragma once

#include <cstdint>

namespace sr {

struct TimeState {
    double time = 0.0;            // scaled seconds since start
    double unscaledTime = 0.0;    // loop clock
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333f; // caps the fixed steps one slow frame can owe
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();          // seconds, scaled (fixedDeltaTime inside a fixed step)
    static float unscaledDeltaTime();
    static float time();               // scaled seconds since start
    static double timeAsDouble();
    static float unscaledTime();
    static double realtimeSinceStartup();
    static float timeScale();
    // The game's own scales run from 0 to 1; faster-than-life runs (tests, demo)
    // go up to this. The loop never runs more scaled time than this many frames'
    // worth, so a huge scale cannot stall it.
    static constexpr float kMaxTimeScale = 100.f;
    static void SetTimeScale(float scale); // clamped to [0, kMaxTimeScale]; NaN reads as 0
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static int64_t frameCount();

    static TimeState& State(); // the loop's own access
};

} // namespace sr
