/*
 * Turns key presses into focus moves and button presses, limited to the buttons a pointer could
 * reach at that moment. EarlyUpdate picks at most one action a frame; Move, PressFocused and Back
 * each lay out the UI first and then build a fresh candidate list. Between frames only focus_ and
 * keyMode_ last: the first is a handle whose button may since have been destroyed or disabled, the
 * second decides whether PostLateUpdate draws the frame. Read the focus through focused(), which
 * makes those checks, and not from the raw handle.
 */
#include "platform/ui/FocusNavigator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/PointerTarget.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UiSystem.hpp"

namespace sr {
namespace {

// Order is priority: Back looks for one name among all candidates before trying the next, so
// "Close" beats "Okay" wherever they stand on screen.
constexpr const char* kBackNames[] = {"Back", "Close", "No", "NoThanks", "Cancel", "Okay"};
constexpr const char* kPreferredNames[] = {"Start", "Play", "Okay", "Yes", "NextBtn"};
constexpr Color kFrameColor{1.f, 0.82f, 0.25f, 1.f};

Vec2 Centre(Selectable* s) {
    auto* rt = s->gameObject().GetComponent<RectTransform>();
    return rt ? rt->WindowCenter() : Vec2(0.f);
}

bool KeyDown(KeyCode a, KeyCode b = KeyCode::None) {
    return Input::GetKeyDown(a) || (b != KeyCode::None && Input::GetKeyDown(b));
}

} // namespace

// Checked on every call because a button can be destroyed or switched off after it got the focus.
// The handle is not cleared here, so a button that becomes interactable again has its focus back.
Selectable* FocusNavigator::focused() const {
    Selectable* s = focus_.Get();
    return s && !s->IsDestroying() && s->IsInteractable() ? s : nullptr;
}

// keyMode_ keeps its value, so the frame returns as soon as a button of the next scene gets the
// focus.
void FocusNavigator::OnSceneUnload() {
    focus_.Reset();
}

std::vector<Selectable*> FocusNavigator::Candidates() {
    std::vector<Selectable*> out;
    UiSystem& ui = Engine::Get().GetSubsystem<UiSystem>();
    const std::vector<Canvas*> canvases = ui.ShownCanvases();
    // Walked from the back, as the last shown canvas is the one on top.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        // Reached only when no canvas above gave a candidate: a dialog over such a canvas can
        // still be navigated, while canvases below it are not looked at.
        if (!canvas->keyNavigation) return {};
        for (Selectable* s : canvas->gameObject().GetComponentsInChildren<Selectable>()) {
            if (!s->IsInteractable()) continue;
            auto* rt = s->gameObject().GetComponent<RectTransform>();
            if (!rt) continue;
            const Vec4 b = rt->WindowBounds();
            if (b.z <= 0.f || b.w <= 0.f) continue;
            // Only what a finger at its centre would press: nothing covers it
            // and no mask hides it.
            if (ui.PointerTargetAt(rt->WindowCenter()) != static_cast<Component*>(s)) continue;
            out.push_back(s);
        }
        // One canvas supplies the whole list, so the focus cannot jump from a pop-up to the screen
        // behind it.
        if (!out.empty()) return out;
    }
    return out;
}

// Gives null for an empty list, which makes the callers clear the focus.
Selectable* FocusNavigator::Default(const std::vector<Selectable*>& candidates) const {
    for (const char* name : kPreferredNames) {
        for (Selectable* s : candidates) {
            if (s->gameObject().name == name) return s;
        }
    }
    // Otherwise the first in reading order.
    Selectable* best = nullptr;
    for (Selectable* s : candidates) {
        const Vec2 c = Centre(s);
        if (!best) { best = s; continue; }
        const Vec2 b = Centre(best);
        // Centres within one pixel in y count as one row, so rounding does not upset the order:
        // (80, 101) comes before (300, 100.6), but (80, 102) comes after it.
        if (c.y < b.y - 1.f || (std::abs(c.y - b.y) <= 1.f && c.x < b.x)) best = s;
    }
    return best;
}

