/*
 * Edits a car's handling numbers from a panel of text fields while the game is held.
 * SettingsObjStatus opens the panel and has SetValues copy the filmed car's numbers into the
 * fields; an operation made by SR_TUNE then parses one field, writes it to the car and copies the
 * result to the record held by DB. SetCarValues goes the other way, from the record to the car,
 * while autoGetValues is on. TargetCar looks the car up again for every operation, so no car
 * pointer is kept between calls.
 */
#include "gameplay/CarSettingsDebugger.hpp"

#include <charconv>
#include <cmath>

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

SR_DEFINE_CLASS(CarSettingsDebugger)

void CarSettingsDebugger::Describe(sr::ClassBuilder<CarSettingsDebugger>& c) {
    c.Op("SettingsObjStatus", &CarSettingsDebugger::SettingsObjStatus);
    c.Op("SetValues", &CarSettingsDebugger::SetValues);
    c.Op("SetCarValues", &CarSettingsDebugger::SetCarValues);
    c.Op("Set_AutoGetValues", &CarSettingsDebugger::Set_AutoGetValues);
    c.Op("Set_EngineTorque", &CarSettingsDebugger::Set_EngineTorque);
    c.Op("Set_BrakeTorque", &CarSettingsDebugger::Set_BrakeTorque);
    c.Op("Set_MaxSpeed", &CarSettingsDebugger::Set_MaxSpeed);
    c.Op("Set_EngineInertia", &CarSettingsDebugger::Set_EngineInertia);
    c.Op("Set_MaxSteerAngle", &CarSettingsDebugger::Set_MaxSteerAngle);
    c.Op("Set_SteerSensitivity", &CarSettingsDebugger::Set_SteerSensitivity);
    c.Op("Set_Downforce", &CarSettingsDebugger::Set_Downforce);
    c.Op("Set_SidewayFriction", &CarSettingsDebugger::Set_SidewayFriction);
}

void CarSettingsDebugger::Reflect(sr::Reflector& r) {
    r("SettingsObj", SettingsObj);
    r("engineTorque", engineTorque);
    r("brakeTorque", brakeTorque);
    r("maxspeed", maxspeed);
    r("engineInertia", engineInertia);
    r("steerAngle", steerAngle);
    r("steeringSensitivity", steeringSensitivity);
    r("downForce", downForce);
    r("sidewayFriction", sidewayFriction);
    r("autoGetToggle", autoGetToggle);
}

void CarSettingsDebugger::Start() {
    if (DB* db = Toolbox::DB()) autoGetValues = db->Prefs().autoGetVal;
    // Set without notifying, so that showing the stored choice does not count as the player
    // flipping the switch.
    if (sr::Toggle* t = autoGetToggle.Get()) t->SetIsOnWithoutNotify(autoGetValues);
}

void CarSettingsDebugger::Update() {
    if (!sr::LaunchOptions::Has("tuning") || !sr::Input::GetKeyDown(sr::KeyCode::F2)) return;
    sr::GameObject* panel = SettingsObj.Get();
    SettingsObjStatus(!(panel && panel->activeSelf()));
}

// Trims spaces and tabs, then demands that the number fills all that is left: " 12.5 " gives 12.5,
// while "12.5x" stops at the x and gives nothing. Empty or blank text gives nothing as well.
std::optional<float> CarSettingsDebugger::ParseNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars accepts a minus sign but no leading plus, so the plus is stepped over here.
    // A lone "+" leaves an empty range, which fails to parse.
    if (*begin == '+') ++begin;
    float value = 0.f;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The three tests catch different things: ec a text that is no number or is out of float
    // range, ptr leftover characters, and isfinite the words "inf" and "nan", which
    // std::from_chars accepts.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// std::to_chars without a precision writes the shortest text that reads back as the same float
