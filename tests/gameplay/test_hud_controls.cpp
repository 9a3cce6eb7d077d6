// The HUD's driving buttons, keys and pads: what reaches the shared inputs and
// the car's input block, the steering release pulse, the nitrous rules and
// several fingers at once.
#include "tests/gameplay/HudTestKit.hpp"
#include "platform/engine/Time.hpp"

#include "gameplay/GameplayController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

using hudtest::PanelFlag;
using hudtest::Stage;

namespace {

// Letting go of a steering button does not simply set the steering to zero. The time it was held
// decides what comes next, and every case is followed from the press to the moment the wheel is
// straight again.
TEST(HudControls, SteeringReleasePulse) {
    Stage s;
    HUDListner* hud = s.PlaceHud();
    ASSERT_NE(hud, nullptr);
    struct Case {
        const char* button;
        float held;  // seconds
        float pulse; // steerInput right after the release and 0.03 s later
    };
    // The sign tells the direction: -1 is full left, 1 full right. After a tap the pulse keeps the
    // button's own sign; after a longer press it turns against it. Left held for 0.15 s gives 0.6
    // to the right, and held for 0.3 s the full 1.
    const Case cases[] = {
        {"HUD/Controls/Left", 0.05f, -1.f},  // a tap holds the turn until 0.1 s after the press
        {"HUD/Controls/Left", 0.15f, 0.6f},  // a short press: a soft counter-steer
        {"HUD/Controls/Left", 0.3f, 1.f},    // a long press: a full one
        {"HUD/Controls/Right", 0.05f, 1.f},
        {"HUD/Controls/Right", 0.15f, -0.6f},
        {"HUD/Controls/Right", 0.3f, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " held " + std::to_string(c.held));
        const bool left = std::string(c.button).ends_with("Left");
        ASSERT_TRUE(s.game().Press(c.button));
        EXPECT_FLOAT_EQ(HUDListner::steerInput, left ? -1.f : 1.f);
        EXPECT_FLOAT_EQ(sr::CarController::sharedInput.steer, left ? -1.f : 1.f) << "the car reads it at once";
        s.Seconds(c.held);
        ASSERT_TRUE(s.game().Release(c.button));
        EXPECT_FLOAT_EQ(HUDListner::steerInput, c.pulse);
        EXPECT_FLOAT_EQ(sr::CarController::sharedInput.steer, c.pulse);
        // Two looks at the pulse: 0.03 s after the release it still holds, and at 0.12 s it is
        // over. For the 0.05 s tap these are 0.08 s and 0.17 s after the press, on either side of
        // the 0.1 s mark.
        s.Seconds(0.03);
        EXPECT_FLOAT_EQ(HUDListner::steerInput, c.pulse) << "the pulse lasts 0.1 s";
        s.Seconds(0.09);
        EXPECT_FLOAT_EQ(HUDListner::steerInput, 0.f);
        EXPECT_FLOAT_EQ(sr::CarController::sharedInput.steer, 0.f);
    }

    // Steering the other way during a pulse is not cut short by its end.
    ASSERT_TRUE(s.game().Press("HUD/Controls/Left"));
    // Long enough for the full counter-steer of 1 on release. Pressing Right at once asks for the
    // same 1, and 0.2 s later the pulse's 0.1 s have run out. If its end still cleared the
    // steering, the last check would read 0 with the button held.
    s.Seconds(0.3);
    ASSERT_TRUE(s.game().Release("HUD/Controls/Left"));
    ASSERT_TRUE(s.game().Press("HUD/Controls/Right"));
    s.Seconds(0.2);
    EXPECT_FLOAT_EQ(HUDListner::steerInput, 1.f);
}

TEST(HudControls, NitrousNeedsSpeedAndGauge) {
    struct Case {
        float speed;
        float nitrous;
        bool boosts;
    };
    // Each refused row fails on one condition alone: the first two have a full gauge but too
    // little speed, the next two have the speed but too little in the gauge.
    const Case cases[] = {
        {0.f, 100.f, false},  // standing still
        {0.5f, 100.f, false},
        {40.f, 8.f, false},   // the gauge at 8 %
        {40.f, 10.f, false},  // at exactly 10 % it is still too low
        {40.f, 60.f, true},
    };
    Stage s;
    s.PlaceHud();
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " nitrous " + std::to_string(c.nitrous));
        sr::CarController* car = s.MakeCar(c.speed, c.nitrous);
        // Needed before the press, since the boost is judged by the gauge and a new car's amount
        // reaches it only with a frame.
        s.Frame(); // the gauge shows the car's amount
        ASSERT_TRUE(s.game().Press("HUD/Controls/Nitrous"));
        EXPECT_EQ(HUDListner::nosInput, c.boosts ? 1.f : 0.f);
        EXPECT_EQ(HUDListner::gasInput, c.boosts ? 1.f : 0.f) << "the boost drives the car without the gas";
        EXPECT_EQ(sr::CarController::sharedInput.boost, c.boosts ? 1.f : 0.f);
        ASSERT_TRUE(s.game().Release("HUD/Controls/Nitrous"));
        EXPECT_EQ(HUDListner::nosInput, 0.f);
        EXPECT_EQ(HUDListner::gasInput, 0.f);
        // The car goes, and a frame passes, before the next case makes its own, so that its speed
        // and gauge do not carry over.
        sr::Destroy(&car->gameObject());
        s.Frame();
    }
}

