/*
 * Each update feeds three timers from the player's car: standing with gas held, crawling without
 * progress along the driving line, and lying on the roof. When one reaches its limit the button
 * object is shown, and that object's active state is itself the record of whether the prompt is
 * offered. A press, by button or key, clears the timers, places the car on the line and starts a
 * short hold that the following updates carry out.
 */
#include "gameplay/BackOnTheRoad.hpp"

#include <cmath>

#include "gameplay/GameplayLink.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/DrivingLine.hpp"

SR_DEFINE_CLASS(BackOnTheRoad)

void BackOnTheRoad::Describe(sr::ClassBuilder<BackOnTheRoad>& c) {
    c.Op("OnPress_BackOnTheRoad", &BackOnTheRoad::OnPress_BackOnTheRoad);
}

void BackOnTheRoad::Reflect(sr::Reflector& r) {
    r("button", button);
    r("stuckSeconds", stuckSeconds);
    r("roofSeconds", roofSeconds);
    r("stillSpeed", stillSpeed);
    r("stuckProgress", stuckProgress);
    r("crawlSpeed", crawlSpeed);
    r("backDistance", backDistance);
}

bool BackOnTheRoad::offered() const {
    const sr::GameObject* b = button.Get();
    return b && b->activeSelf();
}

void BackOnTheRoad::Show(bool on) {
    if (sr::GameObject* b = button.Get(); b && b->activeSelf() != on) b->SetActive(on);
}

void BackOnTheRoad::Update() {
    sr::CarController* car = GameplayLink::SpawnedCar();
    sr::Rigidbody* body = car ? car->rigidbody() : nullptr;
    const float dt = sr::Time::deltaTime();
    // The physics takes a moved body up with the motion it had: the put-back
    // car is held at rest for its first steps there.
    if (settle_ > 0 && body && car) {
        --settle_;
        body->SetVelocity(sr::Vec3(0.f));
        body->SetAngularVelocity(sr::Vec3(0.f));
        car->transform().SetRotation(placed_);
    }
    // With no usable car, a kinematic body or a frame without game time, the timers start over and
    // the prompt is withdrawn, so no count carries over to a later car or past a pause.
    if (!car || !body || body->isKinematic() || dt <= 0.f) {
        stuck_ = roof_ = crawl_ = 0.f;
        onLine_ = false;
        Show(false);
        return;
    }
    const bool gas = HUDListner::gasInput > 0.f || sr::CarController::sharedInput.gas > 0.f;
    // One frame without gas, or at stillSpeed or faster, sets the count back to zero: the seconds
    // must be unbroken.
    stuck_ = gas && car->speed < stillSpeed ? stuck_ + dt : 0.f;
    Crawl(car->transform().position(), dt, gas && car->speed < crawlSpeed, car->speed < stillSpeed);
    roof_ = car->transform().up().y < 0.f ? roof_ + dt : 0.f;
    // Showing and hiding use different conditions so the prompt doesn't flicker. With the default
    // values, a car stuck below 3 km/h keeps the prompt while it creeps at 6, and loses it only
    // above 9 with its roof up.
    if (stuck_ >= stuckSeconds || crawl_ >= stuckSeconds || roof_ >= roofSeconds) Show(true);
    else if (offered() && car->speed > crawlSpeed && roof_ == 0.f) Show(false);
    if (offered() && (sr::Input::GetKeyDown(sr::KeyCode::R) || sr::Input::GetKeyDown(sr::KeyCode::JoystickBack))) {
        OnPress_BackOnTheRoad();
    }
}

const sr::DrivingLine* BackOnTheRoad::CourseLine() {
    // The course's line is kept, and looked for again only once it is gone
    // or hidden (a new level, a rebuilt course).
    const sr::DrivingLine* line = line_.Get();
    if (!line || line->IsDestroying() || !line->gameObject().activeInHierarchy()) {
        sr::GameObject* o = sr::GameObject::Find("DrivingLine");
        line_.Reset(o ? o->GetComponent<sr::DrivingLine>() : nullptr);
        line = line_.Get();
    }
    return line && line->points.size() >= 2 ? line : nullptr;
}

void BackOnTheRoad::Crawl(const sr::Vec3& at, float dt, bool crawling, bool still) {
    // The line is looked up only while the car crawls, which spares other frames a possible scene
    // search.
    const sr::DrivingLine* line = crawling ? CourseLine() : nullptr;
    if (!line || !crawling) {
        onLine_ = false;
        crawl_ = 0.f;
        return;
    }
    float along = 0.f;
    // The first frame of a crawl searches the whole line for the car's segment; later frames
    // follow on from that segment.
    if (onLine_) line->Follow(at, segment_, along);
    else segment_ = line->Nearest(at, 0, line->points.size(), &along);
    // Progress is measured from where the window opened. With windowFrom_ at 100 and stuckProgress
    // at 8, a car at 107 goes on counting, while at 108 the count restarts from there. Rolling
    // backwards gives a negative difference and opens no new window.
    if (!onLine_ || along - windowFrom_ >= stuckProgress) {
        // A new window, from here.
        onLine_ = true;
        windowFrom_ = along;
        crawl_ = 0.f;
    } else if (!still) {
        crawl_ += dt; // standing still is the other count's
    }
}

void BackOnTheRoad::OnPress_BackOnTheRoad() {
    // Cleared before the checks below, so a press that finds no car or line still hides the
    // prompt, and the timers must fill again before it returns.
    Show(false);
    stuck_ = roof_ = crawl_ = 0.f;
    onLine_ = false;
    sr::CarController* car = GameplayLink::SpawnedCar();
    sr::Rigidbody* body = car ? car->rigidbody() : nullptr;
    const sr::DrivingLine* line = CourseLine();
    if (!car || !body || !line) {
        sr::Log::Warning("back on the road: no car or no driving line to put it on");
        return;
    }
    float along = 0.f;
    line->Nearest(car->transform().position(), 0, line->points.size(), &along);
    // Clamped to the start of the line: with backDistance 3, a car 40 m along goes to 37, and one
    // 2 m along goes to 0.
    const float at = std::max(0.f, along - backDistance);
    const sr::Vec3 here = line->PointAtDistance(at);
    const sr::Vec3 ahead = line->PointAtDistance(at + 2.f);
    const sr::Vec3 d = ahead - here;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Heading is measured from +z towards +x, so a line running along +x gives 90 degrees. Where
    // the two points have almost no horizontal distance between them, both angles fall back to 0.
    const float yaw = flat > 1e-3f ? glm::degrees(std::atan2(d.x, d.z)) : 0.f;
    const float pitch = flat > 1e-3f ? glm::degrees(std::atan2(d.y, flat)) : 0.f;
    car->transform().SetPosition(here + sr::Vec3(0.f, 0.5f, 0.f));
    // The pitch is negated because a positive turn about x points the nose down. The rotation is
    // kept so that Update can reapply it during the hold.
    placed_ = sr::QuatFromEuler(sr::Vec3(-pitch, yaw, 0.f));
    car->transform().SetRotation(placed_);
    body->SetVelocity(sr::Vec3(0.f));
    body->SetAngularVelocity(sr::Vec3(0.f));
    if (auto* zones = car->gameObject().GetComponent<VehicleTriggerHandler>()) zones->ClearZoneEffects();
    settle_ = 3;
}
