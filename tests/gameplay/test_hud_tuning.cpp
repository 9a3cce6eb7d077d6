// The vehicle tuning panel on the HUD: F2 with --tuning, fields that edit the
// driving car, the switch that applies the kept values to later cars.
#include "gameplay/CarSettingsDebugger.hpp"
#include <functional>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

namespace {

using coretest::Drive;
using coretest::DriveOptions;

constexpr const char* kPanel = "HUD/TuningPanel";

DriveOptions Tuning() {
    DriveOptions o;
    o.launch = {{"tuning", "1"}};
    return o;
}

constexpr float kDt = 1.f / 60.f;

// One frame with this input in it.
void Frame(sr::test::TestGame& game, const std::function<void()>& input) {
    sr::Input::BeginFrame();
    input();
    game.engine().Frame(kDt);
}

void PressKey(sr::test::TestGame& game, sr::KeyCode key) {
    Frame(game, [key] { sr::Input::SetKey(key, true); });
    Frame(game, [key] { sr::Input::SetKey(key, false); });
}

// Types into a panel field and ends the edit with Return, as a developer does.
void Type(sr::test::TestGame& game, const std::string& row, const std::string& text) {
    const std::string path = std::string(kPanel) + "/" + row + "/Field";
    ASSERT_TRUE(game.Tap(path)) << path;
    game.Find(path)->GetComponent<sr::InputField>()->SetTextWithoutNotify("");
    Frame(game, [&text] { sr::Input::AddText(text); });
    PressKey(game, sr::KeyCode::Return);
}

void NextVehicle(Drive& d) {
    sr::Destroy(d.car());
    d.game().RunFrames(1);
    d.gc().SpawnVehicle();
    d.Seconds(2.5); // the kept values arrive 2 s after the spawn
}

TEST(TuningPanel, ReadsOnlyWholeNumbers) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"380", 380.f}, {" 1.5 ", 1.5f}, {"+3", 3.f}, {"-2e1", -20.f}, {"", std::nullopt}, {"12abc", std::nullopt},
        {"1.2.3", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e99", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CarSettingsDebugger::ParseNumber(text), expected) << text;
}

TEST(TuningPanel, F2OpensItStoppedAndCloseResumesAtFullPace) {
    Drive d(Tuning());
    d.Seconds(4.0);
    ASSERT_NE(d.game().FindAny(kPanel), nullptr);
    EXPECT_EQ(d.game().Find(kPanel), nullptr);
    sr::Time::SetTimeScale(0.4f);
    PressKey(d.game(), sr::KeyCode::F2);
    ASSERT_NE(d.game().Find(kPanel), nullptr);
    EXPECT_EQ(sr::Time::timeScale(), 0.f);
    // The fields show the driving car's values.
    EXPECT_EQ(d.game().Text(std::string(kPanel) + "/EngineTorque/Field"),
              CarSettingsDebugger::NumberText(d.gc().SpawnedCar()->engineTorque));
    const sr::Vec3 at = d.car()->transform().position();
    d.Seconds(1.0);
    EXPECT_EQ(d.car()->transform().position(), at); // the game stands still
    ASSERT_TRUE(d.game().Tap(std::string(kPanel) + "/Close"));
    EXPECT_EQ(d.game().Find(kPanel), nullptr);
    EXPECT_EQ(sr::Time::timeScale(), 1.f);
    PressKey(d.game(), sr::KeyCode::F2);
    PressKey(d.game(), sr::KeyCode::F2);
    EXPECT_EQ(d.game().Find(kPanel), nullptr);
    EXPECT_EQ(sr::Time::timeScale(), 1.f);
}

TEST(TuningPanel, NeedsTheTuningSwitchToOpen) {
    Drive d;
    d.Seconds(4.0);
    PressKey(d.game(), sr::KeyCode::F2);
    EXPECT_EQ(d.game().Find(kPanel), nullptr);
    EXPECT_EQ(sr::Time::timeScale(), 1.f);
}

TEST(TuningPanel, EditsTheCarAndKeepsWhatLaterCarsGetOnlyWithTheSwitchOn) {
    Drive d(Tuning());
    d.Seconds(4.0);
    sr::CarController* car = d.gc().SpawnedCar();
    const float templateTorque = car->engineTorque;
    const float templateBrake = car->brakeTorque;
    const float templateTop = car->maxspeed;
    PressKey(d.game(), sr::KeyCode::F2);

    Type(d.game(), "EngineTorque", "512.5");
    EXPECT_EQ(car->engineTorque, 512.5f);
    EXPECT_EQ(d.prefs().engineTorque, 512.5f);
    Type(d.game(), "BrakeTorque", "4000");
    EXPECT_EQ(car->brakeTorque, 4000.f);
    EXPECT_EQ(d.prefs().brakeTorque, 4000.f);
    // Not numbers: nothing changes, on the car or in the record.
    for (const char* bad : {"", ".", "-"}) {
        Type(d.game(), "EngineTorque", bad);
        EXPECT_EQ(car->engineTorque, 512.5f) << bad;
        EXPECT_EQ(d.prefs().engineTorque, 512.5f) << bad;
    }
    Type(d.game(), "SteerAngle", "20");
    EXPECT_EQ(car->steerAngle, 20.f);
    Type(d.game(), "SidewayFriction", "7");
    EXPECT_EQ(d.prefs().sidewayFriction, 0.f);
    ASSERT_TRUE(d.game().Tap(std::string(kPanel) + "/Close"));

    // Switch off: the next car is its template.
    EXPECT_FALSE(d.prefs().autoGetVal);
    NextVehicle(d);
    EXPECT_EQ(d.gc().SpawnedCar()->engineTorque, templateTorque);
    EXPECT_EQ(d.gc().SpawnedCar()->maxspeed, templateTop);

    // Switch on: the kept values, but never the brake torque.
    PressKey(d.game(), sr::KeyCode::F2);
    ASSERT_TRUE(d.game().Tap(std::string(kPanel) + "/AutoApply/Toggle"));
    EXPECT_TRUE(d.prefs().autoGetVal);
    ASSERT_TRUE(d.game().Tap(std::string(kPanel) + "/Close"));
    NextVehicle(d);
    EXPECT_EQ(d.gc().SpawnedCar()->engineTorque, 512.5f);
    EXPECT_EQ(d.gc().SpawnedCar()->maxspeed, d.prefs().maxspeed);
    EXPECT_EQ(d.gc().SpawnedCar()->brakeTorque, templateBrake);
}

} // namespace
