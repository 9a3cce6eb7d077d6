// MenuWalk: the autoplay's way in through the front door. From the start-up
// scene (or the menu, or back from a drive) it answers the consent form and the
// privacy dialog, closes the app-open ad, then walks the menus by tapping their
// buttons where a finger would: Start, the mode's button, Next in the garage
// until the chosen vehicle stands there (buying it or trying it by video when
// it is not owned), an environment, the country panel's Next and the chosen
// level's tile (watching unlock videos first while it is locked). The last tap
// loads the gameplay scene, where the AutoplayDirector drives. One line names
// the path taken:
//   "Autoplay | front door: consent, privacy, app-open ad, main menu, mode selection
//    (MEGA RAMP), garage (vehicle 0), environment 0, country, level selection (level 1)"
// The menus offer the mega-ramp and sci-fi modes only: a walk to another mode
// passes the start-up dialogs and then opens the level from the main menu, or,
// started anywhere else, is refused (Begin returns false) and the caller opens
// the level directly. A locked level is opened by videos; without any, the walk
// plays the last open level.
// An engine subsystem, so it lives across the scene loads it causes; it runs
// before the SDK overlays and the UI read the input, so its taps land in the
// same frame.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Math.hpp"

class MenuWalk : public sr::Subsystem {
public:
    // Pause between two taps, in game seconds: a person's pace, and what a
    // window shows.
    static constexpr double kTapPause = 0.4;
    // Unlock videos asked for before the walk gives up on a locked level.
    static constexpr int kVideoTries = 30;

    int Order() const override { return -200000; } // before the SDK overlays read the input
    bool RunsWhileSuspended() const override { return true; } // the ad overlays have their buttons
    void EarlyUpdate() override;

    // Starts a walk to `level` of `mode` with `vehicle` (-1: the one the menus
    // show); false when the menus cannot reach that mode.
    static bool Begin(int mode, int level, int vehicle);
    // A walk is on its way (the start-up scene's own steps must then run).
    static bool Walking();
    const std::string& path() const { return pathText_; }

private:
    enum class Step { Idle, Startup, Menu, Done };
    bool Tap(const std::string& path);
    void TapPoint(sr::Vec2 point);
    void Note(const std::string& what);
    void StepStartup();
    void StepMenu();
    void StepGarage();
    void StepLevels();

    Step step_ = Step::Idle;
    int mode_ = 1, level_ = 0, vehicle_ = -1, environment_ = 0;
    double clock_ = 0.0; // the loop's own seconds since the walk began, ads and pauses included
    double nextTap_ = 0.0;
    std::vector<std::string> taken_;
    std::string pathText_;
    bool leftDrive_ = false;
    bool direct_ = false;  // no menu button for the mode: open the level from the main menu
    int videoTries_ = 0;
    int lastOpen_ = -1;
};
