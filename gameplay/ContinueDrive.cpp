/*
 * Offers an interrupted drive once per run and, if accepted, sets up the game's selection so that
 * the level loads as it was. OnSceneLoaded decides when to offer, Offer opens the dialog, and
 * Continue writes mode, level, trials and vehicle before it loads the scene. The snapshot travels
 * to the new scene in DriveRecorder::pending, which AttachRecorder's component serves.
 */
#include "gameplay/ContinueDrive.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "core/VehicleTrial.hpp"
#include "gameplay/DriveRecorder.hpp"
#include "gameplay/GameplayController.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/ui/UiSystem.hpp"

SR_DEFINE_CLASS(ContinueDriveListner)

namespace {
constexpr int kAutoplayFinger = 81;
// Frames the autoplay tries to tap a dialog that is not on screen.
constexpr int kAutoplayPatience = 120;
// Shared by the static AutoplayTaps and by OnSceneLoaded, which zeroes it just before the offer.
int autoplayTries = 0;
} // namespace

void ContinueDriveListner::Describe(sr::ClassBuilder<ContinueDriveListner>& c) {
    c.Op("OnPress_Continue", &ContinueDriveListner::OnPress_Continue);
    c.Op("OnPress_NoThanks", &ContinueDriveListner::OnPress_NoThanks);
}

bool ContinueDriveListner::Offer() {
    // A dialog that is already up is not opened twice.
    if (sr::GameObject::Find("ContinueDrive")) return false;
    if (!DriveSnapshot::LoadFresh()) return false;
    sr::Log::Info("Continue drive: an interrupted drive is offered");
    return sr::Instantiate(kResource) != nullptr;
}

void ContinueDriveListner::Continue(const DriveSnapshot& s) {
    DB* db = Toolbox::DB();
    GameManager* gm = Toolbox::GameManager();
    if (!db || !gm) return;
    Prefs_Data& p = db->Prefs();
    p.lastSelectedGameMode = s.mode;
    switch (s.mode) {
    case 0: p.lastSelectedLevel_Mode1 = s.level; break;
    case 1: p.lastSelectedLevel_Mode2 = s.level; break;
    // Any mode other than 0 and 1 is stored in the third mode's slot.
    default: p.lastSelectedLevel_Mode3 = s.level; break;
    }
    Constantss::ModeNo = s.mode;
    // A vehicle lent for the drive was given back at start-up: lent again, with
    // the one selected now (the one before the trial) to go back to.
    for (const auto& [source, lent] : s.trials) {
        // The source number comes from the snapshot, so one outside kSources is skipped instead of
        // indexing past the table.
        if (source >= 0 && size_t(source) < VehicleTrial::kSources.size()) {
            VehicleTrial::Start(p, VehicleTrial::kSources[size_t(source)], lent);
        }
    }
    // Has to follow the trials, which must still see the earlier selection.
    p.lastSelectedVehicle = s.vehicle;
    Constants::isCarPanelActive = false;
    // Set before the load is asked for, so it is in place when the new scene starts.
    DriveRecorder::pending = s;
    gm->CR_LoadScene1(p.Get_LastSelectedGameModeSceneIndex(), true, 0.f);
}

void ContinueDriveListner::OnPress_Continue() {
    PlayClick();
    Analytics::LogEvent("ContinueDrive");
    // Read again at the press: if the snapshot is gone or too old by now, the dialog just closes.
    if (std::optional<DriveSnapshot> s = DriveSnapshot::LoadFresh()) Continue(*s);
    CloseScreen();
}

void ContinueDriveListner::OnPress_NoThanks() {
    PlayClick();
    DriveSnapshot::Delete();
    sr::Log::Info("Continue drive: declined; the drive is deleted");
    CloseScreen();
}

bool ContinueDriveListner::AutoplayTaps() {
    if (DriveRecorder::pending) return false;
    sr::GameObject* button = sr::GameObject::Find(kContinuePath);
    // Counts calls, not successful taps: the first 120 return true and later ones false, so a
    // dialog that never answers cannot hold up the run.
    if (!button || ++autoplayTries > kAutoplayPatience) return false;
    if (sr::UiSystem::Tap(*button, kAutoplayFinger)) sr::Log::Info("Autoplay | continues the interrupted drive");
    return true;
}

void ContinueDriveOffer::AttachRecorder() {
    GameplayController* gc = Toolbox::GameplayController();
    if (gc && !gc->gameObject().GetComponent<DriveRecorder>()) gc->gameObject().AddComponent<DriveRecorder>();
}

void ContinueDriveOffer::OnSceneLoaded() {
    // Comes before the early returns because every gameplay scene needs a recorder, long after the
    // offer was made.
    AttachRecorder();
    if (offered_) return;
    const bool autoplay = sr::LaunchOptions::Has("autoplay");
    if (!autoplay && sr::Engine::Get().ActiveScene().buildIndex != Constants::sceneIndex_Menu) return;
    // Set even if Offer finds nothing, so later visits to the menu do not ask again.
    offered_ = true;
    autoplayTries = 0;
    ContinueDriveListner::Offer();
}
