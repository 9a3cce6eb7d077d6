/*
 * Plays a level's opening camera flight from data. A variant's coroutine waits for the car, starts
 * the clock, and fires the gas and countdown events as `elapsed_` passes their times or the player
 * skips. Update advances that clock, and LateUpdate turns it into a camera pose: Sample gives a
 * point on the curve through the keys, the variant's frame takes it to world space, and an active
 * StartCameraRig bends it before the camera is aimed at the car. The clock and the flags for
 * events already fired are kept per variant.
 */
#include "gameplay/StartShow.hpp"

#include <algorithm>
#include <cmath>

#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/StartAnimationHandler.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/MeshRenderer.hpp"

SR_DEFINE_CLASS(StartAnimationSet)
SR_DEFINE_CLASS(StartCameraRig)
SR_DEFINE_CLASS(StartAnimationVariant)

namespace {

// A point of the Catmull-Rom curve through p1 and p2 (u 0..1).
sr::Vec3 CatmullRom(const sr::Vec3& p0, const sr::Vec3& p1, const sr::Vec3& p2, const sr::Vec3& p3, float u) {
    // Gives exactly p1 at u = 0 and p2 at u = 1. The curve passes p1 in the direction p2 - p0, so
    // the flight does not kink where two segments meet.
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.f * p1) + (-p0 + p2) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                   (-p0 + 3.f * p1 - 3.f * p2 + p3) * u3);
}

} // namespace

// ------------------------------------------------------------------ data

void StartShotKey::Reflect(sr::Reflector& r) {
    r("time", time);
    r("position", position);
}

void StartVariantData::Reflect(sr::Reflector& r) {
    r("name", name);
    r("duration", duration);
    r("gasAt", gasAt);
    r("fieldOfView", fieldOfView);
    r("lookOffset", lookOffset);
    r("carStart", carStart);
    r("keys", keys);
}

sr::Vec3 StartVariantData::Sample(float t) const {
    // With no keys the camera stands 3 above and 8 behind the spawn point.
    if (keys.empty()) return sr::Vec3(0.f, 3.f, -8.f);
    // Keys must be in ascending time. These two returns leave only times strictly between the
    // first and last key, so keys[i + 1] below exists.
    if (t <= keys.front().time) return keys.front().position;
    if (t >= keys.back().time) return keys.back().position;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time < t) ++i;
    // For keys at 0, 2 and 5 s and t = 3 the search stops at i = 1, so the segment runs from 2 to
    // 5 and u is 1/3.
    const StartShotKey& a = keys[i];
    const StartShotKey& b = keys[i + 1];
    const float span = b.time - a.time;
    const float u = span > 0.f ? (t - a.time) / span : 1.f;
    // The first and last segments lack an outer neighbour and use their own end point in its
    // place.
    const sr::Vec3& p0 = i > 0 ? keys[i - 1].position : a.position;
    const sr::Vec3& p3 = i + 2 < keys.size() ? keys[i + 2].position : b.position;
    return CatmullRom(p0, a.position, b.position, p3, u);
}

void StartRigData::Reflect(sr::Reflector& r) {
    r("name", name);
    r("rise", rise);
    r("orbit", orbit);
    r("fieldOfView", fieldOfView);
}

void StartAnimationSet::Reflect(sr::Reflector& r) {
    r("variants", variants);
    r("cameraRigs", cameraRigs);
}

// ------------------------------------------------------------------ the rig

void StartCameraRig::Reflect(sr::Reflector& r) { r("rig", rig); }

void StartCameraRig::Apply(float progress, const sr::Vec3& target, sr::Vec3& position, float& fieldOfView) const {
    const float p = std::clamp(progress, 0.f, 1.f);
    // Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5, and the rate of change is zero at
    // both ends, so the rig's bend starts and stops gently.
    const float eased = p * p * (3.f - 2.f * p);
    const sr::Quat swing = glm::angleAxis(glm::radians(rig.orbit * eased), sr::kUp);
    // The swing turns only the offset from the target about the vertical, keeping distance and
    // height; the rise is added afterwards. An orbit of 90 has turned 45 degrees at half time.
    position = target + swing * (position - target) + sr::Vec3(0.f, rig.rise * eased, 0.f);
    fieldOfView += rig.fieldOfView * eased;
}

// ------------------------------------------------------------------ a variant

