#include "gameplay/AutoplayDirector.hpp"

#include <cmath>
#include <cstdio>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayLaunch.hpp"
#include "gameplay/ContinueDrive.hpp"
#include "gameplay/DriveRecorder.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/LevelsManager.hpp"
#include "gameplay/PlayerModelDriver.hpp"
#include "menus/MenuWalk.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/UiSystem.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/DrivingLine.hpp"

namespace {

constexpr int kGameplayScene = 2;
constexpr const char* kNoThanksButton = "CarsPanel/Panel/NoThanks";
constexpr const char* kTutorialOkay = "HUD/TutorialPanel/Description/Okay";
constexpr const char* kLeftButton = "HUD/Controls/Left";
constexpr const char* kBackOnTheRoadButton = "HUD/BackOnTheRoad/Button";
// A level whose car does not get the controls in this long is driven anyway
// (a scene without the countdown rig), and one without a car at all is skipped.
constexpr double kStartPatience = 30.0;
constexpr double kNoCarPatience = 10.0;
// How long a drive may run past its countdown before it counts as failed.
constexpr double kOvertime = 15.0;
constexpr double kNoRecordTimeLimit = 240.0;
// The finish sequence runs to the level complete screen (6 s) before the next
// level; a failure shows its screen for a moment.
constexpr double kAfterFinish = 7.0;
constexpr double kAfterFailure = 2.0;
// How long a chained run waits for the level complete screen's Next.
constexpr double kNoNextPatience = 30.0;
constexpr int kPressCooldownFrames = 10;
// A tap on a driving button lasts a few frames, as a finger's does.
constexpr int kTapFrames = 6;
// The autoplay's own finger (the mouse is -1, real fingers count from 0).
constexpr int kFinger = 80;

const char* ModeName(int mode) {
    return mode == 0 ? Constants::gameModeName_Mode1 : mode == 1 ? Constants::gameModeName_Mode2 : Constants::gameModeName_Mode3;
}

sr::GameObject* LevelRoot() {
    LevelsManager* lm = LevelsManager::instance.Get();
    if (!lm || lm->transform().childCount() == 0) return nullptr;
    return &lm->transform().GetChild(0)->gameObject();
}

} // namespace

AutoplayDirector::AutoplayDirector() : tutorialOkay_(kTutorialOkay), backOnTheRoad_(kBackOnTheRoadButton) {
    demo_ = sr::LaunchOptions::Has("demo");
    if (demo_) {
        for (int mode = 0; mode < 3; ++mode) {
            for (int level = 0; level < 3; ++level) runs_.push_back({mode, level});
        }
    } else {
        // The command line's (or the stored) choice, then the levels Next leads to.
        runs_.assign(size_t(AutoplayChain::LevelsToPlay()), Run{-1, -1});
    }
    results_.reserve(runs_.size());
    sr::Log::Info(demo_ ? "Autoplay | demo of nine levels"
                        : runs_.size() == 1 ? "Autoplay | playing the chosen level"
                                            : "Autoplay | playing " + std::to_string(runs_.size()) + " levels in a row");
}

bool AutoplayDirector::FrontDoorWanted() const {
    // The autoplay always comes in through the menus; the demo when asked.
    return !demo_ || sr::LaunchOptions::Has("front-door");
}

double AutoplayDirector::Now() const { return sr::Time::timeAsDouble(); }

bool AutoplayDirector::Press(std::string_view path) {
    sr::GameObject* o = sr::GameObject::Find(path);
    return o && sr::UiSystem::Tap(*o, kFinger);
}

AutoplayDirector::KeptButton::KeptButton(std::string_view p) : path(p) {
    // "Root/Child/..." (a leading slash is allowed).
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    for (;;) {
        const size_t slash = p.find('/');
        names.push_back(p.substr(0, slash));
        if (slash == std::string_view::npos) break;
        p.remove_prefix(slash + 1);
    }
}

bool AutoplayDirector::KeptButton::At(const sr::GameObject& o) const {
    const sr::GameObject* at = &o;
    for (size_t i = names.size(); i-- > 0;) {
        if (at->name != names[i]) return false;
        at = at->parent();
        if (i == 0) return at == nullptr;
        if (!at) return false;
    }
    return false;
}

