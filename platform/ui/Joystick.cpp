/*
 * Turns a pointer position on the stick into a value no longer than 1 and passes it on. Follow()
 * maps the window point into the stick's rectangle and divides by its half size; Set() then stores
 * the value, writes both input axes and moves the knob. Disabling and destroying also go through
 * Set(), so the three change together.
 */
#include "platform/ui/Joystick.hpp"

#include <cmath>
#include <cstdio>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {

SR_DEFINE_CLASS(Joystick)

void Joystick::Reflect(Reflector& r) {
    r("handle", handle);
    r("handleRange", handleRange);
    r("deadZone", deadZone);
    std::string axes = axisOptions == Axes::Both ? "Both" : axisOptions == Axes::Horizontal ? "Horizontal" : "Vertical";
    r("axisOptions", axes);
    if (axes == "Both") axisOptions = Axes::Both;
    else if (axes == "Horizontal") axisOptions = Axes::Horizontal;
    else if (axes == "Vertical") axisOptions = Axes::Vertical;
    else r.Context().Error(r.Where(), "field 'axisOptions': unknown value \"" + axes + "\"");
    r("axisSource", axisSource);
    r("horizontalAxis", horizontalAxis);
    r("verticalAxis", verticalAxis);
}

void Joystick::OnDisable() { Set(Vec2(0.f)); }

void Joystick::OnDestroy() { Set(Vec2(0.f)); }

std::string Joystick::DebugText() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f %.2f", double(value_.x), double(value_.y));
    return buf;
}

void Joystick::Follow(Vec2 window) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    Vec2 local(0.f);
    if (!rt || !rt->WindowToLocal(window, local)) return;
    const UiRect& r = rt->rect();
    const Vec2 radius = r.size * 0.5f;
    if (radius.x <= 0.f || radius.y <= 0.f) return;
    Set((local - r.center()) / radius);
}

void Joystick::Set(Vec2 v) {
    // The locked axis is dropped before the length is taken: on a Horizontal stick (3, 4) becomes
    // (3, 0) and then (1, 0), where limiting first would leave 0.6.
    if (axisOptions == Axes::Horizontal) v.y = 0.f;
    if (axisOptions == Axes::Vertical) v.x = 0.f;
    const float len = glm::length(v);
    if (len > 1.f) v /= len;
    // Compares the length before limiting, and nothing is rescaled: with deadZone 0.25 a length of
    // 0.2 gives 0, and 0.3 stays 0.3.
    if (len < deadZone) v = Vec2(0.f);
    value_ = v;
    Input::SetAxisValue(axisSource, horizontalAxis, v.x);
    Input::SetAxisValue(axisSource, verticalAxis, v.y);
    if (RectTransform* knob = handle.Get()) {
        auto* rt = gameObject().GetComponent<RectTransform>();
        const Vec2 radius = rt ? rt->rect().size * 0.5f : Vec2(0.f);
        knob->anchoredPosition = v * radius * handleRange;
    }
}

} // namespace sr
