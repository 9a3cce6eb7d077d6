/*
 * Follows the drive in progress: records it, moves the ghost beside it, saves it when the
 * application pauses and picks it up again from such a snapshot. A fresh drive starts in
 * FixedUpdate once the HUD's timer runs; a snapshot taken up in Awake goes instead through
 * BeginResume, the countdown and FinishResume, led by Update. started_, finished_ and resume_
 * decide which path is open, and driving() gates both recording and saving. After the finish,
 * Update waits for the stars on the results screen before it offers the drive to the ghost keeper.
 */
#include "gameplay/DriveRecorder.hpp"

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "core/VehicleTrial.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/LevelsManager.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/StartShow.hpp"
#include "results/LevelCompleteListner.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

SR_DEFINE_CLASS(DriveRecorder)

namespace {

constexpr int kStepsPerSample = 5; // 0.1 s of 0.02 s fixed steps
constexpr size_t kReservedSteps = 3 * 60 * 50; // three minutes of fixed steps, more than a level takes
constexpr int64_t kResultsSearchFrames = 60;

void Walk(sr::GameObject& o, const std::function<void(sr::GameObject&)>& visit) {
    visit(o);
    for (int i = 0; i < o.transform().childCount(); ++i) Walk(o.transform().GetChild(i)->gameObject(), visit);
}

int Coins() { return Toolbox::DB() ? Toolbox::DB()->Prefs().goldCoins : 0; }

} // namespace

void DriveRecorder::Awake() {
    current = this;
    // Room for the drive and what keeping its ghost needs, made while the level loads.
    record_.Reserve(kReservedSteps, kStepsPerSample);
    if (DB* db = Toolbox::DB()) {
        ghostKeeper_.Prepare(db->Prefs().lastSelectedGameMode, db->Prefs().Get_LastSelectedLevelOfCurrentGameMode(),
                             record_.SerializedCapacity());
    }
    if (pending) {
        resume_ = std::move(pending);
        pending.reset();
        // The level loaded must be the snapshot's (a command line may have
        // chosen another one since).
        const Prefs_Data* p = Toolbox::DB() ? &Toolbox::DB()->Prefs() : nullptr;
        // The snapshot's position and its coin and checkpoint indices mean something only on the
        // course they were taken from.
        if (!p || p->lastSelectedGameMode != resume_->mode || p->Get_LastSelectedLevelOfCurrentGameMode() != resume_->level) {
            sr::Log::Warning("Continue drive: another level was loaded; the drive starts afresh");
            resume_.reset();
        }
    }
}

// Also checks the controller's own complete and fail flags, so recording stops in the very step
// they are set, before Update has set finished_.
bool DriveRecorder::driving() const {
    const GameplayController* gc = Toolbox::GameplayController();
    return started_ && !finished_ && gc && gc->SpawnedVehicle() && !gc->LevelComplete() && !gc->LevelFail();
}

// Lists coins and checkpoints depth first, parents before children. Snapshots name these objects
// by their place in the lists, so the order must be the same at each load, and changing the walk
// or the tags makes stored indices point elsewhere. Without a level yet, courseFound_ stays false
// and Update tries again.
void DriveRecorder::FindCourseObjects() {
    LevelsManager* lm = LevelsManager::instance.Get();
    if (!lm || lm->transform().childCount() == 0) return;
    Walk(lm->transform().GetChild(0)->gameObject(), [this](sr::GameObject& o) {
        if (o.CompareTag("Coin") || o.CompareTag("GameCoins")) coins_.emplace_back(&o);
        else if (o.CompareTag("Checkpoint") || o.CompareTag("CarStop")) checkpoints_.emplace_back(&o);
    });
    courseFound_ = true;
}

int DriveRecorder::CheckpointIndex() const {
    const GameplayController* gc = Toolbox::GameplayController();
    const sr::GameObject* at = gc ? gc->Checkpoint().Get() : nullptr;
    for (size_t i = 0; at && i < checkpoints_.size(); ++i) {
        if (checkpoints_[i].Is(at)) return int(i);
    }
    return -1;
}