void FocusNavigator::Move(Direction direction) {
    // Layout comes first because the candidate test and the distances below read window
    // rectangles.
    Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
    const std::vector<Selectable*> candidates = Candidates();
    keyMode_ = true;
    Selectable* now = focused();
    // Without a usable focus, or with one now covered by something else, the key only places the
    // focus and does not move it.
    if (!now || std::find(candidates.begin(), candidates.end(), now) == candidates.end()) {
        focus_.Reset(Default(candidates));
        return;
    }
    const Vec2 from = Centre(now);
    Selectable* best = nullptr;
    float bestScore = 0.f;
    for (Selectable* s : candidates) {
        if (s == now) continue;
        const Vec2 d = Centre(s) - from; // window pixels, y down
        float along = 0.f, across = 0.f;
        switch (direction) {
        case Direction::Up: along = -d.y; across = d.x; break;
        case Direction::Down: along = d.y; across = d.x; break;
        case Direction::Left: along = -d.x; across = d.y; break;
        case Direction::Right: along = d.x; across = d.y; break;
        }
        // Drops buttons behind or level with the focus; the pixel of slack keeps neighbours in a
        // row from counting as up or down.
        if (along <= 1.f) continue;
        // Straight ahead beats a shorter hop off to the side.
        const float score = along + 2.f * std::abs(across);
        // A button 100 ahead and 40 aside scores 180 and loses to one 150 straight ahead. On equal
        // scores the earlier candidate stays.
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    // With nothing in that direction the focus stays where it is; there is no wrapping round.
    if (best) focus_.Reset(best);
}

void FocusNavigator::PressFocused() {
    Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
    const std::vector<Selectable*> candidates = Candidates();
    Selectable* now = focused();
    keyMode_ = true;
    if (!now || std::find(candidates.begin(), candidates.end(), now) == candidates.end()) {
        // The first press shows where the focus is; the next one presses.
        focus_.Reset(Default(candidates));
        return;
    }
    // Each callback may destroy the button, so it is fetched again through the handle before the
    // next call; `now` must not be used after OnPointerDown.
    const Handle<Selectable> keep(now);
    now->OnPointerDown();
    if (Selectable* s = keep.Get()) s->OnPointerUp();
    // Tested again, since the down or up callback may have switched the button off.
    if (Selectable* s = keep.Get(); s && s->IsInteractable()) s->OnPointerClick();
}

// Works without a focus and leaves focus_ and keyMode_ alone. True means a back button was found,
// even if its click was then skipped.
bool FocusNavigator::Back() {
    Engine::Get().GetSubsystem<UiSystem>().LayoutNow();
    const std::vector<Selectable*> candidates = Candidates();
    for (const char* name : kBackNames) {
        for (Selectable* s : candidates) {
            if (s->gameObject().name != name) continue;
            const Handle<Selectable> keep(s);
            s->OnPointerDown();
            if (Selectable* k = keep.Get()) k->OnPointerUp();
            if (Selectable* k = keep.Get(); k && k->IsInteractable()) k->OnPointerClick();
            return true;
        }
    }
    return false;
}

void FocusNavigator::EarlyUpdate() {
    for (const Pointer& p : Input::pointers()) {
        // Done before the keys are read, so an arrow pressed in the same frame as a pointer turns
        // the frame on again.
        if (p.began) keyMode_ = false; // a finger or the mouse took over
    }
    if (Engine::Get().GetSubsystem<UiSystem>().focused()) return; // typing
    if (KeyDown(KeyCode::UpArrow)) Move(Direction::Up);
    else if (KeyDown(KeyCode::DownArrow)) Move(Direction::Down);
    else if (KeyDown(KeyCode::LeftArrow)) Move(Direction::Left);
    else if (KeyDown(KeyCode::RightArrow)) Move(Direction::Right);
    else if (KeyDown(KeyCode::Return, KeyCode::JoystickA)) PressFocused();
    else if (KeyDown(KeyCode::Escape, KeyCode::JoystickB)) Back();
}

void FocusNavigator::PostLateUpdate() {
    if (!keyMode_) return;
    Selectable* s = focused();
    auto* rt = s ? s->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!rt || !s->gameObject().activeInHierarchy()) return;
    const Vec4 b = rt->WindowBounds();
    // 0.6% of the window height but at least 3 pixels: 6.48 at 1080, and 3 at 400, where the share
    // would be 2.4.
    const float t = std::max(3.f, 0.006f * float(Screen::height()));
    UiDrawList& list = Engine::Get().GetSubsystem<UiDrawList>();
    const float x0 = b.x - t, y0 = b.y - t, w = b.z + 2.f * t, h = b.w + 2.f * t;
    // Four bars just outside the button. For bounds (100, 200, 50, 40) and t = 5 the frame is 60
    // by 50 from (95, 195), and its bottom bar starts at y 240, the button's lower edge.
    list.AddRect(Vec4(x0, y0, w, t), kFrameColor);
    list.AddRect(Vec4(x0, y0 + h - t, w, t), kFrameColor);
    list.AddRect(Vec4(x0, y0, t, h), kFrameColor);
    list.AddRect(Vec4(x0 + w - t, y0, t, h), kFrameColor);
}

} // namespace sr