TEST(HudControls, NitrousReleaseKeepsAHeldGasAndEndsOnAnEmptyGauge) {
    Stage s;
    s.PlaceHud();
    // Fast enough and with enough in the gauge for the boost to be granted.
    sr::CarController* car = s.MakeCar(60.f, 80.f);
    s.Frame();
    auto* chase = sr::GameObject::Create("Chase")->AddComponent<sr::ChaseCamera>();

    // The gas goes down first and stays down while the nitrous comes and goes. The boost drives
    // the gas input as well, so its release must look at whether the pedal is still held before it
    // clears that input.
    ASSERT_TRUE(s.game().Press("HUD/Controls/Gas"));
    ASSERT_TRUE(s.game().Press("HUD/Controls/Nitrous"));
    ASSERT_TRUE(s.game().Release("HUD/Controls/Nitrous"));
    EXPECT_EQ(HUDListner::gasInput, 1.f) << "the finger on the gas still holds it";
    ASSERT_TRUE(s.game().Release("HUD/Controls/Gas"));

    // While boosting the chase camera pulls back to about 10.5 m, then eases in.
    ASSERT_TRUE(s.game().Press("HUD/Controls/Nitrous"));
    // A second is enough for the camera to reach its distance. The slack of 9/60 allows for 0.15 m
    // beyond it, which puts the upper limit at about 10.65 m.
    s.Seconds(1.0);
    EXPECT_GT(chase->TPSDistance, 10.5f);
    EXPECT_LT(chase->TPSDistance, 10.5f + 9.f / 60.f + 1e-3f);
    // The gauge runs down to 5 %: the boost lets go by itself.
    car->nitrous = 4.f;
    // The button is still held here and is not released by the test, so only the low gauge can
    // have ended the boost. nosPressed must fall with it, or the HUD would go on counting the
    // button as down.
    s.Frames(2);
    EXPECT_EQ(HUDListner::nosInput, 0.f);
    EXPECT_FALSE(s.game().Find("HUD")->GetComponent<HUDListner>()->nosPressed);
    s.Seconds(1.0);
    EXPECT_LT(chase->TPSDistance, 6.6f);
    // The same kind of band on the way back: 13/60 is about 0.22 m, so the camera must settle
    // between roughly 6.38 m and 6.6 m.
    EXPECT_GT(chase->TPSDistance, 6.6f - 13.f / 60.f - 1e-3f);
}

