/*
 * Rolls its object about Z at a steady speed, cutting the last step down to the angle left so that
 * the roll ends exactly on its total.
 */
#include "gameplay/FlipCar.hpp"

#include <algorithm>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"

SR_DEFINE_CLASS(FlipCar)

void FlipCar::Reflect(sr::Reflector& r) {
    r("rotationleft", rotationleft);
    r("rotationspeed", rotationspeed);
}

void FlipCar::Update() {
    if (rotationleft <= 0.f) return;
    const float step = rotationspeed * sr::Time::deltaTime();
    const float turn = std::min(step, rotationleft);
    // Stopped game time or a negative speed ends here, so rotationleft never grows.
    if (turn <= 0.f) return;
    transform().Rotate(sr::Vec3(0.f, 0.f, turn));
    rotationleft = std::max(0.f, rotationleft - turn);
}
