// KeyboardCarInput: the keys of a desktop test drive, written each frame as the
// five inputs the HUD would write: W or Up gas, S or Down brake (reverse at a
// standstill), A/D or Left/Right steer, Space handbrake, Left Shift nitrous;
// C steps the chase camera to its next view. Game-controller sticks and buttons
// come in through the same named axes and keys. It writes
// CarController::sharedInput, or `car`'s own input when one is set.
//
// Not for the game's HUD (the game has its own buttons and key mapping).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {

class CarController;
class ChaseCamera;

class KeyboardCarInput : public Component {
    SR_CLASS(KeyboardCarInput, Component)
public:
    Handle<CarController> car;       // empty: the shared input
    Handle<ChaseCamera> chaseCamera; // empty: the first one found

    void Reflect(Reflector& r) override;
    void Update() override;
};

} // namespace sr
