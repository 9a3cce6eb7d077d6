// The replay of the drive just finished, from the level complete screen's
// "Watch replay": the screen steps aside and the player's own car drives its
// record again (held kinematic, placed pose by pose), filmed by the chase
// camera with a cinematic shot now and then; at normal speed or double
// ("x2"), skippable, and the level complete screen comes back at its end.
//   WatchReplayButton  the button's component on the level complete screen
//   DriveReplay        the replay's overlay ("UI/Replay"), which runs it
// The car's trigger zones are switched off for the replay: nothing it passes
// pays or happens again.
#pragma once

#include <vector>

#include "core/ScreenBase.hpp"
#include "gameplay/DriveRecord.hpp"
#include "platform/engine/Handle.hpp"

class WatchReplayButton : public sr::Component {
    SR_CLASS(WatchReplayButton, sr::Component)
public:
    void OnPress_WatchReplay();
    static void Describe(sr::ClassBuilder<WatchReplayButton>& c);
};

class DriveReplay : public ScreenBase {
    SR_CLASS(DriveReplay, ScreenBase)
public:
    static constexpr const char* kResource = "UI/Replay";
    static constexpr float kCinematicEvery = 12.f; // replay seconds between cinematic shots
    static constexpr float kCinematicFor = 3.f;

    // Starts the replay over `screen` (hidden until it ends); false when there
    // is no record to play.
    static bool Play(sr::GameObject& screen);

    float time() const { return time_; }
    float speed() const { return speed_; }
    void OnPress_Skip();
    void OnPress_Speed();

    void Update() override;
    static void Describe(sr::ClassBuilder<DriveReplay>& c);

private:
    void End();
    std::vector<DriveRecord::Pose> poses_;
    sr::Handle<sr::GameObject> screen_;
    float time_ = 0.f;
    float speed_ = 1.f;
    float nextCinematic_ = kCinematicEvery;
    bool ended_ = false;
};