DriveRecord::State DriveRecorder::CurrentState() const {
    DriveRecord::State s;
    const HUDListner* hud = Toolbox::HUDListner();
    const GameplayController* gc = Toolbox::GameplayController();
    s.clock = hud ? hud->time : 0;
    s.lives = gc ? gc->Lives() : 0;
    s.checkpoint = CheckpointIndex();
    // Coins() is the whole purse, so the drive's share is the difference from its start.
    s.coins = Coins() - coinsAtStart_;
    return s;
}

DriveSnapshot DriveRecorder::Snapshot() const {
    DriveSnapshot s;
    s.savedAt = sr::Application::Now();
    if (DB* db = Toolbox::DB()) {
        const Prefs_Data& p = db->Prefs();
        s.mode = p.lastSelectedGameMode;
        s.level = p.Get_LastSelectedLevelOfCurrentGameMode();
        s.vehicle = p.lastSelectedVehicle;
    }
    for (size_t i = 0; i < VehicleTrial::kSources.size(); ++i) {
        if (VehicleTrial::InForce(VehicleTrial::kSources[i])) {
            s.trials.emplace_back(int(i), VehicleTrial::TriedVehicle(VehicleTrial::kSources[i]));
        }
    }
    const DriveRecord::State state = CurrentState();
    s.clock = state.clock;
    s.lives = state.lives;
    s.checkpoint = state.checkpoint;
    s.coinsPicked = state.coins;
    s.driveSeconds = driveSeconds_;
    // The list keeps its length when a coin is destroyed; its handle just turns empty, and that
    // index is what BeginResume removes again.
    for (size_t i = 0; i < coins_.size(); ++i) {
        if (!coins_[i]) s.coinsGone.push_back(int(i));
    }
    const GameplayController* gc = Toolbox::GameplayController();
    if (const sr::Rigidbody* body = gc ? gc->SpawnedBody() : nullptr) {
        s.position = body->position();
        s.rotation = body->rotation();
        s.velocity = body->velocity();
        s.angularVelocity = body->angularVelocity();
    }
    if (const sr::ChaseCamera* chase = gc ? gc->cameraController.Get() : nullptr; chase && !chase->cinematic()) {
        s.cameraMode = int(chase->cameraMode);
    }
    return s;
}

void DriveRecorder::FixedUpdate() {
    // Runs once, for a fresh drive only. While a snapshot waits, resume_ blocks it, and afterwards
    // FinishResume has set started_ itself, so a continued drive gets no ghost car.
    if (!started_ && !resume_) {
        const HUDListner* hud = Toolbox::HUDListner();
        if (!hud || !hud->timerRunning()) return;
        started_ = true;
        coinsAtStart_ = Coins();
        record_.Reserve(kReservedSteps, kStepsPerSample);
        if (DB* db = Toolbox::DB()) {
            mode_ = db->Prefs().lastSelectedGameMode;
            level_ = db->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
        }
        if (!ghostKeeper_.PreparedFor(mode_, level_)) ghostKeeper_.Prepare(mode_, level_, record_.SerializedCapacity());
        if (GhostFile::Enabled()) {
            if (std::optional<GhostFile> best = ghostKeeper_.LoadStored()) ghost_ = DriveGhost::Spawn(best->record);
        }
    }
    if (!driving()) return;
    record_.AddInput(sr::CarController::sharedInput);
    driveSeconds_ += sr::Time::fixedDeltaTime();
    // The ghost stands where its car stood at this moment of its drive.
    if (DriveGhost* g = ghost_.Get()) g->ShowAt(driveSeconds_ - sr::Time::fixedDeltaTime());
    // The first driven step takes a sample at once, so sample 0 is time 0; the next come at steps
    // 6, 11 and so on, 0.1 s apart. ShowAt gets the time before this step's increment for the same
    // reason: step 1 shows time 0, step 6 time 0.1.
    if (++stepsSinceSample_ < kStepsPerSample && record_.sampleCount() > 0) return;
    stepsSinceSample_ = 0;
    const GameplayController* gc = Toolbox::GameplayController();
    const sr::Rigidbody* body = gc->SpawnedBody();
    const sr::CarController* car = gc->SpawnedCar();
    if (!body) return;
    record_.AddSample({body->position(), body->rotation(), car ? car->speed : 0.f}, CurrentState());
}