// (0.1f becomes "0.1"), so a field applied unedited leaves the car's value as it was.
std::string CarSettingsDebugger::NumberText(float value) {
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

// Null when the controller, its camera or the camera's car is absent; callers must test for it.
sr::CarController* CarSettingsDebugger::TargetCar() {
    GameplayController* gc = Toolbox::GameplayController();
    sr::ChaseCamera* chase = gc ? gc->cameraController.Get() : nullptr;
    return chase ? chase->playerCar.Get() : nullptr;
}

void CarSettingsDebugger::SettingsObjStatus(bool show) {
    if (sr::GameObject* panel = SettingsObj.Get()) panel->SetActive(show);
    sr::Time::SetTimeScale(show ? 0.f : 1.f);
    // Refilled at each opening, because the camera may film another car by now or the values may
    // have changed since.
    if (show) SetValues();
}

void CarSettingsDebugger::SetValues() {
    sr::CarController* car = TargetCar();
    if (!car) return;
    auto show = [](const sr::Handle<sr::InputField>& field, float value) {
        // Filling a field must not pass for an edit, hence the variant without notification.
        if (sr::InputField* f = field.Get()) f->SetTextWithoutNotify(NumberText(value));
    };
    show(engineTorque, car->engineTorque);
    show(brakeTorque, car->brakeTorque);
    show(maxspeed, car->maxspeed);
    show(engineInertia, car->engineInertia);
    show(steerAngle, car->steerAngle);
    show(steeringSensitivity, car->steeringSensitivity);
    show(downForce, car->downForce);
}

// Does nothing unless the switch is on and both car and record exist. Brake torque and steering
// angle are not copied, so the car keeps its own.
void CarSettingsDebugger::SetCarValues() {
    if (!autoGetValues) return;
    sr::CarController* car = TargetCar();
    DB* db = Toolbox::DB();
    if (!car || !db) return;
    const Prefs_Data& p = db->Prefs();
    car->engineTorque = p.engineTorque;
    car->maxspeed = p.maxspeed;
    car->engineInertia = p.engineInertia;
    car->steeringSensitivity = p.steeringSensitivity;
    car->downForce = p.downForce;
}

void CarSettingsDebugger::Set_AutoGetValues(bool on) {
    // Both copies are written: SetCarValues tests the member, and Start reads the record's flag
    // when the next panel comes up.
    autoGetValues = on;
    if (DB* db = Toolbox::DB()) db->Prefs().autoGetVal = on;
}

// Leaves carValue untouched unless the whole text parses. The false result also stops the SR_TUNE
// operations from writing the record.
bool CarSettingsDebugger::Apply(const sr::Handle<sr::InputField>& field, float& carValue) {
    const sr::InputField* f = field.Get();
    if (!f) return false;
    const std::optional<float> value = ParseNumber(f->text);
    if (!value) {
        sr::Log::Info("CarSettingsDebugger: \"" + f->text + "\" is not a number; nothing changed");
        return false;
    }
    carValue = *value;
    return true;
}

namespace {
Prefs_Data* Record() {
    DB* db = Toolbox::DB();
    return db ? &db->Prefs() : nullptr;
}
} // namespace

// Defines one operation. The car is written first and the record is then read back from the car,
// so the two agree afterwards: "1500" puts 1500 in both, and "abc" returns at Apply and changes
// neither.
#define SR_TUNE(Op, field, carField, recordField)                                          \
    void CarSettingsDebugger::Op() {                                                      \
        sr::CarController* car = TargetCar();                                             \
        if (!car || !Apply(field, car->carField)) return;                                 \
        if (Prefs_Data* p = Record()) p->recordField = car->carField;                     \
    }

// The arguments are the operation, the panel's input field, the car's member and the record's
// member, in that order.
SR_TUNE(Set_EngineTorque, engineTorque, engineTorque, engineTorque)
SR_TUNE(Set_BrakeTorque, brakeTorque, brakeTorque, brakeTorque)
SR_TUNE(Set_MaxSpeed, maxspeed, maxspeed, maxspeed)
SR_TUNE(Set_EngineInertia, engineInertia, engineInertia, engineInertia)
SR_TUNE(Set_SteerSensitivity, steeringSensitivity, steeringSensitivity, steeringSensitivity)
SR_TUNE(Set_Downforce, downForce, downForce, downForce)
#undef SR_TUNE

void CarSettingsDebugger::Set_MaxSteerAngle() {
    // No record is written here, so the angle lasts only as long as this car.
    if (sr::CarController* car = TargetCar()) Apply(steerAngle, car->steerAngle);
}

void CarSettingsDebugger::Set_SidewayFriction() {
    if (Prefs_Data* p = Record()) p->sidewayFriction = 0.f;
}
