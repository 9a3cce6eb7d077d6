// CameraLookAtPlayer: a camera that stays where it is and only turns to keep the
// spawned car in view. It sits beside the chase camera on the same object,
// disabled; the gameplay controller disables the chase camera and enables this
// while the car is lost (a fall, a final failure), so the view stops following
// and watches the car drop away.
//
// With no car to look at (none spawned yet, or already gone) each frame writes
// one "Error -> " line to the game log and the camera keeps running.
// Not for: following the car (the chase camera does that).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"

class CameraLookAtPlayer : public sr::Component {
    SR_CLASS(CameraLookAtPlayer, sr::Component)
public:
    void Start() override;
    void Update() override;

    sr::GameObject* Target() const { return target.Get(); }

private:
    // Takes the spawned vehicle as the target; logs the error line without one.
    void TakeVehicle();
    sr::Handle<sr::GameObject> target;
};
