// Monkey: plays the game at random for `--monkey SEED` (headless) and checks,
// every frame, that it holds together. Every 0.1-1 s of the loop's clock it
// does one thing a restless player or phone does: taps a random button that a
// finger can reach (through the UI's hit test), presses a random key, pauses or
// resumes the app, loses or regains focus, or goes on or off line; it also sets
// the local ad network's fill and failure rates at random and closes or taps a
// full-screen ad at random.
// What it checks:
//  - coins are never negative;
//  - every completed rewarded video pays exactly one reward, and no reward is
//    paid without one;
//  - no screen is in the game manager's list of active screens twice;
//  - the game always has a way forward: a reachable, interactable button or a
//    full-screen ad that will close, at least every kNoWayForwardSeconds.
// A broken rule logs one line "Monkey | seed S at T s: <what>" and ends the run;
// Game::Run then exits with kExitViolation. An exception out of a frame counts
// as a broken rule too (Game::Run catches it in a monkey run).
// It never says Yes to the quit dialog (no tap on Yes, no key while it is up):
// the run would end.
// An engine subsystem, made by Game::Boot when the option is given.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"

namespace sr {
class Selectable;
}

class Monkey : public sr::Subsystem {
public:
    static constexpr double kNoWayForwardSeconds = 30.0;
    static constexpr double kMinGap = 0.1, kMaxGap = 1.0;
    // How long a completed rewarded video may wait for its reward (it is
    // delivered on a later frame of the loop).
    static constexpr double kRewardGrace = 2.0;
    static constexpr int kExitViolation = 4;

    Monkey();

    int Order() const override { return 50; } // taps before the UI's pointer pass
    bool RunsWhileSuspended() const override { return true; } // works the ads' overlay
    void EarlyUpdate() override;

    uint64_t seed() const { return seed_; }
    long actions() const { return actions_; }
    bool broken() const { return !violation_.empty(); }
    const std::string& violation() const { return violation_; }
    // Records a broken rule (once) and asks the run to end.
    void Violation(const std::string& what);
    // The run's last line: seed, time, actions and the verdict.
    void LogSummary() const;

    // The buttons a finger could press now: shown, interactable and topmost at
    // their centre. Lays the UI out first.
    static std::vector<sr::Selectable*> Reachable();

private:
    void Act();
    void TapButton();
    void PressKey();
    void ChangeApp();
    void ShakeAds();
    void WorkTheAd();
    void Check();
    void CheckRewards(double now);
    void CheckWayForward(double now);
    double Uniform(double lo, double hi);
    size_t Pick(size_t n);

    uint64_t seed_ = 0;
    std::mt19937_64 rng_;
    long actions_ = 0;
    std::string violation_;
    double nextAction_ = 0.0;
    double nextReachCheck_ = 0.0;
    double lastWayForward_ = 0.0;
    sr::KeyCode heldKey_ = sr::KeyCode::None;
    bool paused_ = false;
    bool unfocused_ = false;
    bool online_ = true;
    int rewardsPaid_ = 0;
    double unpaidSince_ = -1.0;
};