sr::GameObject* AutoplayDirector::FindKept(KeptButton& button) {
    const std::string_view path = button.path;
    sr::Handle<sr::GameObject>& kept = button.object;
    sr::GameObject* o = kept.Get();
    if (!o || o->IsDestroying() || !button.At(*o)) {
        kept.Reset();
        const size_t slash = path.find('/');
        if (slash == std::string_view::npos) return sr::GameObject::Find(path);
        const std::string_view rootName = path.substr(0, slash);
        sr::Engine& e = sr::Engine::Get();
        for (const sr::Scene* scene : {&e.ActiveScene(), &e.PersistentScene()}) {
            for (const auto& r : scene->roots()) {
                if (r->name != rootName || r->IsDestroying()) continue;
                if (sr::GameObject* child = r->FindChild(path.substr(slash + 1)); child && button.At(*child)) {
                    kept = sr::Handle<sr::GameObject>(child);
                    break;
                }
            }
            if (kept) break;
        }
        o = kept.Get();
        if (!o) return nullptr;
    }
    return o->activeInHierarchy() ? o : nullptr;
}

bool AutoplayDirector::PressKept(KeptButton& button) {
    sr::GameObject* o = FindKept(button);
    return o && sr::UiSystem::Tap(*o, kFinger);
}

bool AutoplayDirector::Touch(std::string_view path, bool down) {
    if (!down) {
        // The finger lifts where it went down, whatever is there now.
        for (const sr::Pointer& p : sr::Input::pointers()) {
            if (p.id != kFinger || !p.pressed) continue;
            sr::Input::PointerUp(kFinger, p.position);
            return true;
        }
        return false;
    }
    sr::Vec2 point{0.f};
    sr::GameObject* o = sr::GameObject::Find(path);
    if (!o || !sr::UiSystem::TapPoint(*o, point)) return false;
    sr::Input::PointerDown(kFinger, point);
    return true;
}

// ---------------------------------------------------------------- the run

void AutoplayDirector::BeginRun() {
    Prefs_Data& p = Toolbox::DB()->Prefs();
    if (!savedChoice_) {
        savedChoice_ = true;
        savedMode_ = p.lastSelectedGameMode;
        savedLevel1_ = p.lastSelectedLevel_Mode1;
        savedLevel2_ = p.lastSelectedLevel_Mode2;
        savedLevel3_ = p.lastSelectedLevel_Mode3;
        savedVehicle_ = p.lastSelectedVehicle;
        savedCoins_ = p.goldCoins;
        for (int m = 0; m < 3; ++m) {
            savedUnlocked_[m] = *p.UnlockedOfMode(m);
            savedStars_[m] = *p.StarsOfMode(m);
        }
        // The command line's vehicle (and, without the demo, its level) count
        // for every run.
        AutoplayLaunch::ApplyLaunchChoice();
    }
    Run& run = runs_[current_];
    if (run.mode < 0) {
        run.mode = p.lastSelectedGameMode;
        run.level = p.Get_LastSelectedLevelOfCurrentGameMode();
    }
    p.lastSelectedGameMode = run.mode;
    switch (run.mode) {
    case 0: p.lastSelectedLevel_Mode1 = run.level; break;
    case 1: p.lastSelectedLevel_Mode2 = run.level; break;
    default: p.lastSelectedLevel_Mode3 = run.level; break;
    }
    if (run.mode == 1 || run.mode == 2) Constantss::ModeNo = run.mode;
}

void AutoplayDirector::OpenGameplay() {
    // Every level opens as from the menus: with the vehicle panel first. A run
    // that began outside the gameplay scene walks in through the menus.
    Constants::isCarPanelActive = true;
    const Run& run = runs_[current_];
    phase_ = Phase::Panel;
    sceneStamp_ = -1;
    if (frontDoor_ && MenuWalk::Begin(run.mode, run.level, -1)) {
        // Nothing to press until the walk has loaded a gameplay scene anew.
        sceneStamp_ = sr::Engine::Get().loadedSceneCount();
        panelPressed_ = true;
        return;
    }
    Toolbox::GameManager()->CR_LoadScene1(kGameplayScene, true, 0.f);
}

