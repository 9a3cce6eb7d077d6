/*
 * Plays a finished drive back with the player's own car: Play copies the recorded poses, and each
 * frame Update sets the car to the pose that belongs to the replay's own clock. Play has to
 * succeed first, because it fills the poses, hides the calling screen and takes the car out of the
 * hands of physics. End, reached from the last pose or from the skip button, brings that screen
 * back. The car and the chase camera are looked up through the gameplay controller at each use, so
 * either may be missing.
 */
#include "gameplay/DriveReplay.hpp"

#include "core/Toolbox.hpp"
#include "gameplay/DriveRecorder.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/Text.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

SR_DEFINE_CLASS(WatchReplayButton)
SR_DEFINE_CLASS(DriveReplay)

namespace {

void PlaceCar(const DriveRecord::Pose& p) {
    GameplayController* gc = Toolbox::GameplayController();
    sr::GameObject* car = gc ? gc->SpawnedVehicle().Get() : nullptr;
    if (!car) return;
    car->transform().SetPosition(p.position);
    car->transform().SetRotation(p.rotation);
}

sr::ChaseCamera* Chase() {
    GameplayController* gc = Toolbox::GameplayController();
    return gc ? gc->cameraController.Get() : nullptr;
}

} // namespace

void WatchReplayButton::Describe(sr::ClassBuilder<WatchReplayButton>& c) {
    c.Op("OnPress_WatchReplay", &WatchReplayButton::OnPress_WatchReplay);
}

void WatchReplayButton::OnPress_WatchReplay() {
    // Climbs to the topmost parent, because Play hides the object it is given: the whole screen
    // has to go, not just the button.
    sr::GameObject* screen = &gameObject();
    while (screen->transform().parent()) screen = &screen->transform().parent()->gameObject();
    DriveReplay::Play(*screen);
}

void DriveReplay::Describe(sr::ClassBuilder<DriveReplay>& c) {
    c.Op("OnPress_Skip", &DriveReplay::OnPress_Skip);
    c.Op("OnPress_Speed", &DriveReplay::OnPress_Speed);
}

bool DriveReplay::Play(sr::GameObject& screen) {
    const DriveRecorder* recorder = DriveRecorder::current.Get();
    GameplayController* gc = Toolbox::GameplayController();
    // Two samples are the least that span any time; with one, the length would be 0 and the replay
    // would end on its first frame.
    if (!recorder || !gc || recorder->record().sampleCount() < 2) {
        sr::Log::Info("Replay: no drive to replay");
        return false;
    }
    sr::GameObject* overlay = sr::Instantiate(kResource);
    auto* replay = overlay ? overlay->GetComponent<DriveReplay>() : nullptr;
    if (!replay) return false;
    // The replay keeps its own poses and does not go back to the recorder after this.
    replay->poses_ = recorder->record().Poses();
    replay->screen_ = &screen;
    screen.SetActive(false);
    sr::Time::SetTimeScale(1.f);
    // A body still simulated would drift or fall away from the poses between two frames.
    if (sr::Rigidbody* body = gc->SpawnedBody()) body->SetKinematic(true);
    // The level is over: what the car passes now pays and does nothing.
    if (sr::GameObject* car = gc->SpawnedVehicle().Get()) {
        if (auto* zones = car->GetComponent<VehicleTriggerHandler>()) zones->SetEnabled(false);
    }
    PlaceCar(replay->poses_.front());
    if (sr::ChaseCamera* chase = Chase()) {
        chase->gameObject().SetActive(true);
        chase->SetEnabled(true);
        // The finish took the target off the chase camera
        // (GameplayController::LevelCompleteHandling), so the car is handed to it again.
        chase->SetTarget(gc->SpawnedCar());
    }
    sr::Log::Info("Replay: the drive plays again");
    return true;
}

void DriveReplay::Update() {
    if (ended_ || poses_.empty()) return;
    // The real clock, so a cinematic shot's slow motion does not stall the replay.
    time_ += sr::Time::unscaledDeltaTime() * speed_;
    // n samples have n - 1 gaps between them: at 0.1 s a gap, 301 samples last 30 s.
    const float length = float(poses_.size() - 1) * DriveRecord::kSampleSeconds;
    PlaceCar(DriveRecord::Interpolate(poses_, std::min(time_, length)));
    if (time_ >= nextCinematic_) {
        // Counts on from the planned time, not from now, so late frames do not add up. A shot that
        // falls due while another still runs is dropped, not put off.
        nextCinematic_ += kCinematicEvery;
        if (sr::ChaseCamera* chase = Chase(); chase && !chase->cinematic()) chase->CinematicStatus(true, kCinematicFor);
    }
    if (time_ >= length) End();
}

void DriveReplay::OnPress_Skip() {
    PlayClick();
    End();
}

void DriveReplay::OnPress_Speed() {
    PlayClick();
    speed_ = speed_ > 1.f ? 1.f : 2.f;
    // The label names the speed the next press gives: at double speed it reads x1.
    if (sr::GameObject* label = gameObject().FindChild("Speed/Label")) {
        if (auto* t = label->GetComponent<sr::Text>()) t->SetText(speed_ > 1.f ? "x1" : "x2");
    }
}

void DriveReplay::End() {
    // A skip and the last pose can both lead here; only the first one closes the replay.
    if (ended_) return;
    ended_ = true;
    if (!poses_.empty()) PlaceCar(poses_.back());
    if (sr::ChaseCamera* chase = Chase()) {
        if (chase->cinematic()) chase->CinematicStatus(false, 0.f);
        chase->RemoveTarget();
    }
    sr::Time::SetTimeScale(1.f);
    if (sr::GameObject* screen = screen_.Get()) screen->SetActive(true);
    sr::Log::Info("Replay: over");
    CloseScreen();
}
