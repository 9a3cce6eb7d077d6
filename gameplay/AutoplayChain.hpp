// AutoplayChain: how `--autoplay --levels N` goes from one finished level to
// the next the way a player does: on the level complete screen it taps Next
// (a finger's press and release at the button, through the UI hit test), and
// when the rate dialog stands in front it taps its close first. Held by the
// AutoplayDirector; it only looks at the screens and taps.
#pragma once

#include <string>

class AutoplayChain {
public:
    // The --levels option: how many levels to play in a row (1 when absent;
    // a bad value logs one line and counts as 1).
    static int LevelsToPlay();

    // One step towards the next level; true in the frame Next was tapped (the
    // next level is loading then).
    bool TapOnToNextLevel();
    // Closes the rate dialog when it is up, so the run ends on the level
    // complete screen.
    void CloseRateDialog();
    // Forgets the screen seen last, for the next level.
    void Reset() { screenSeenAt_ = -1.0; }

    // A tap at the centre of the UI object at `path`; false when it is not on
    // screen. Lands in this frame when called before the UI's pointer pass.
    static bool Tap(const std::string& path);

private:
    double screenSeenAt_ = -1.0; // game time the level complete screen was first seen
};