void DriveRecorder::Update() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    if (!courseFound_ && gc->SpawnedVehicle()) FindCourseObjects();
    if (resume_) {
        HUDListner* hud = Toolbox::HUDListner();
        if (!resumeBegun_) {
            if (courseFound_ && hud) BeginResume();
            return;
        }
        // The countdown hides the driving buttons and gives them back at GO.
        sr::GameObject* controls = hud ? hud->carControlsPanel.Get() : nullptr;
        const bool shown = controls && controls->activeInHierarchy();
        // The controls may still be showing when the countdown begins, and that must not be taken
        // for GO. So they have to be seen hidden first, and only their return, in a later frame,
        // ends the wait. With countdownTimer off, both conditions hold at once and the drive goes
        // on one frame later.
        if (!controlsHidden_) controlsHidden_ = !shown || !gc->countdownTimer;
        else if (shown || !gc->countdownTimer) FinishResume();
        return;
    }
    if (started_ && !finished_ && gc->LevelComplete()) {
        finished_ = true;
        DriveSnapshot::Delete();
    }
    if (finished_ && !ghostKept_) KeepGhostOnceStarsAreKnown();
}

void DriveRecorder::KeepGhostOnceStarsAreKnown() {
    // After a resume record_ holds only the part driven since, while driveSeconds_ covers the
    // whole drive, so the two do not make one ghost.
    if (continued_) {
        ghostKept_ = true;
        return;
    }
    // The results screen is looked up once and then only watched until it has
    // drawn the stars. Until it is there, the scenes are searched only when
    // their roots changed (a screen comes as a new root), and once a second
    // besides, for a screen put anywhere else.
    LevelCompleteListner* screen = resultsScreen_.Get();
    if (!screen || screen->IsDestroying()) {
        screen = nullptr;
        Roots now;
        if (sr::Engine* e = sr::Engine::Current()) {
            const auto& active = e->ActiveScene().roots();
            const auto& persistent = e->PersistentScene().roots();
            now = {active.size(), persistent.size(), active.empty() ? nullptr : active.back().get(),
                   persistent.empty() ? nullptr : persistent.back().get()};
        }
        const int64_t frame = sr::Time::frameCount();
        // A negative searchedFrame_ means no search has run yet, so the first call always looks.
        if (searchedFrame_ < 0 || now != rootsSearched_ || frame - searchedFrame_ >= kResultsSearchFrames) {
            rootsSearched_ = now;
            searchedFrame_ = frame;
            screen = static_cast<LevelCompleteListner*>(GameplayLink::FindComponentByClass("LevelCompleteListner"));
            resultsScreen_.Reset(screen);
        }
    }
    // Until the count is above zero nothing is stored and ghostKept_ stays false, so the next
    // Update asks again.
    if (!screen || screen->star_count <= 0) return;
    ghostKept_ = true;
    if (!ghostKeeper_.PreparedFor(mode_, level_)) ghostKeeper_.Prepare(mode_, level_);
    ghostKeeper_.StoreIfBest(screen->star_count, driveSeconds_, record_);
}