void AutoplayDirector::EarlyUpdate() {
    if (phase_ == Phase::Done || !Toolbox::GameManager() || !Toolbox::DB()) return;
    // The menus are skipped, and with them the start-up scene's own timed
    // steps, once the flow manager's start has set them.
    if (!startupStopped_ && phase_ != Phase::Boot) {
        GameManager* gm = Toolbox::GameManager();
        // (A look for any timed call of it first: there is none mostly, and
        // that one look is cheaper than two by name.)
        const bool startupPending = gm->IsInvoking() && (gm->IsInvoking("delay") || gm->IsInvoking("delay2"));
        if (startupPending && !MenuWalk::Walking()) {
            AutoplayLaunch::StopStartupFlow();
            startupStopped_ = true;
        }
    }
    const int scene = sr::Engine::Get().ActiveScene().buildIndex;
    if (phase_ == Phase::Boot) {
        if (ContinueDriveListner::AutoplayTaps()) return; // Continue loads the level itself
        frontDoor_ = scene != kGameplayScene && FrontDoorWanted();
        BeginRun();
        if (scene != kGameplayScene && !DriveRecorder::pending) OpenGameplay(); // from the start-up scene
        else phase_ = Phase::Panel; // opened here: with or without the panel
        return;
    }
    if (scene != kGameplayScene) return; // a scene load is on its way
    if (phase_ == Phase::Panel) StepPanel();
    else StepLevel();
}

void AutoplayDirector::BeginLevel() {
    phase_ = Phase::Starting;
    sceneStamp_ = sr::Engine::Get().loadedSceneCount();
    phaseStart_ = Now();
}

void AutoplayDirector::StepPanel() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    if (runs_[current_].mode < 0) BeginRun(); // a level reached by Next
    const int stamp = sr::Engine::Get().loadedSceneCount();
    if (!Constants::isCarPanelActive && (!gc->CarsPanel || !gc->CarsPanel->activeInHierarchy())) {
        BeginLevel(); // the level itself is here
        return;
    }
    // A player sees the panel for a frame before pressing it: by then the
    // scene's start steps have all run.
    if (sceneStamp_ != stamp) {
        sceneStamp_ = stamp;
        panelPressed_ = false;
        return;
    }
    // Once pressed, the reload is due; a tap that something over the button
    // took (a notice, an ad) is tried again a moment later.
    if (pressCooldown_ > 0) {
        --pressCooldown_;
        return;
    }
    if (panelPressed_ && !Constants::isCarPanelActive) return;
    pressCooldown_ = kPressCooldownFrames;
    if (!Press(kNoThanksButton) && !panelPressed_) {
        sr::Log::Warning(std::string("Autoplay | nothing to press at ") + kNoThanksButton);
    }
    panelPressed_ = true;
}

