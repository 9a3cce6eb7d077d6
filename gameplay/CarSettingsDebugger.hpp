// CarSettingsDebugger: the developer's tuning panel on the HUD. It edits the
// handling of the car the chase camera films and keeps the values in the
// progress record in memory (never stored), so that with the switch on every
// car spawned later gets them (the gameplay controller calls SetCarValues 2 s
// after each spawn). Brake torque and the steering angle are edited on the car
// only; sideways friction acts on nothing and is kept as 0.
// The panel opens and closes with F2 when the game runs with --tuning; players
// never see it. While it is open the game stands still; closing it resumes at
// full pace. A field whose text is not a number changes nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Toggle.hpp"

namespace sr {
class CarController;
}

class CarSettingsDebugger : public sr::Component {
    SR_CLASS(CarSettingsDebugger, sr::Component)
public:
    sr::Handle<sr::GameObject> SettingsObj;
    bool autoGetValues = false;
    sr::Handle<sr::InputField> engineTorque, brakeTorque, maxspeed, engineInertia, steerAngle, steeringSensitivity,
        downForce, sidewayFriction;
    sr::Handle<sr::Toggle> autoGetToggle;

    static void Describe(sr::ClassBuilder<CarSettingsDebugger>& c);
    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void Update() override;

    void SettingsObjStatus(bool show);
    void SetValues();
    void SetCarValues();
    void Set_AutoGetValues(bool on);
    void Set_EngineTorque();
    void Set_BrakeTorque();
    void Set_MaxSpeed();
    void Set_EngineInertia();
    void Set_MaxSteerAngle();
    void Set_SteerSensitivity();
    void Set_Downforce();
    void Set_SidewayFriction();

    // A whole decimal number (spaces around it allowed), or nothing.
    static std::optional<float> ParseNumber(const std::string& text);
    static std::string NumberText(float value);

private:
    static sr::CarController* TargetCar();
    // Parses `field` into `carValue`; true when it did (the car changed).
    bool Apply(const sr::Handle<sr::InputField>& field, float& carValue);
};
