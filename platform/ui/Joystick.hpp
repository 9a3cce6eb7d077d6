// Joystick: the on-screen stick. A finger (or the mouse) that goes down on it
// drags its knob (`handle`) within the stick's round area; the knob's offset
// from the centre, -1..1 on each axis (length at most 1, zero inside
// `deadZone`), is what Horizontal()/Vertical() read and what it writes into
// the named input axes every change, as the source `axisSource`:
// Input::GetAxis("Horizontal") then adds it to the keys and game controller.
// Lifting the finger, hiding the stick or destroying it puts the axes back
// to 0 and the knob back to the centre. Several sticks need different
// `axisSource` names.
//
// File fields: "handle" (a path to the knob's object, a RectTransform
// anchored at the stick's centre), "handleRange" (1: the knob reaches the
// rim), "deadZone" (0), "axisOptions" ("Both" (default) | "Horizontal" |
// "Vertical"), "axisSource" ("joystick"), "horizontalAxis" ("Horizontal"),
// "verticalAxis" ("Vertical").
#pragma once

#include <string>

#include "platform/engine/Component.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"

namespace sr {

class Joystick : public Component, public DragHandler {
    SR_CLASS(Joystick, Component)
public:
    enum class Axes { Both, Horizontal, Vertical };

    Handle<RectTransform> handle;
    float handleRange = 1.f;
    float deadZone = 0.f;
    Axes axisOptions = Axes::Both;
    std::string axisSource = "joystick";
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    void Reflect(Reflector& r) override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string DebugText() const override;

    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    Vec2 Direction() const { return value_; }

    void OnBeginDrag(const PointerEventData& e) override { Follow(e.position); }
    void OnDrag(const PointerEventData& e) override { Follow(e.position); }
    void OnEndDrag(const PointerEventData&) override { Set(Vec2(0.f)); }
    bool UsesDragThreshold() const override { return false; }

    // Puts the stick at a value directly (tests, a game controller's mirror).
    void Set(Vec2 value);

private:
    void Follow(Vec2 window);
    Vec2 value_{0.f};
};

} // namespace sr