void AutoplayDirector::StepLevel() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    if (sceneStamp_ != sr::Engine::Get().loadedSceneCount()) BeginLevel(); // the scene came back
    // The tutorial's steps wait for their Okay, as they would for a player.
    if (pressCooldown_ > 0) --pressCooldown_;
    else if (PressKept(tutorialOkay_)) pressCooldown_ = kPressCooldownFrames;
    // A turn hint waits for a tap on the left button.
    if (tapFrames_ > 0) {
        if (--tapFrames_ == 0) Touch(kLeftButton, false);
    } else if (HUDListner* hud = Toolbox::HUDListner(); hud && hud->LeftPressTutorial &&
               hud->LeftPressTutorial->activeInHierarchy() && Touch(kLeftButton, true)) {
        tapFrames_ = kTapFrames;
    }

    switch (phase_) {
    case Phase::Starting: {
        const double waited = Now() - phaseStart_;
        sr::GameObject* vehicle = gc->SpawnedVehicle().Get();
        if (!vehicle) {
            if (waited > kNoCarPatience) EndDrive(false, false);
            return;
        }
        PrepareAutopilot(*vehicle);
        const bool controls = gc->cameraController && gc->cameraController->gameObject().activeInHierarchy();
        if (!controls && waited < kStartPatience) return;
        if (!controls) sr::Log::Warning("Autoplay | no countdown ended; driving anyway");
        driveStart_ = Now();
        coinsAtStart_ = Toolbox::DB()->Prefs().goldCoins;
        phase_ = Phase::Driving;
        StartAutopilot();
        return;
    }
    case Phase::Driving: {
        if (gc->LevelComplete()) return EndDrive(true, true);
        if (gc->LevelFail()) return EndDrive(true, false);
        // A respawn holds the car still; the autopilot starts afresh after it.
        sr::Rigidbody* body = gc->SpawnedBody();
        if (body && body->isKinematic()) {
            StopDrivers();
        } else if (!autopilot_ && !player_ && gc->cameraController && gc->cameraController->enabled()) {
            StartAutopilot();
        }
        // A car stuck on the course takes the HUD's offer to put it back.
        PressKept(backOnTheRoad_);
        const auto& record = gc->SelecetdLevelData();
        const double limit = (record ? double(record->time) : kNoRecordTimeLimit) + kOvertime;
        if (Now() - driveStart_ > limit) EndDrive(true, false);
        return;
    }
    case Phase::Ending: {
        if (!demo_ && !results_.empty() && results_.back().finished) return StepChain();
        const double wait = results_.empty() || results_.back().finished ? kAfterFinish : kAfterFailure;
        if (Now() - phaseStart_ >= wait) NextRun();
        return;
    }
    default: return;
    }
}

// The autopilot is made while the car waits for the start and switched on
// when the drive starts, so the drive itself makes no component. Switched on,
// it joins the frame's passes where a fresh one would.
void AutoplayDirector::PrepareAutopilot(sr::GameObject& vehicle) {
    if (PlayerDriven() || autopilot_) return;
    if (sr::Autopilot* ready = readyPilot_.Get(); ready && &ready->gameObject() == &vehicle) return;
    auto* pilot = vehicle.AddComponent<sr::Autopilot>();
    pilot->SetEnabled(false); // the car stays on the shared input, as it was
    readyPilot_ = pilot;
}

void AutoplayDirector::StartAutopilot() {
    GameplayController* gc = Toolbox::GameplayController();
    sr::GameObject* vehicle = gc ? gc->SpawnedVehicle().Get() : nullptr;
    if (!vehicle) return;
    if (PlayerDriven()) {
        auto* player = vehicle->AddComponent<PlayerModelDriver>();
        player->reaction = OptionNumber("reaction", player->reaction);
        player->lookahead = OptionNumber("lookahead", player->lookahead);
        if (sr::GameObject* level = LevelRoot()) {
            player->line = level->GetComponentInChildren<sr::DrivingLine>(true);
        }
        player_ = player;
        return;
    }
    sr::Autopilot* pilot = readyPilot_.Get();
    readyPilot_.Reset();
    if (!pilot || &pilot->gameObject() != vehicle || pilot->IsDestroying()) pilot = vehicle->AddComponent<sr::Autopilot>();
    if (sr::GameObject* level = LevelRoot()) {
        pilot->line = level->GetComponentInChildren<sr::DrivingLine>(true);
    }
    pilot->SetEnabled(true);
    // The autopilot drives through the car's own input block: the HUD copies its
    // buttons into the shared inputs every frame, and untouched buttons are zeros.
    autopilot_ = pilot;
}

bool AutoplayDirector::PlayerDriven() { return sr::LaunchOptions::Get("driver") == "player"; }

float AutoplayDirector::OptionNumber(const char* name, float fallback) {
    if (!sr::LaunchOptions::Has(name)) return fallback;
    const std::string text = sr::LaunchOptions::Get(name);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0.f) {
        sr::Log::Warning("--" + std::string(name) + " " + text + ": wants a number of 0 or more; " +
                         std::to_string(fallback) + " is used");
        return fallback;
    }
    return value;
}

void AutoplayDirector::StopDrivers() {
    if (sr::Autopilot* a = autopilot_.Get()) sr::Destroy(a);
    autopilot_.Reset();
    if (sr::Component* p = player_.Get()) {
        p->SetEnabled(false); // lets go of its keys now
        sr::Destroy(p);
    }
    player_.Reset();
}