TEST(HudControls, FingersAndMouseHoldSeveralButtonsAtOnce) {
    Stage s;
    s.PlaceHud();
    const sr::Vec2 gas = Stage::CenterOf(s.game().Find("HUD/Controls/Gas"));
    const sr::Vec2 left = Stage::CenterOf(s.game().Find("HUD/Controls/Left"));
    const sr::Vec2 brake = Stage::CenterOf(s.game().Find("HUD/Controls/Brake"));
    ASSERT_GE(gas.x, 0.f);

    // Pointers 0 and 1 are the fingers and -1 is the mouse. Each holds its own button, and an
    // event carrying one number must leave the buttons of the others alone.
    s.Frame([&] { sr::Input::PointerDown(0, gas); });
    s.Frame([&] { sr::Input::PointerDown(1, left); });

    EXPECT_EQ(HUDListner::gasInput, 1.f);
    EXPECT_EQ(HUDListner::steerInput, -1.f);
    EXPECT_EQ(sr::CarController::sharedInput.gas, 1.f);
    EXPECT_EQ(sr::CarController::sharedInput.steer, -1.f);

    // The mouse presses the brake while both fingers stay down.
    s.Frame([&] { sr::Input::PointerDown(-1, brake); });
    EXPECT_EQ(HUDListner::brakeInput, 1.f);
    EXPECT_EQ(HUDListner::gasInput, 1.f);
    EXPECT_EQ(HUDListner::steerInput, -1.f);

    // Lifting the steering finger steers back briefly; the gas stays held.
    s.Seconds(0.3);
    // The finger was down for more than 0.3 s, so its release gives the full counter-steer of 1,
    // which is gone again 0.2 s later.
    s.Frame([&] { sr::Input::PointerUp(1, left); });
    EXPECT_EQ(HUDListner::steerInput, 1.f);
    EXPECT_EQ(HUDListner::gasInput, 1.f);
    s.Seconds(0.2);
    EXPECT_EQ(HUDListner::steerInput, 0.f);
    EXPECT_EQ(HUDListner::gasInput, 1.f);

    // A finger that slides off the pedal lets it go.
    s.Frame([&] { sr::Input::PointerMove(0, sr::Vec2(gas.x, gas.y - 900.f)); });
    EXPECT_EQ(HUDListner::gasInput, 0.f);
    s.Frame([&] {
        // The finger is lifted far from the pedal it pressed, where it has already let go of the
        // gas, while the mouse is lifted on the brake.
        sr::Input::PointerUp(0, sr::Vec2(gas.x, gas.y - 900.f));
        sr::Input::PointerUp(-1, brake);
    });
    EXPECT_EQ(HUDListner::brakeInput, 0.f);
}

