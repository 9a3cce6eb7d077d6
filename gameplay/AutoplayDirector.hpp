// AutoplayDirector: plays levels by itself, as a player would, for the
// `--autoplay` run (the chosen level) and the `--demo` run (the first three
// levels of each mode, one after another). For each level it opens the
// gameplay scene with the vehicle panel due, declines the panel, waits out the
// start animation and the countdown, presses the tutorial's buttons, and gives
// the car to the autopilot, which drives with the same five inputs a player's
// buttons give; with `--driver player` to a PlayerModelDriver
// instead, which presses the keys as a person would (`--reaction S`,
// `--lookahead M`).
// Buttons are pressed as a finger presses them: a tap at the centre of the
// button's screen rect, through the UI's hit test, so a dialog's shade over a
// button takes the tap as it would a player's.
// With `--levels N` the chosen level and the N-1 after it are played in a row,
// each reached by Next on the level complete screen (AutoplayChain).
// One log line per level:
//   "Autoplay | mode 0 level 2 (ZA_VEVIZE_21): finished in 71.3 s, time left 48 s, lives left 2, coins 90"
// At the end a headless run quits; the demo first puts the player's own choice
// of mode, level and vehicle, and the coin balance, back as it found them.
//
// An engine subsystem, so it lives across the scene loads it asks for. Made by
// the gameplay module at boot when the command line asks for it (a run that
// starts in the start-up scene), or by the gameplay scene's AutoplayLaunch.
// Not for the driving itself (sr::Autopilot) or for tools that drive bare
// courses (tools/drive_course).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/AutoplayChain.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {
class Autopilot;
class Component;
class GameObject;
} // namespace sr

class AutoplayDirector : public sr::Subsystem {
public:
    struct Result {
        int mode = 0;
        int level = 0;
        bool built = false;    // the level had a car to drive
        bool finished = false; // reached the finish
        float seconds = 0.f;   // game seconds from the start of the drive
        float timeLeft = 0.f;  // on the countdown at the end
        int livesLeft = 0;
        int coins = 0;         // picked up on the way
    };

    AutoplayDirector();

    void EarlyUpdate() override;

    const std::vector<Result>& results() const { return results_; }
    bool done() const { return phase_ == Phase::Done; }

    // Taps the UI object at `path` as a finger would (down and up at the
    // centre of its screen rect; the hit test decides what it presses). False
    // when the object is not on screen.
    static bool Press(std::string_view path);
    // Puts the autoplay's finger down on (or lifts it from) the UI object at
    // `path`.
    static bool Touch(std::string_view path, bool down);

private:
    // A button pressed every frame: its path, split into names once, and the
    // object last found there.
    struct KeptButton {
        explicit KeptButton(std::string_view path);
        std::string_view path;
        std::vector<std::string_view> names; // root first
        sr::Handle<sr::GameObject> object;
        // Whether `o` is at the path: its name and its parents' up to a root.
        bool At(const sr::GameObject& o) const;
    };
    // GameObject::Find(path) for a button pressed every frame: the object at the
    // path (shown or not) is kept, so the scene is walked again only once it is
    // gone or no longer at that path.
    static sr::GameObject* FindKept(KeptButton& button);
    static bool PressKept(KeptButton& button);
    enum class Phase { Boot, Panel, Starting, Driving, Ending, Done };
    struct Run {
        int mode = 0;
        int level = 0;
    };

    void BeginRun();
    void OpenGameplay();
    void StepPanel();
    void BeginLevel();
    void StepLevel();
    void PrepareAutopilot(sr::GameObject& vehicle);
    void StartAutopilot();
    void StopDrivers();
    static bool PlayerDriven();
    static float OptionNumber(const char* name, float fallback);
    void EndDrive(bool built, bool finished);
    void NextRun();
    // `--levels N`: Next on the level complete screen leads to the next run.
    void StepChain();
    double Now() const;
    bool FrontDoorWanted() const;

    std::vector<Run> runs_;
    size_t current_ = 0;
    bool demo_ = false;
    std::vector<Result> results_;
    Phase phase_ = Phase::Boot;
    int sceneStamp_ = -1;      // the scene load this phase belongs to
    bool panelPressed_ = false;
    bool startupStopped_ = false;
    bool frontDoor_ = false;   // levels open through the menus (MenuWalk)
    double phaseStart_ = 0.0;  // game time the phase began
    double driveStart_ = 0.0;
    int coinsAtStart_ = 0;
    int pressCooldown_ = 0;    // frames before the next tutorial press
    int tapFrames_ = 0;        // frames the left button is still held
    sr::Handle<sr::Autopilot> autopilot_;
    sr::Handle<sr::Autopilot> readyPilot_; // made while the car waits, switched on when the drive starts
    KeptButton tutorialOkay_, backOnTheRoad_;
    AutoplayChain chain_;
    sr::Handle<sr::Component> player_; // the player-model driver, with `--driver player`
    // The player's own choice and coins, put back after the demo.
    bool savedChoice_ = false;
    int savedMode_ = 0, savedLevel1_ = 0, savedLevel2_ = 0, savedLevel3_ = 0, savedVehicle_ = 0, savedCoins_ = 0;
    // The demo's result screens unlock levels and store stars: the player's own
    // progress goes back too.
    std::vector<bool> savedUnlocked_[3];
    std::vector<int32_t> savedStars_[3];
};