void StartAnimationVariant::Describe(sr::ClassBuilder<StartAnimationVariant>& c) {
    c.Op("GasForCarStartAnimation", &StartAnimationVariant::GasForCarStartAnimation);
    c.Op("StartCountdown", &StartAnimationVariant::StartCountdown);
}

void StartAnimationVariant::Reflect(sr::Reflector& r) {
    r("data", data);
    r("startCamera", startCamera);
    r("rig", rig);
}

void StartAnimationVariant::Awake() {
    if (!startCamera) {
        if (sr::GameObject* cam = gameObject().FindChild("StartCamera")) {
            startCamera.Reset(cam->GetComponent<sr::Camera>());
        }
    }
}

void StartAnimationVariant::Start() {
    // The level's start events begin: a skip of an earlier level is forgotten.
    HUDListner::skipped = false;
    StartCoroutine(CR_Play());
}

sr::Routine StartAnimationVariant::CR_Play() {
    // The level set-up creates the car in the same frames the template starts.
    co_await sr::WaitUntil{[] { return GameplayLink::SpawnedVehicle() != nullptr; }};
    // The clock starts only once the car exists, so waiting for it takes nothing from the show.
    playing_ = true;
    elapsed_ = 0.f;
    if (sr::Camera* cam = startCamera.Get()) {
        cam->gameObject().SetActive(true);
        cam->SetEnabled(true);
        cam->fieldOfView = data.fieldOfView;
        GameplayLink::SetStartCinematicCamera(&cam->gameObject());
    }
    PlaceCamera();
    if (auto* handler = gameObject().GetComponentInParent<StartAnimationHandler>()) handler->PlayCurrentSoundEffect();

    if (data.gasAt >= 0.f) {
        // A skip ends this wait too, but the call after it then returns without touching the car.
        co_await sr::WaitUntil{[this] { return HUDListner::skipped || elapsed_ >= data.gasAt; }};
        GasForCarStartAnimation();
    }
    // Counted from the same start as `gasAt`, not from the gas event. With `gasAt` 6 and
    // `duration` 5 the countdown would come at 6.
    co_await sr::WaitUntil{[this] { return HUDListner::skipped || elapsed_ >= data.duration; }};
    StartCountdown();
}

void StartAnimationVariant::GasForCarStartAnimation() {
    // Can also be called by name, so the flag makes a second call do nothing.
    if (letGo_ || HUDListner::skipped) return;
    letGo_ = true;
    if (HUDListner* hud = Toolbox::HUDListner()) hud->SetStatus_SkipAnimationButton(false);
    HUDListner::gasInput = 0.4f;
    HUDListner::PushInputs();
    if (sr::GameObject* v = GameplayLink::SpawnedVehicle()) v->transform().SetParent(nullptr);
}

void StartAnimationVariant::StartCountdown() {
    if (countdownCalled_) return;
    countdownCalled_ = true;
    if (GameplayController* gc = GameplayLink::Controller()) gc->LevelStartWithTimer_Handling();
}

void StartAnimationVariant::Update() {
    if (playing_) elapsed_ += sr::Time::deltaTime();
}

void StartAnimationVariant::LateUpdate() {
    // Done after the Update calls, so the pose uses this frame's clock.
    if (playing_) PlaceCamera();
}

void StartAnimationVariant::PlaceCamera() {
    sr::Camera* cam = startCamera.Get();
    if (!cam) return;
    const sr::Transform& frame = transform();
    // Past the end the camera holds its last flight point, while the aim below still follows the
    // car.
    const float t = std::min(elapsed_, data.duration);
    sr::Vec3 position = frame.TransformPoint(data.Sample(t));
    sr::Vec3 target = frame.position();
    if (sr::GameObject* v = GameplayLink::SpawnedVehicle()) target = v->transform().position();
    // Added along the world axes, not turned with the car.
    target += data.lookOffset;
    float fov = data.fieldOfView;
    // The rig object's active state is the switch: StartAnimationHandler shows it only from a
    // certain level on, and a hidden rig leaves the pose as sampled.
    if (sr::GameObject* r = rig.Get(); r && r->activeInHierarchy()) {
        if (auto* effect = r->GetComponent<StartCameraRig>()) {
            effect->Apply(data.duration > 0.f ? t / data.duration : 1.f, target, position, fov);
        }
    }
    sr::Transform& ct = cam->transform();
    // The position goes first because LookAt aims from where the camera stands.
    ct.SetPosition(position);
    ct.LookAt(target);
    cam->fieldOfView = fov;
}
