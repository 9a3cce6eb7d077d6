/*
 * Draws random numbers from one process-wide PCG32 state. Each draw advances it, so a result
 * depends on the seed and on how many draws came before.
 */
#include "platform/engine/Random.hpp"

namespace sr {
namespace {

struct Pcg {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
};

Pcg& G() {
    static Pcg g;
    return g;
}

} // namespace

uint32_t Random::NextU32() {
    Pcg& g = G();
    const uint64_t old = g.state;
    g.state = old * 6364136223846793005ULL + g.inc;
    const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    // Masking with 31 turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

void Random::InitState(uint64_t seed) {
    Pcg& g = G();
    g.state = 0;
    // The increment has to be odd for the generator to reach its full period.
    g.inc = (seed << 1u) | 1u;
    NextU32();
    g.state += seed;
    NextU32();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // A span of 10 gives a limit of 4294967290, so the six highest draws are thrown away and
    // redrawn.
    uint64_t r = 0;
    do {
        r = NextU32();
    } while (r >= limit);
    return int(int64_t(minInclusive) + int64_t(r % span));
}

float Random::value() { return float(NextU32()) / 4294967295.0f; }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

} // namespace sr
