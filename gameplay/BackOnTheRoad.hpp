// BackOnTheRoad: the HUD's "back on the road" prompt (HUD/BackOnTheRoad, its
// button HUD/BackOnTheRoad/Button). It watches the player's car: one that has
// stood still (or been stuck) for 3 s with the gas held, or lies on its roof,
// gets the prompt; pressing it (or R, or the pad's Back button) puts the car
// on the course's driving line at the nearest point behind it, facing along
// the line, at rest, and costs no life. The prompt goes again once the car
// moves off by itself.
//
// Not for falls (the gameplay controller's respawn at the last checkpoint) or
// the flip-over recovery of the vehicle package.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {
class CarController;
} // namespace sr

class BackOnTheRoad : public sr::Component {
    SR_CLASS(BackOnTheRoad, sr::Component)
public:
    sr::Handle<sr::GameObject> button; // shown while the prompt is offered
    float stuckSeconds = 3.f;  // gas held and no headway for this long
    float roofSeconds = 1.f;   // on its roof for this long
    float stillSpeed = 3.f;    // km/h: slower counts as standing still
    float backDistance = 3.f;  // metres behind the car's nearest point on the line

    bool offered() const;
    void OnPress_BackOnTheRoad();

    static void Describe(sr::ClassBuilder<BackOnTheRoad>& c);
    void Reflect(sr::Reflector& r) override;
    void Update() override;

private:
    void Show(bool on);
    float stuck_ = 0.f;
    float roof_ = 0.f;
    int settle_ = 0;            // updates left to hold a put-back car at rest
    sr::Quat placed_{1.f, 0.f, 0.f, 0.f};
};