TEST(HudControls, KeysAndPadPressTheSameButtons) {
    Stage s;
    HUDListner* hud = s.PlaceHud();
    // Speed and gauge are high enough that the nitrous key further down is not refused.
    s.MakeCar(50.f, 90.f);
    s.Frame();
    using sr::Input;
    using sr::KeyCode;

    s.Frame([] { Input::SetKey(KeyCode::W, true); });
    EXPECT_EQ(HUDListner::gasInput, 1.f);
    EXPECT_TRUE(hud->gasPressed);
    s.Frame([] { Input::SetKey(KeyCode::A, true); });
    EXPECT_EQ(HUDListner::steerInput, -1.f);
    s.Seconds(0.3);
    // Held for 0.3 s, so the key counts as a long press and its release steers fully the other
    // way.
    s.Frame([] { Input::SetKey(KeyCode::A, false); });
    EXPECT_EQ(HUDListner::steerInput, 1.f) << "the key's release straightens the car like the button's";
    s.Frame([] { Input::SetKey(KeyCode::Space, true); });
    EXPECT_EQ(HUDListner::handbrakeInput, 10.f);
    // One key goes up and another goes down within the same frame, and both changes must arrive.
    // The W key is still held from above.
    s.Frame([] {
        Input::SetKey(KeyCode::Space, false);
        Input::SetKey(KeyCode::LeftShift, true);
    });
    EXPECT_EQ(HUDListner::handbrakeInput, 0.f);
    EXPECT_EQ(HUDListner::nosInput, 1.f);
    // Nitrous and gas are let go in the same frame. The gas must end at 0 even though a nitrous
    // release keeps it while the pedal is held.
    s.Frame([] {
        Input::SetKey(KeyCode::LeftShift, false);
        Input::SetKey(KeyCode::W, false);
    });
    EXPECT_EQ(HUDListner::nosInput, 0.f);
    EXPECT_EQ(HUDListner::gasInput, 0.f);
    // Lets the counter-steer from the A key run out, so the stick starts from straight wheels.
    s.Seconds(0.2);

    // The pad's left stick comes in as the "Horizontal" and "Vertical" axes.
    s.Frame([] { Input::SetAxisValue("pad", "Horizontal", 0.8f); });
    EXPECT_EQ(HUDListner::steerInput, 1.f);
    // The turn is kept at 0.4 and let go at 0.1, so the stick has to come well back towards the
    // middle before it counts as released. The 0.2 s in between make it a long press, which is why
    // the release gives a full -1.
    s.Frame([] { Input::SetAxisValue("pad", "Horizontal", 0.4f); });
    EXPECT_EQ(HUDListner::steerInput, 1.f) << "a stick easing back a little still holds the turn";
    s.Seconds(0.2);
    s.Frame([] { Input::SetAxisValue("pad", "Horizontal", 0.1f); });
    EXPECT_EQ(HUDListner::steerInput, -1.f);
    s.Frame([] { Input::SetAxisValue("pad", "Vertical", -1.f); });
    EXPECT_EQ(HUDListner::brakeInput, 1.f);
    s.Frame([] { Input::SetAxisValue("pad", "Vertical", 0.f); });
    EXPECT_EQ(HUDListner::brakeInput, 0.f);

    // No driving buttons on screen (the countdown), no key driving either.
    hud->Set_CarControls(false);
    // The key goes down while the controls are hidden and is not pressed again later. The gas at
    // the end must therefore come from the key still being held, not from the moment of the press.
    s.Frame([] { Input::SetKey(KeyCode::W, true); });
    EXPECT_EQ(HUDListner::gasInput, 0.f);
    hud->Set_CarControls(true);
    s.Frame();
    EXPECT_EQ(HUDListner::gasInput, 1.f) << "a key held through the countdown drives at the go";
}

TEST(HudControls, HidingTheHudLetsEverythingGoAndStopsTheClock) {
    Stage s;
    HUDListner* hud = s.PlaceHud();
    s.MakeCar(50.f, 90.f);
    s.Frame();
    ASSERT_TRUE(s.game().Press("HUD/Controls/Gas"));
    ASSERT_TRUE(s.game().Press("HUD/Controls/Brake"));
    ASSERT_TRUE(s.game().Press("HUD/Controls/Left"));
    hud->SetTime(30);
    hud->StartTimer_Status(true);
    // No frame runs between hiding the HUD and the checks, so the car's inputs must be cleared by
    // the hiding itself. Otherwise the car would drive on with buttons nobody can release.
    hud->gameObject().SetActive(false);
    EXPECT_EQ(sr::CarController::sharedInput.gas, 0.f);
    EXPECT_EQ(sr::CarController::sharedInput.brake, 0.f);
    EXPECT_EQ(sr::CarController::sharedInput.steer, 0.f);
    EXPECT_FALSE(hud->timerRunning());
    // The clock gets two seconds hidden and two seconds shown. It must lose none in either, so it
    // stays at 30 until it is started anew.
    s.Seconds(2.0);
    hud->gameObject().SetActive(true);
    s.Seconds(2.0);
    EXPECT_EQ(hud->time, 30) << "showing the HUD again does not restart its clock";
}

