// FlipCar: one full roll of its object about its own Z axis, at
// `rotationspeed` degrees per second until `rotationleft` is used up (one turn
// over 6 s by default), then it rests.
#pragma once

#include "platform/engine/Component.hpp"

class FlipCar : public sr::Component {
    SR_CLASS(FlipCar, sr::Component)
public:
    float rotationleft = 360.f;
    float rotationspeed = 60.f;

    void Reflect(sr::Reflector& r) override;
    void Update() override;
};
