// Continue drive: the offer, at the next start, of a drive the game lost in the
// background (DriveSnapshot).
//   ContinueDriveOffer   an engine subsystem: when the menu scene loads for the
//                        first time in a run (or, in an `--autoplay` run, at the
//                        first scene), and a snapshot younger than a day exists,
//                        it opens "UI/ContinueDrive" over whatever is there
//   ContinueDriveListner the dialog: "Continue drive" loads the level as it was
//                        (mode, level, vehicle and any vehicle trial), and the
//                        gameplay scene's DriveRecorder picks the drive up;
//                        "No thanks" deletes the snapshot
// The autoplay presses Continue (AutoplayTaps) as a finger would.
#pragma once

#include "core/ScreenBase.hpp"
#include "gameplay/DriveSnapshot.hpp"
#include "platform/engine/Engine.hpp"

class ContinueDriveListner : public ScreenBase {
    SR_CLASS(ContinueDriveListner, ScreenBase)
public:
    static constexpr const char* kResource = "UI/ContinueDrive";
    static constexpr const char* kContinuePath = "ContinueDrive/Panel/Continue";
    static constexpr const char* kDeclinePath = "ContinueDrive/Panel/NoThanks";

    void OnPress_Continue();
    void OnPress_NoThanks();

    // Opens the dialog when a snapshot worth offering is stored; true when it did.
    static bool Offer();
    // Loads the snapshot's level to go on with it.
    static void Continue(const DriveSnapshot& snapshot);
    // An autoplay run taps Continue while the dialog is up: true while the
    // dialog is there (tapped or not yet tappable).
    static bool AutoplayTaps();

    static void Describe(sr::ClassBuilder<ContinueDriveListner>& c);
};

class ContinueDriveOffer : public sr::Subsystem {
public:
    void OnSceneLoaded() override;
    // Puts the recorder on each gameplay scene's controller.
    static void AttachRecorder();

private:
    bool offered_ = false;
};