TEST(HudControls, PauseOpensThePauseScreenAfterTheLoadingOverlayAndResumeGoesOn) {
    Stage s;
    s.PlaceHud();
    ASSERT_TRUE(s.game().Click("HUD/TopLeft/Pause"));
    EXPECT_TRUE(s.game().Find("HUD/Loading"));
    // The two waits lie on either side of the overlay's one second: at 0.9 s it is still there
    // without the pause screen, at 1.1 s they have changed places.
    s.Seconds(0.9);
    EXPECT_TRUE(s.game().Find("HUD/Loading")) << "a second of loading overlay round the interstitial";
    EXPECT_FALSE(s.game().FindAny("Pause"));
    s.Seconds(0.2);
    EXPECT_FALSE(s.game().Find("HUD/Loading"));
    ASSERT_TRUE(s.game().FindAny("Pause"));
    // The pause slows the game almost to a stop rather than setting the scale to exactly 0, so a
    // check for a paused game must not compare with zero.
    EXPECT_FLOAT_EQ(sr::Time::timeScale(), 0.0001f);
    ASSERT_TRUE(s.game().Tap("Pause/Panel/Resume"));
    s.Frames(5);
    EXPECT_FALSE(s.game().FindAny("Pause"));
    EXPECT_FLOAT_EQ(sr::Time::timeScale(), 1.f);
    EXPECT_TRUE(s.game().Find("HUD/Controls")) << "the drive goes on";
}

TEST(HudControls, CameraButtonStepsTheChaseView) {
    Stage s;
    s.PlaceHud();
    sr::GameObject* cams = s.Place("Prefabs/Gameplay/Cameras");
    auto* chase = cams->FindChild("ChaseCamera")->GetComponent<sr::ChaseCamera>();
    // Each step is compared with the view just before it and not with a fixed mode, so the test
    // does not depend on the order of the views.
    const auto before = chase->cameraMode;
    ASSERT_TRUE(s.game().Click("HUD/TopLeft/Camera"));
    const auto clicked = chase->cameraMode;
    EXPECT_NE(clicked, before);
    s.Frame([] { sr::Input::SetKey(sr::KeyCode::C, true); });
    const auto keyed = chase->cameraMode;
    EXPECT_NE(keyed, clicked) << "the C key steps it too";
    // Letting the key go must change nothing; a step on the release as well would move the view
    // twice for one press.
    s.Frame([] { sr::Input::SetKey(sr::KeyCode::C, false); });
    EXPECT_EQ(chase->cameraMode, keyed) << "once per press";
    s.Frame([] { sr::Input::SetKey(sr::KeyCode::JoystickY, true); });
    EXPECT_NE(chase->cameraMode, keyed) << "and the pad's Y button";
}

TEST(HudControls, RetryCostsALifeAndNeedsOne) {
    Stage s;
    PanelFlag noPanel(false);
    auto* gc = sr::GameObject::Create("GameplayController")->AddComponent<GameplayController>();
    HUDListner* hud = s.PlaceHud();
    s.Frame();
    EXPECT_FALSE(s.game().Find("HUD/TopLeft/Retry")) << "no retry before the first checkpoint";
    hud->RetryBtn->SetActive(true); // as the first checkpoint does
    // Two lives, so that the first retry still leaves one and the refusal is tested apart from it.
    gc->Lives(2);
    ASSERT_TRUE(s.game().Click("HUD/TopLeft/Retry"));
    EXPECT_EQ(gc->Lives(), 1);
    EXPECT_EQ(s.game().Text("HUD/Readouts/Lives/Value"), "1");
    gc->Lives(0);
    // Counted after the retry that worked. The second tap must add no click sound, which shows
    // that the lives are looked at before the button answers at all.
    const int clicks = Stage::OneShots("Audio/click");
    ASSERT_TRUE(s.game().Click("HUD/TopLeft/Retry"));
    EXPECT_EQ(gc->Lives(), 0) << "no life, no retry";
    EXPECT_EQ(Stage::OneShots("Audio/click"), clicks);
}

} // namespace