void AutoplayDirector::EndDrive(bool built, bool finished) {
    GameplayController* gc = Toolbox::GameplayController();
    StopDrivers();
    sr::CarController::sharedInput = sr::CarInput{};

    Result r;
    r.mode = runs_[current_].mode;
    r.level = runs_[current_].level;
    r.built = built;
    r.finished = finished;
    r.seconds = built ? float(Now() - driveStart_) : 0.f;
    const auto& record = gc ? gc->SelecetdLevelData() : nullptr;
    const float counted = record ? std::max(0.f, float(record->time) - r.seconds) : 0.f;
    HUDListner* hud = Toolbox::HUDListner();
    r.timeLeft = hud ? hud->Get_Time() : std::floor(counted);
    r.livesLeft = gc ? gc->Lives() : 0;
    r.coins = built ? Toolbox::DB()->Prefs().goldCoins - coinsAtStart_ : 0;
    results_.push_back(r);

    char line[200];
    if (!built) {
        std::snprintf(line, sizeof line, "skipped, the level has no car to drive");
    } else {
        std::snprintf(line, sizeof line, "%s in %.1f s, time left %d s, lives left %d, coins %d",
                      finished ? "finished" : "failed", double(r.seconds), int(r.timeLeft), r.livesLeft, r.coins);
    }
    const bool continued = DriveRecorder::current && DriveRecorder::current->continued();
    // Put together on the stack: it is logged in the frame the drive ends.
    char full[320];
    std::snprintf(full, sizeof full, "Autoplay | mode %d level %d (%s): %s%s", r.mode, r.level, ModeName(r.mode), line,
                  continued ? ", the drive was continued" : "");
    sr::Log::Info(full);
    phase_ = Phase::Ending;
    phaseStart_ = Now();
}

void AutoplayDirector::StepChain() {
    if (current_ + 1 >= runs_.size()) {
        // The last level: the run ends on the level complete screen.
        chain_.CloseRateDialog();
        if (Now() - phaseStart_ >= kAfterFinish) NextRun();
        return;
    }
    if (!chain_.TapOnToNextLevel()) {
        if (Now() - phaseStart_ < kNoNextPatience) return;
        sr::Log::Warning("Autoplay | no level complete screen to go on from; opening the next level");
        chain_.Reset();
        ++current_;
        BeginRun();
        Toolbox::DB()->Prefs().Change_LastSelectedLevelOfCurrentGameMode(1);
        runs_[current_].level = Toolbox::DB()->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
        OpenGameplay();
        return;
    }
    // Next reloads the scene on the vehicle panel, with the next level chosen
    // (the run takes it from the record there).
    ++current_;
    phase_ = Phase::Panel;
    sceneStamp_ = -1;
}

void AutoplayDirector::NextRun() {
    ++current_;
    if (current_ < runs_.size()) {
        BeginRun();
        OpenGameplay();
        return;
    }
    phase_ = Phase::Done;
    int finished = 0;
    for (const Result& r : results_) finished += r.finished ? 1 : 0;
    char line[96];
    std::snprintf(line, sizeof line, "Autoplay | done: %d of %zu levels finished", finished, results_.size());
    sr::Log::Info(line);
    if (demo_) {
        // The demo leaves the player's own choice as it found it.
        Prefs_Data& p = Toolbox::DB()->Prefs();
        p.lastSelectedGameMode = savedMode_;
        p.lastSelectedLevel_Mode1 = savedLevel1_;
        p.lastSelectedLevel_Mode2 = savedLevel2_;
        p.lastSelectedLevel_Mode3 = savedLevel3_;
        p.lastSelectedVehicle = savedVehicle_;
        for (int m = 0; m < 3; ++m) {
            *p.UnlockedOfMode(m) = savedUnlocked_[m];
            *p.StarsOfMode(m) = savedStars_[m];
        }
        p.GoldCoins(savedCoins_); // what the demo picked up is not the player's
    }
    if (sr::Application::isHeadless()) sr::Application::Quit();
}