// First half of a resume: sets up the scene as it was saved and starts the countdown. It needs the
// lists from FindCourseObjects and a HUD, which Update checks before the call. resume_ stays
// filled, so a pause during the countdown can store the snapshot again.
void DriveRecorder::BeginResume() {
    resumeBegun_ = true;
    const DriveSnapshot& s = *resume_;
    GameplayController* gc = Toolbox::GameplayController();
    HUDListner* hud = Toolbox::HUDListner();
    // The start show is cut: the drive picks up where it was.
    if (LevelsManager* lm = LevelsManager::instance.Get()) {
        for (StartAnimationVariant* v : lm->gameObject().GetComponentsInChildren<StartAnimationVariant>(true)) {
            sr::Destroy(&v->gameObject());
        }
    }
    HUDListner::skipped = false;
    if (sr::GameObject* vehicle = gc->SpawnedVehicle().Get()) {
        vehicle->transform().SetParent(nullptr);
        if (sr::Rigidbody* body = gc->SpawnedBody()) {
            // Kinematic and without speed, the car holds its place through the countdown;
            // FinishResume gives both back.
            body->SetKinematic(true);
            body->SetVelocity(sr::Vec3(0.f));
            body->SetAngularVelocity(sr::Vec3(0.f));
        }
        vehicle->transform().SetPosition(s.position);
        vehicle->transform().SetRotation(s.rotation);
    }
    gc->Skip_LevelShowCinematic();
    if (sr::ChaseCamera* chase = gc->cameraController.Get()) {
        chase->ChangeCamera(sr::ChaseCamera::CameraMode(s.cameraMode));
    }
    gc->Lives(s.lives);
    hud->SetTime(s.clock);
    // An index outside this course's list is passed over, and the drive goes on without a
    // checkpoint.
    if (s.checkpoint >= 0 && size_t(s.checkpoint) < checkpoints_.size()) {
        if (sr::GameObject* cp = checkpoints_[size_t(s.checkpoint)].Get()) {
            gc->Checkpoint(cp);
            if (auto* box = cp->GetComponent<sr::BoxCollider>()) box->SetEnabled(false);
            if (sr::GameObject* retry = hud->RetryBtn.Get()) retry->SetActive(true);
        }
    }
    // The coins picked up before are paid already: they are not there again.
    for (int i : s.coinsGone) {
        if (i >= 0 && size_t(i) < coins_.size()) {
            if (sr::GameObject* coin = coins_[size_t(i)].Get()) sr::Destroy(coin);
        }
    }
    sr::Log::Info("Continue drive: level " + std::to_string(s.level + 1) + " goes on with " +
                  std::to_string(s.clock) + " s left");
    controlsHidden_ = false;
    gc->LevelStartWithTimer_Handling(); // the 3-2-1
}

void DriveRecorder::FinishResume() {
    // A copy, not a reference as in BeginResume, because resume_ is emptied on the next line while
    // its values are still needed.
    const DriveSnapshot s = *resume_;
    resume_.reset();
    GameplayController* gc = Toolbox::GameplayController();
    if (sr::Rigidbody* body = gc->SpawnedBody()) {
        body->SetKinematic(false);
        if (sr::GameObject* vehicle = gc->SpawnedVehicle().Get()) {
            // Placed a second time, so the drive goes on from the saved pose even if the car was
            // moved during the countdown.
            vehicle->transform().SetPosition(s.position);
            vehicle->transform().SetRotation(s.rotation);
        }
        body->SetVelocity(s.velocity);
        body->SetAngularVelocity(s.angularVelocity);
    }
    // A timer already running has begun to count down, and setting it again would give those
    // moments back.
    if (HUDListner* hud = Toolbox::HUDListner(); hud && !hud->timerRunning()) {
        hud->SetTime(s.clock);
    }
    started_ = true;
    continued_ = true;
    driveSeconds_ = s.driveSeconds;
    // With 140 coins in the purse and 15 picked up before the save, the start counts as 125, so
    // the next single coin makes 16 for the drive.
    coinsAtStart_ = Coins() - s.coinsPicked;
}

// The waiting snapshot is tested first: until FinishResume the car is only staged, so the old
// snapshot is stored again with a new time instead of a fresh one. Outside a drive, before the
// timer starts or after the end, a stored snapshot is deleted.
void DriveRecorder::OnApplicationPause(bool paused) {
    if (!paused) return;
    if (resume_) {
        DriveSnapshot again = *resume_;
        again.savedAt = sr::Application::Now();
        again.Store();
    } else if (driving()) {
        Snapshot().Store();
        sr::Log::Info("Continue drive: the drive is kept for later");
    } else {
        DriveSnapshot::Delete();
    }
}

void DriveRecorder::OnApplicationQuit() {
    OnApplicationPause(true);
    // Tells OnDestroy to leave the snapshot just stored in place.
    quitting_ = true;
}

void DriveRecorder::OnDestroy() {
    // Another recorder may have put itself in `current` since, and must stay there.
    if (current.Is(this)) current.Reset();
    // Leaving the drive (home, retry, the next level) ends it for good.
    if (!quitting_) DriveSnapshot::Delete();
}
