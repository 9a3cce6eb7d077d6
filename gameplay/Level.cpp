#include "gameplay/Level.hpp"

#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(Level)

void Level::Reflect(sr::Reflector& r) {
    r("time", time);
    r("lives", lives);
}
