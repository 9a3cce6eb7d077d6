// The game's random numbers: one seeded generator (PCG32), so a headless run
// with the same seed replays exactly. Int ranges exclude the upper bound; float
// ranges include it.
#pragma once

#include <cstdint>

namespace sr {

class Random {
public:
    static void InitState(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive); // min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]
    static uint32_t NextU32();
};

} // namespace sr
