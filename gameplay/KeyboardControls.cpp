#include "gameplay/KeyboardControls.hpp"

#include "gameplay/HUDListner.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Time.hpp"

namespace {

using sr::Input;
using sr::KeyCode;

// A stick direction with hysteresis: held past kStickPress, let go under kStickRelease.
bool Stick(float value, bool wasHeld) {
    return wasHeld ? value > KeyboardControls::kStickRelease : value > KeyboardControls::kStickPress;
}

} // namespace

void KeyboardControls::Reset() { held_ = Held{}; }

void KeyboardControls::Poll(HUDListner& hud) {
    const float vertical = Input::GetAxis("Vertical");
    const float horizontal = Input::GetAxis("Horizontal");
    Held now;
    now.gas = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) || Stick(vertical, held_.gas);
    now.brake = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) || Stick(-vertical, held_.brake);
    now.left = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow) || Stick(-horizontal, held_.left);
    now.right = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow) || Stick(horizontal, held_.right);
    now.handbrake = Input::GetKey(KeyCode::Space);
    now.nitrous = Input::GetKey(KeyCode::LeftShift);

    if (now.gas != held_.gas) {
        held_.gas = now.gas;
        if (now.gas) hud.OnPress_Gas();
        else hud.OnRelease_Gas();
    }
    if (now.brake != held_.brake) {
        held_.brake = now.brake;
        if (now.brake) hud.OnPress_Brake();
        else hud.OnRelease_Brake();
    }
    // Steering: one change a poll, presses before releases, left before right.
    if (now.left && !held_.left) {
        held_.left = true;
        hud.OnPress_LeftSteer();
    } else if (now.right && !held_.right) {
        held_.right = true;
        hud.OnPress_RightSteer();
    } else if (!now.left && held_.left) {
        held_.left = false;
        hud.OnRelease_SteerL();
    } else if (!now.right && held_.right) {
        held_.right = false;
        hud.OnRelease_SteerR();
    }
    if (now.handbrake != held_.handbrake) {
        held_.handbrake = now.handbrake;
        if (now.handbrake) hud.OnPress_Handbrake();
        else hud.OnRelease_Handbrake();
    }
    if (now.nitrous != held_.nitrous) {
        held_.nitrous = now.nitrous;
        if (now.nitrous) hud.OnPress_NOS();
        else hud.OnRelease_NOS();
    }
    if (Input::GetKeyDown(KeyCode::C) || Input::GetKeyDown(KeyCode::JoystickY)) hud.OnPress_Camera();
    // Not again while the game is already paused (the pause screen takes the key then).
    if (Input::GetKeyDown(KeyCode::Escape) && sr::Time::timeScale() > 0.001f) hud.OnPress_Pause();

    if (hud.nosPressed && HUDListner::nosValue <= 5.f) hud.OnRelease_NOS();
}
