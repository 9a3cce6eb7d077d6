/*
 * Runs in LateUpdate on top of the view the chase camera has set. A new landing counted by the
 * car's CarAudio starts a fading shake that moves the camera, and nitrous eases extra degrees into
 * the lens's field of view. Without an enabled chase camera that has a car, both effects are
 * dropped.
 */
#include "gameplay/CameraFeel.hpp"

#include <algorithm>
#include <cmath>

#include "gameplay/CarAudio.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

SR_DEFINE_CLASS(CameraFeel)

namespace {
// Asked every frame: made once, when the program starts.
const std::string gReducedMotionKey = CameraFeel::kReducedMotionKey;
} // namespace

bool CameraFeel::ReducedMotion() { return sr::PlayerPrefs::GetInt(gReducedMotionKey, 0) == 1; }

void CameraFeel::Reflect(sr::Reflector& r) {
    r("hardLanding", hardLanding);
    r("shakeAmplitude", shakeAmplitude);
    r("shakeSeconds", shakeSeconds);
    r("nitrousFieldOfView", nitrousFieldOfView);
    r("kickRate", kickRate);
}

void CameraFeel::LateUpdate() {
    shakeOffset = sr::Vec3(0.f);
    const sr::ChaseCamera* chase = gameObject().GetComponent<sr::ChaseCamera>();
    const sr::CarController* car = chase && chase->enabled() ? chase->playerCar.Get() : nullptr;
    if (!car) {
        shake_ = 0.f;
        fieldOfViewKick = 0.f;
        lastFov_ = -1.f;
        return;
    }
    const float dt = sr::Time::deltaTime();
    const bool reduced = ReducedMotion();

    if (const CarAudio* audio = car->gameObject().GetComponent<CarAudio>()) {
        // The first reading only records the counter, so landings made before this camera began
        // watching cause no shake.
        if (seenLandings_ >= 0 && audio->landings != seenLandings_ && audio->lastLandingImpact >= hardLanding)
            shake_ = std::max(shake_, audio->lastLandingImpact);
        seenLandings_ = audio->landings;
    }
    if (reduced) shake_ = 0.f;
    if (shake_ > 0.f) {
        clock_ += dt;
        // Squaring makes weak shakes much smaller: at amplitude 0.25, a shake of 1 moves 0.25 m
        // and one of 0.5 only 0.0625 m. It also softens the end of the fade.
        const float a = shakeAmplitude * shake_ * shake_;
        shakeOffset = transform().right() * (a * std::sin(clock_ * 53.f)) +
                      transform().up() * (a * std::sin(clock_ * 41.f + 1.3f));
        transform().SetPosition(transform().position() + shakeOffset);
        shake_ = std::max(0.f, shake_ - dt / std::max(shakeSeconds, 0.01f));
    }

    const float want = car->boosting && !reduced ? nitrousFieldOfView : 0.f;
    // The exponential keeps the easing the same at different frame rates. With kickRate 6 and a
    // frame of 1/60 s, about 9.5% of the remaining gap closes.
    fieldOfViewKick += (want - fieldOfViewKick) * (1.f - std::exp(-kickRate * dt));
    if (reduced) fieldOfViewKick = 0.f;
    if (sr::Camera* lens = gameObject().GetComponent<sr::Camera>()) {
        // The chase camera sets the view afresh in most of its modes; where it
        // left it alone, the view is still the one this set last frame.
        if (lastFov_ < 0.f || std::fabs(lens->fieldOfView - lastFov_) > 1e-3f) baseFov_ = lens->fieldOfView;
        // The kick is added to the remembered base, not to the current view, or it would pile up
        // in frames where the chase camera leaves the lens alone.
        lens->fieldOfView = baseFov_ + fieldOfViewKick;
        lastFov_ = lens->fieldOfView;
    }
}
