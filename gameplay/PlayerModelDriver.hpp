// PlayerModelDriver: drives a car the way a person on keys does, to prove a
// course can be finished by people and not only by the autopilot. It presses
// only the keys a player has (W gas, S brake, A/D steering, Left Shift
// nitrous), which reach the car through the HUD's own key mapping, so its
// steering is all or nothing with the same ramp, tap and release a player
// gets. It sees the road at most `lookahead` metres ahead along the course's
// driving line, and every decision reaches the keys `reaction` seconds after
// it was made. It holds the gas except on points the course marks as a slow
// section on the road before the next take-off (there it lifts, and brakes
// when far too fast; what lies past a gap waits for the landing), and uses nitrous
// only where the course puts a boost sign (the driving line's boost points).
// When the HUD offers "back on the road" it takes it.
//
// The `--autoplay --driver player` run puts one on the car (AutoplayDirector),
// with `--reaction S` and `--lookahead M`. Deterministic: it reads the car and
// the line once per fixed step.
//
// Not for: planning speed (it has none to plan: the course must allow full
// gas), the autopilot (sr::Autopilot).
#pragma once

#include <deque>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {
class CarController;
class DrivingLine;
} // namespace sr

class PlayerModelDriver : public sr::Component {
    SR_CLASS(PlayerModelDriver, sr::Component)
public:
    sr::Handle<sr::CarController> car; // empty: the one on this object
    sr::Handle<sr::DrivingLine> line;   // empty: the object named "DrivingLine"
    float reaction = 0.25f;             // seconds from seeing to pressing
    float lookahead = 40.f;             // metres of road it looks at, at most

    // The keys it holds now.
    struct Keys {
        bool gas = false;
        bool brake = false;
        bool left = false;
        bool right = false;
        bool nitrous = false;
    };
    const Keys& keys() const { return applied_; }

    void Reflect(sr::Reflector& r) override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    Keys Decide(sr::CarController& c, sr::DrivingLine& l);
    void Apply(const Keys& k);

    struct Pending {
        double at;
        Keys keys;
    };
    std::deque<Pending> pending_;
    Keys decided_;
    Keys applied_;
    size_t segment_ = 0;
    float progress_ = 0.f;
};
