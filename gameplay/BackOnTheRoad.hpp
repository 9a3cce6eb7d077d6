// BackOnTheRoad: the HUD's "back on the road" prompt (HUD/BackOnTheRoad, its
// button HUD/BackOnTheRoad/Button). It watches the player's car: one that has
// stood still or been stuck for 3 s with the gas held (stuck: crawling, less
// than `stuckProgress` metres on along the driving line in that time, as a
// car pinned against a rail or held back by a rotation lock), or lies on
// its roof, gets the prompt; pressing it (or R, or the pad's Back button) puts the car
// on the course's driving line at the nearest point behind it, facing along
// the line, at rest, as a fresh start there (no zone's lock or effect left on
// it, VehicleTriggerHandler::ClearZoneEffects), and costs no life. The prompt goes again once the car
// moves off by itself.
//
// Not for falls (the gameplay controller's respawn at the last checkpoint) or
// the flip-over recovery of the vehicle package.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {
class CarController;
class DrivingLine;
} // namespace sr

class BackOnTheRoad : public sr::Component {
    SR_CLASS(BackOnTheRoad, sr::Component)
public:
    sr::Handle<sr::GameObject> button; // shown while the prompt is offered
    float stuckSeconds = 3.f;  // gas held and no headway for this long
    float roofSeconds = 1.f;   // on its roof for this long
    float stillSpeed = 3.f;    // km/h: slower counts as standing still
    float stuckProgress = 8.f; // metres along the line in stuckSeconds: less is stuck
    float crawlSpeed = 9.f;    // km/h: only a car slower than this can be stuck
    float backDistance = 3.f;  // metres behind the car's nearest point on the line

    bool offered() const;
    void OnPress_BackOnTheRoad();

    static void Describe(sr::ClassBuilder<BackOnTheRoad>& c);
    void Reflect(sr::Reflector& r) override;
    void Update() override;

private:
    void Show(bool on);
    const sr::DrivingLine* CourseLine();
    // Counts the time the car has crawled (under `crawlSpeed`, not standing
    // still) with the gas held since it last made `stuckProgress` metres
    // along the driving line.
    void Crawl(const sr::Vec3& at, float dt, bool crawling, bool still);
    float stuck_ = 0.f;  // standing still with the gas held
    float crawl_ = 0.f;  // crawling with the gas held, no headway
    float windowFrom_ = 0.f;
    size_t segment_ = 0;
    bool onLine_ = false;
    float roof_ = 0.f;
    int settle_ = 0;            // updates left to hold a put-back car at rest
    sr::Quat placed_{1.f, 0.f, 0.f, 0.f};
    sr::Handle<sr::DrivingLine> line_;
};
