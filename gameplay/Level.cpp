#include "gameplay/Level.hpp"

#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(Level)

void Level::Reflect(sr::Reflector& r) {
    // Read wide so that a time no countdown can hold (1e308) is named, not wrapped.
    double seconds = time;
    r("time", seconds);
    if (seconds >= 1.0 && seconds <= double(kMostSeconds)) {
        time = int(seconds);
    } else {
        r.Context().Error(r.Where(), "'time' must be from 1 to " + std::to_string(kMostSeconds) + " seconds; " +
                                         std::to_string(kFallbackSeconds) + " is used");
        time = kFallbackSeconds;
    }
    r("lives", lives);
}
