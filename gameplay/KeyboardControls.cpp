/*
 * Turns key and stick readings into HUD calls by comparing a fresh reading with held_, the record
 * of the last poll. That record also picks the stick threshold, so the new state is read in full
 * before any field of it changes.
 */
#include "gameplay/KeyboardControls.hpp"

#include "core/DesktopSettings.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Time.hpp"

namespace {

using sr::Input;
using sr::KeyCode;

// A stick direction with hysteresis: held past kStickPress, let go under kStickRelease.
bool Stick(float value, bool wasHeld) {
    // Both comparisons are strict: 0.4 keeps a held direction but does not start one, exactly 0.5
    // does not press, and exactly 0.3 releases.
    return wasHeld ? value > KeyboardControls::kStickRelease : value > KeyboardControls::kStickPress;
}

} // namespace

void KeyboardControls::Reset() { held_ = Held{}; }

void KeyboardControls::Poll(HUDListner& hud) {
    // Both ids are looked up together, so testing one is enough.
    if (vertical_ < 0) {
        vertical_ = Input::AxisId("Vertical");
        horizontal_ = Input::AxisId("Horizontal");
    }
    const float vertical = Input::GetAxis(vertical_);
    const float horizontal = Input::GetAxis(horizontal_);
    Held now;
    using Action = DesktopSettings::Action;
    now.gas = DesktopSettings::Held(Action::Gas) || Stick(vertical, held_.gas);
    // Negating the axis lets one threshold test serve both directions: -0.6 becomes 0.6 and
    // presses the brake.
    now.brake = DesktopSettings::Held(Action::Brake) || Stick(-vertical, held_.brake);
    now.left = DesktopSettings::Held(Action::Left) || Stick(-horizontal, held_.left);
    now.right = DesktopSettings::Held(Action::Right) || Stick(horizontal, held_.right);
    now.handbrake = DesktopSettings::Held(Action::Handbrake);
    now.nitrous = DesktopSettings::Held(Action::Nitrous);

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
        // Only the branch taken updates held_, so other changes wait: swapping left for right
        // within one frame presses right now and releases left in the next poll.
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
    if (DesktopSettings::Pressed(Action::Camera)) hud.OnPress_Camera();
    // Not again while the game is already paused (the pause screen takes the key then).
    if (Input::GetKeyDown(KeyCode::Escape) && sr::Time::timeScale() > 0.001f) hud.OnPress_Pause();

    // held_.nitrous stays set here, so a key still down does not press again until it has been let
    // go.
    if (hud.nosPressed && HUDListner::nosValue <= 5.f) hud.OnRelease_NOS();
}
