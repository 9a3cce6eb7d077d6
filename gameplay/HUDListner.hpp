// HUDListner: the in-level screen of the gameplay scene ("Prefabs/Gameplay/HUD").
// Owns the driving buttons and the five shared driving inputs they write, the
// read-outs (speed, coins, remaining time, lives, nitrous), the pause, camera,
// retry and skip-start buttons, and the level countdown. Registers itself as
// Toolbox::HUDListner(); the gameplay controller, the trigger handler, the
// level set-up, the start sequence and the result screens call it.
//
// How the inputs reach the car: the static values below are the game's side;
// the HUD copies them into CarController::sharedInput after every press or
// release, and once a frame when other code changed them, and copies the
// spawned car's nitrous amount back into `nosValue`. A frame without a change
// leaves the block alone, so the autoplay's autopilot can write it as well.
//
// Keys and pads: the HUD polls KeyboardControls() every frame while the driving
// buttons are shown, so W/S/A/D, the arrows, Space, Left Shift and a game
// controller (whose buttons and left stick the window backend maps onto those
// keys and onto the "Horizontal"/"Vertical" axes) press the same operations as
// the on-screen buttons. C or the pad's Y button steps the camera view, Escape
// (the pad's Start) pauses.
//
// Object paths in the HUD prefab (scene 2 places it as the root "HUD"):
//   HUD/Controls/Left        press OnPress_LeftSteer,  release OnRelease_SteerL
//   HUD/Controls/Right       press OnPress_RightSteer, release OnRelease_SteerR
//   HUD/Controls/Gas         press OnPress_Gas,        release OnRelease_Gas
//   HUD/Controls/Brake       press OnPress_Brake,      release OnRelease_Brake
//   HUD/Controls/Handbrake   press OnPress_Handbrake,  release OnRelease_Handbrake
//   HUD/Controls/Nitrous     press OnPress_NOS,        release OnRelease_NOS
//   HUD/TopLeft/Pause        click OnPress_Pause
//   HUD/TopLeft/Camera       click OnPress_Camera
//   HUD/TopLeft/Retry        click OnPress_Retry (shown after the first checkpoint)
//   HUD/SkipStart            click OnPress_SkipStartAnimation (levels 3 and up,
//                            while the start show runs: gone once the car rolls,
//                            the countdown starts or the driving buttons show)
//   HUD/NextCar              click OnPress_NextCar (free mode only)
//   HUD/TutorialPanel/Description/Okay   click TutorialListner.OnPress_Okay (the
//                            HUD's own tutorial, used by a level template without
//                            a "Tutorial" panel; with one, that panel's Okay
//                            buttons, e.g. Level_00/Tutorial/Step_0/Okay, are pressed)
// Read-outs: HUD/Readouts/Time/Value, HUD/Readouts/Lives/Value, HUD/Readouts/Lives/Total,
// HUD/Readouts/Coins/Value, HUD/Readouts/Speed/Value, HUD/Readouts/Nitrous/Fill.
// Banners the trigger handler shows: HUD/Checkpoint (checkPointImage),
// HUD/CoinEffect (CoinEffectImage), HUD/TurnHint (LeftPressTutorial),
// HUD/WrongWay. Loading overlay: HUD/Loading. Cinematic bars: HUD/CinematicBars.
// The vehicle panel (CarsPanel, canvas order 50, over this one at 10) covers
// the HUD while it shows and needs nothing of it; its buttons reload the scene.
// The countdown rig ("CountdownRig/Countdown") is handed to the controller as its
// countdown display when the scene file names none.
//
// Not for: what a life loss, a retry or the finish does (the gameplay
// controller decides); the car's physics (the vehicle package).
#pragma once

#include <string>

#include "core/ScreenBase.hpp"
#include "gameplay/KeyboardControls.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Routine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace sr {
class ChaseCamera;
class CarController;
} // namespace sr
class VehicleTriggerHandler;
class TutorialListner;

class HUDListner : public ScreenBase {
    SR_CLASS(HUDListner, ScreenBase)
public:
    // --- The shared driving inputs (outlive the scene; hiding the HUD zeroes them) ---
    static inline float gasInput = 0.f;       // 1 gas or nitrous held; 0.4 while the start show rolls the car
    static inline float brakeInput = 0.f;     // 1 held
    static inline float handbrakeInput = 0.f; // 10 held
    static inline float steerInput = 0.f;     // -1 left .. 1 right, with the release pulse
    static inline float nosInput = 0.f;       // 1 while the boost is on
    static inline float Tempporay_gasInput = 0.f;
    static inline bool skipped = false;       // the start show was skipped
    static inline float nosValue = 100.f;     // the spawned car's nitrous amount, 0..100

