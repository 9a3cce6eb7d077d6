// Autopilot: drives a car along a DrivingLine by writing the same five inputs a
// player gives: steering by pure pursuit of a point ahead on the line, gas and
// brake to hold the line's speed (braking early for the slower points ahead),
// nitrous where the line asks for it. Tests use it to drive courses; the
// `--autoplay` demo uses it to play levels. Deterministic: it reads only the
// car and the line, once per fixed step.
//
// By default it writes the car's own `input` (and switches the car off the
// shared input while enabled); with writeSharedInput it writes
// CarController::sharedInput instead, as the HUD would.
//
// Not for: planning a line (the course builder writes it).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sr {

class DrivingLine;

class Autopilot : public Component {
    SR_CLASS(Autopilot, Component)
public:
    // Empty: the CarController on this object, and the DrivingLine of the
    // object named "DrivingLine".
    Handle<CarController> car;
    Handle<DrivingLine> line;
    float lookAhead = 6.f;          // metres, plus lookAheadTime of travel
    float lookAheadTime = 0.45f;
    float brakeDeceleration = 6.f;  // m/s² it plans to brake with
    bool useBoost = true;
    bool writeSharedInput = false;

    // Where it is: metres along the line, and whether it reached the end.
    float progress() const { return progress_; }
    bool finished() const { return finished_; }
    const CarInput& lastInput() const { return last_; }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    CarController* Car();
    DrivingLine* Line();
    float Wheelbase(const CarController& c) const;

    size_t segment_ = 0;
    float progress_ = 0.f;
    bool finished_ = false;
    CarInput last_;
};

} // namespace sr
