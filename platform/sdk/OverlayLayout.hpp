// OverlayLayout: where the SDK overlays sit in the window (banners, medium
// rectangles, the full-screen ad's close button, the consent form and its two
// answers) and what the player's pointers and keys did this frame. Sizes are in
// density-independent pixels as on a phone (a banner is 320x50, a medium
// rectangle 300x250), one of them being 1/360 of the window's shorter side.
// Drawing (SdkOverlay) and hit tests (the local SDKs) both use it, so they
// cannot disagree. Window pixels, origin top left.
#pragma once

#include <vector>

#include "platform/engine/Math.hpp"
#include "platform/sdk/AdNetwork.hpp"

namespace sr {

struct OverlayRect {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

class OverlayLayout {
public:
    static float Dp(); // window pixels per density-independent pixel
    static OverlayRect Window();
    // A banner (or, `adaptive`, one spanning the window's width) or a medium rectangle.
    static OverlayRect AdView(AdFormat format, AdViewPosition position, bool adaptive);
    static OverlayRect FullscreenClose();
    static OverlayRect ConsentPanel();
    // The "Consent" (true) or "Do not consent" (false) button.
    static OverlayRect ConsentButton(bool consent);
};

// This frame's input as the overlays see it.
struct OverlayInput {
    std::vector<Vec2> taps; // pointers that went down this frame
    bool anyPointer = false;
    bool back = false;      // Escape, standing in for the phone's back button
    static OverlayInput Read();
};

} // namespace sr