    // --- Editor references (paths inside the HUD prefab) ---
    sr::Handle<sr::Component> debugger; // the tuning component on this object, when there is one
    sr::Handle<sr::Button> pauseBtn;
    sr::Handle<sr::Button> skipStartCinematicBtn;
    sr::Handle<sr::GameObject> carControlsPanel;
    sr::Handle<sr::GameObject> cinematicEffect;
    sr::Handle<sr::GameObject> checkPointImage;
    sr::Handle<sr::GameObject> CoinEffectImage;
    sr::Handle<sr::GameObject> wrong_way;
    sr::Handle<sr::ChaseCamera> chaseCamera; // empty: the scene's chase camera
    sr::Handle<sr::GameObject> LeftPressTutorial;
    sr::Handle<sr::GameObject> NextCarButton;
    sr::Handle<sr::GameObject> RetryBtn;
    sr::Handle<sr::Text> scoreTxt;
    sr::Handle<sr::GameObject> Loading;
    sr::Handle<sr::Text> speedVal;
    sr::Handle<sr::Text> timeTxt;
    sr::Handle<sr::Text> livesTxt;
    sr::Handle<sr::Text> totalLivesTxt;
    sr::Handle<sr::Image> nosImg;
    sr::Handle<sr::GameObject> tutorialPanel;
    sr::Handle<sr::Button> LeftBtn;
    sr::Handle<sr::Button> RightBtn;

    // --- State ---
    bool gasPressed = false;
    bool nosPressed = false;
    int time = 0;       // remaining seconds of the level countdown
    bool canShowBannerAd = false;
    float timer = 0.f;
    sr::Handle<VehicleTriggerHandler> vth; // the spawned vehicle's trigger handler, 3 s after creation
    float PressedTime = 0.f;
    float GetTime = 0.f;
    float starttime = 0.f; // game time a steering button went down

    // --- Driving buttons ---
    void OnPress_Gas();
    void OnRelease_Gas();
    void OnPress_Brake();
    void OnRelease_Brake();
    void OnPress_Handbrake();
    void OnRelease_Handbrake();
    void OnPress_LeftSteer();
    void OnPress_RightSteer();
    void OnRelease_SteerL();
    void OnRelease_SteerR();
    void steerInputDelay();
    void OnPress_NOS();
    void OnRelease_NOS();

    // --- Other buttons ---
    void OnPress_Pause();
    void OnPress_Camera();
    void OnPress_Retry();
    void OnPress_SkipStartAnimation();
    void OnPress_NextCar() {}
    void CP();

    // --- Called by the gameplay scene ---
    void SetStatus_SkipAnimationButton(bool _val);
    void Set_CarControls(bool _val);
    void SetTime(int _val);
    float Get_Time() const { return float(time); }
    void SetLives(int _val);
    void SetTotalLives(int _val);
    void StartTimer_Status(bool _val);
    // Shows the tutorial panel: the level template's own one when it has a
    // "Tutorial" panel, else the HUD's (the countdown calls it at GO).
    void ShowTutorial();
    void ShowBanner() {}
    void KeyboardControls();
    void Temp();
    void UpdateTxts();
    bool timerRunning() const { return timerRunning_; }

    // "mm:ss" of a number of seconds (125 gives "02:05").
    static std::string FormatTime(int seconds);
    // Copies the static inputs into the vehicle package's shared input block.
    static void PushInputs();
    // The same, only when the statics changed since the HUD last wrote them.
    static void PushChangedInputs();

    static void Describe(sr::ClassBuilder<HUDListner>& c);
    void Reflect(sr::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    sr::Routine CR_TimeHandling();
    sr::Routine CR_PauseSequence();
    void ReleaseSteer(float sign);
    int steerSide_ = 0; // the side of the steering press in force: -1 left, 1 right, 0 none
    void SetVehicleDrag(float drag);
    sr::ChaseCamera* ChaseCam();
    void ShowChaseCamera(bool shown);
    // The tutorial panel of the level's template, when it has one.
    TutorialListner* LevelTutorial() const;
    float GaugeFill() const;
    float VehicleSpeed() const;

    bool timerRunning_ = false;
    bool pauseRunning_ = false;
    bool controlsGiven_ = false; // the start show handed the driving buttons over
    ::KeyboardControls keys_;
};
