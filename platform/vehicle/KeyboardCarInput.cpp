/*
 * Polls the keys and the stick on each Update, builds a complete CarInput from nothing and hands
 * it over in one assignment, so a released key falls back to zero with no state kept between
 * frames. Steering keys take precedence over the stick, and the camera key is handled apart from
 * the driving inputs.
 */
#include "platform/vehicle/KeyboardCarInput.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

namespace sr {

SR_DEFINE_CLASS(KeyboardCarInput)

void KeyboardCarInput::Reflect(Reflector& r) {
    r("car", car);
    r("chaseCamera", chaseCamera);
}

void KeyboardCarInput::Update() {
    CarInput in;
    const bool up = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::JoystickA);
    const bool down =
        Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::JoystickB);
    in.gas = up ? 1.f : 0.f;
    in.brake = down ? 1.f : 0.f;
    float steer = 0.f;
    if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) steer -= 1.f;
    if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) steer += 1.f;
    // A stick gives the same axis with its own strength.
    if (steer == 0.f) {
        // Reached with no steering key down, or with left and right cancelling out (-1 + 1 = 0).
        // Readings up to 0.15 either way are dropped so a resting stick does not steer; 0.4 passes
        // unscaled.
        const float axis = Input::GetAxis("Horizontal");
        if (std::abs(axis) > 0.15f) steer = axis;
    }
    in.steer = std::clamp(steer, -1.f, 1.f);
    in.handbrake = Input::GetKey(KeyCode::Space) || Input::GetKey(KeyCode::JoystickX) ? 10.f : 0.f;
    in.boost = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::JoystickRightShoulder) ? 1.f : 0.f;

    if (CarController* c = car.Get()) {
        // Without this the lights in VehicleLooks would follow sharedInput instead of the input
        // written here.
        c->useSharedInput = false;
        c->input = in;
    } else {
        CarController::sharedInput = in;
    }

    if (Input::GetKeyDown(KeyCode::C) || Input::GetKeyDown(KeyCode::JoystickY)) {
        ChaseCamera* cam = chaseCamera.Get();
        // A camera found by this search is not stored in the handle, so the next press searches
        // again.
        if (!cam) {
            for (const auto& root : Engine::Get().ActiveScene().roots()) {
                if ((cam = root->GetComponentInChildren<ChaseCamera>())) break;
            }
        }
        if (cam) cam->ChangeCamera();
    }
}

} // namespace sr
