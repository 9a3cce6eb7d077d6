// KeyboardControls: the HUD's key and game-controller mapping, polled by the HUD
// every frame its driving buttons are shown (a phone without keys or a pad
// simply never presses anything through it). Each poll turns
// the keys held this frame into the same press and release operations the
// on-screen buttons call, once per change:
// (the player's keys, DesktopSettings; the defaults below)
//   gas        W, Up arrow, or the "Vertical" axis pushed up (pad A, left stick)
//   brake      S, Down arrow, or "Vertical" pushed down (pad B)
//   left/right A/D, Left/Right arrows, or the "Horizontal" axis (left stick, d-pad)
//   handbrake  Space (pad X)
//   nitrous    Left Shift (pad right shoulder)
//   camera     C or pad Y, once per press;  pause  Escape (pad Start, phone Back),
//              unless the game is paused already
// A steering change starts one side at a time (left before right), as a thumb
// on a d-pad would; a stick needs to pass 0.5 to press and falls back under
// 0.3 to release, so a resting stick never chatters. Last, a nitrous boost
// that ran its gauge down to 5 or less is released.
//
// The mapping keeps its own view of what it pressed, so a finger on an
// on-screen button and a key do not cancel each other's presses until one of
// them lets go. Reset() forgets that view without releasing anything (the HUD
// calls it while its driving buttons are hidden, so a key still held when they
// come back presses again).
//
// Not for: menus (the UI's own navigation); the bindings live in DesktopSettings.
#pragma once

class HUDListner;

class KeyboardControls {
public:
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.3f;

    // One poll: compares what is held now with the last poll and calls the
    // HUD's operations for every change.
    void Poll(HUDListner& hud);
    void Reset();

    struct Held {
        bool gas = false;
        bool brake = false;
        bool left = false;
        bool right = false;
        bool handbrake = false;
        bool nitrous = false;
    };
    const Held& held() const { return held_; }

private:
    Held held_;
    // The two sticks' axes, looked up by name at the first poll.
    int vertical_ = -1;
    int horizontal_ = -1;
};
