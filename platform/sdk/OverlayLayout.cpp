/*
 * Works out overlay rectangles from the current screen size at each call and stores nothing, so a
 * resized window is followed at once. Sizes scale with Dp, and ConsentButton is placed inside the
 * rectangle ConsentPanel returns. OverlayInput::Read collects the frame's pointers and Escape key
 * for hit tests against these rectangles.
 */
#include "platform/sdk/OverlayLayout.hpp"

#include <algorithm>

#include "platform/engine/Application.hpp"
#include "platform/engine/Input.hpp"

namespace sr {

float OverlayLayout::Dp() {
    // A 1080x1920 window gives 3 pixels per dp; the floor of 1 keeps the scale above zero for an
    // empty window.
    const float shorter = float(std::max(1, std::min(Screen::width(), Screen::height())));
    return shorter / 360.f;
}

OverlayRect OverlayLayout::Window() { return {0.f, 0.f, float(Screen::width()), float(Screen::height())}; }

OverlayRect OverlayLayout::AdView(AdFormat format, AdViewPosition position, bool adaptive) {
    const float dp = Dp();
    const OverlayRect win = Window();
    OverlayRect r;
    if (format == AdFormat::MRec) {
        r.w = 300.f * dp;
        r.h = 250.f * dp;
    } else {
        r.w = adaptive ? win.w : 320.f * dp;
        r.h = 50.f * dp;
    }
    r.w = std::min(r.w, win.w);
    r.h = std::min(r.h, win.h);
    // Relies on AdViewPosition listing its places row by row: value 7 gives column 1 and row 2,
    // the bottom centre.
    const int column = int(position) % 3; // left, centre, right
    const int row = int(position) / 3;    // top, centre, bottom
    r.x = column == 0 ? 0.f : (column == 1 ? (win.w - r.w) * 0.5f : win.w - r.w);
    r.y = row == 0 ? 0.f : (row == 1 ? (win.h - r.h) * 0.5f : win.h - r.h);
    return r;
}

OverlayRect OverlayLayout::FullscreenClose() {
    const float dp = Dp();
    const float size = 40.f * dp;
    return {float(Screen::width()) - size - 8.f * dp, 8.f * dp, size, size};
}

OverlayRect OverlayLayout::ConsentPanel() {
    const float dp = Dp();
    OverlayRect r{0.f, 0.f, std::min(340.f * dp, float(Screen::width())), 220.f * dp};
    r.x = (float(Screen::width()) - r.w) * 0.5f;
    r.y = (float(Screen::height()) - r.h) * 0.5f;
    return r;
}

OverlayRect OverlayLayout::ConsentButton(bool consent) {
    const float dp = Dp();
    const OverlayRect panel = ConsentPanel();
    const float margin = 16.f * dp;
    // Three margins: both edges and the gap. A 340 dp panel gives (340 - 48) / 2 = 146 dp per
    // button.
    const float w = (panel.w - 3.f * margin) * 0.5f;
    const float h = 44.f * dp;
    const float y = panel.y + panel.h - margin - h;
    return {consent ? panel.x + panel.w - margin - w : panel.x + margin, y, w, h};
}

OverlayInput OverlayInput::Read() {
    OverlayInput in;
    for (const Pointer& p : Input::pointers()) {
        in.anyPointer = true;
        if (p.began) in.taps.push_back(p.position);
    }
    in.back = Input::GetKeyDown(KeyCode::Escape);
    return in;
}

} // namespace sr
