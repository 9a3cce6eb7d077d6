// DriveRecorder: keeps the record of the drive in progress and makes the drive
// survive the game going to the background. The gameplay controller adds one
// to its own object when the gameplay scene starts.
//   record    from the moment the car is the player's (the level's clock runs)
//             to the finish: the five inputs every fixed step, and every 0.1 s
//             the pose, speed, clock, lives, checkpoint and coins (DriveRecord)
//   pause     while the drive is on, the application pause writes a
//             DriveSnapshot beside the progress record (one Save commits both);
//             a pause while no drive is on (the finish, a fail screen) deletes
//             any snapshot instead. A quit in the middle of a drive keeps one too.
//   finish    the snapshot is deleted; so is it when the player leaves the
//             drive (the scene goes). Once the level complete screen has
//             counted the stars, the drive is kept as the level's ghost when it
//             is the best yet (a continued drive, recorded from half way, is not).
//   ghost     a drive from the start brings the level's ghost (DriveGhost.hpp)
//             along, unless ghosts are off.
//   continue  when ContinueDrive has a snapshot pending for this scene, the
//             start show is cut, the level's clock, lives, checkpoint and
//             camera view are put back, the coins picked up before are taken
//             off the course, and the car waits where it was through a 3-2-1
//             countdown; at GO it moves on with its old velocity.
//
// The level's coins and checkpoints are told apart by their order in the level
// template (depth first), which the course builder makes the same every time.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "gameplay/DriveGhost.hpp"
#include "gameplay/DriveRecord.hpp"
#include "gameplay/DriveSnapshot.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"

class LevelCompleteListner;

class DriveRecorder : public sr::Component {
    SR_CLASS(DriveRecorder, sr::Component)
public:
    // The recorder of the gameplay scene now loaded, if any.
    static inline sr::Handle<DriveRecorder> current;
    // A snapshot to continue in the next gameplay scene (ContinueDrive sets it).
    static inline std::optional<DriveSnapshot> pending;

    const DriveRecord& record() const { return record_; }
    // Whether a drive is on: the car is the player's and the level not over.
    bool driving() const;
    // This drive was continued from a snapshot (and the car is going again).
    bool continued() const { return continued_; }
    bool resuming() const { return resume_.has_value(); }
    // Seconds of the drive recorded so far (of the whole drive when continued).
    float driveSeconds() const { return driveSeconds_; }
    DriveGhost* ghost() const { return ghost_.Get(); }
    // The drive as a snapshot now.
    DriveSnapshot Snapshot() const;
    // The level's coin objects and checkpoints, in template order.
    const std::vector<sr::Handle<sr::GameObject>>& coins() const { return coins_; }
    const std::vector<sr::Handle<sr::GameObject>>& checkpoints() const { return checkpoints_; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void FindCourseObjects();
    void BeginResume();
    void FinishResume();
    DriveRecord::State CurrentState() const;
    int CheckpointIndex() const;
    void KeepGhostOnceStarsAreKnown();

    DriveRecord record_;
    std::vector<sr::Handle<sr::GameObject>> coins_;
    std::vector<sr::Handle<sr::GameObject>> checkpoints_;
    bool courseFound_ = false;
    bool started_ = false;  // the record runs
    bool finished_ = false; // the finish was reached
    bool quitting_ = false;
    bool continued_ = false;
    int stepsSinceSample_ = 0;
    float driveSeconds_ = 0.f;
    int coinsAtStart_ = 0;
    std::optional<DriveSnapshot> resume_; // the snapshot being continued
    bool resumeBegun_ = false;
    bool controlsHidden_ = false;
    sr::Handle<DriveGhost> ghost_;
    sr::Handle<LevelCompleteListner> resultsScreen_; // found once the finish is reached
    // The scenes' roots when the results screen was last looked for: a screen
    // arrives as a new root, so an unchanged set has nothing new to find.
    struct Roots {
        size_t active = 0, persistent = 0;
        const sr::GameObject* activeLast = nullptr;
        const sr::GameObject* persistentLast = nullptr;
        bool operator==(const Roots&) const = default;
    };
    Roots rootsSearched_;
    int64_t searchedFrame_ = -1;
    bool ghostKept_ = false;
    GhostKeeper ghostKeeper_;
    int mode_ = 0, level_ = 0;
};
