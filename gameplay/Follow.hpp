// Follow: a smoothed follow camera: each frame, after everything has moved, it
// covers the share `smoothSpeed` of the way to the car's position plus
// `offset`, then looks at the car. `temp` pins the car: while it is set, the
// car is put at temp's position after the camera moved; tar() moves temp to
// the car first. Used by scenes that film a car without the chase camera (a
// show-case or menu stage); the gameplay scene does not need it.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

class Follow : public sr::Component {
    SR_CLASS(Follow, sr::Component)
public:
    sr::Handle<sr::GameObject> target; // the spawned vehicle, taken at start
    sr::Vec3 offset{0.f, 3.f, -7.f};
    float smoothSpeed = 0.125f;        // share of the remaining way per frame, clamped to 0..1
    sr::Handle<sr::GameObject> temp;

    static void Describe(sr::ClassBuilder<Follow>& c);
    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void LateUpdate() override;
    void tar();
};
