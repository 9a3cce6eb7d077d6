/*
 * Gives the car four looping sounds, each on a child object, and sets their volume every update
 * from engine speed, sideways slide, road speed and nitrous. Landings are detected here too: a
 * hard enough touchdown plays a thud and raises a counter that CameraFeel reads for its shake.
 * Start must have made the loops before they can sound; Drive skips a missing source.
 */
#include "gameplay/CarAudio.hpp"

#include <algorithm>
#include <cmath>

#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"

SR_DEFINE_CLASS(CarAudio)

namespace {
constexpr float kIdleRPM = 800.f;
constexpr float kTopRPM = 7000.f;
constexpr float kIdlePitch = 0.6f;
constexpr float kTopPitch = 2.f;
constexpr float kPausedTimeScale = 0.01f; // below this the game counts as paused

// Maps a range onto 0 to 1 and clamps outside it: 3900 rpm between 800 and 7000 gives 0.5. The two
// ends must differ, as their difference is the divisor.
float Ramp(float x, float from, float to) { return std::clamp((x - from) / (to - from), 0.f, 1.f); }

// Plays or stops a loop to match `on`, and sets its volume while it plays.
void Drive(sr::AudioSource* s, bool on, float volume) {
    if (!s) return;
    s->SetVolume(volume);
    if (on && !s->isPlaying()) s->Play();
    else if (!on && s->isPlaying()) s->Stop();
}
} // namespace

void CarAudio::Reflect(sr::Reflector& r) {
    r("minAirTime", minAirTime);
    r("softLandingSpeed", softLandingSpeed);
    r("hardLandingSpeed", hardLandingSpeed);
    r("slideStart", slideStart);
    r("slideFull", slideFull);
}

sr::AudioSource* CarAudio::MakeLoop(const char* name) {
    sr::GameObject* go = sr::GameObject::Create(name, &transform());
    auto* s = go->AddComponent<sr::AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    return s;
}

void CarAudio::Start() {
    engine_ = sr::Handle<sr::AudioSource>(MakeLoop("EngineSound"));
    tyres_ = sr::Handle<sr::AudioSource>(MakeLoop("TyreSound"));
    wind_ = sr::Handle<sr::AudioSource>(MakeLoop("WindSound"));
    nitrous_ = sr::Handle<sr::AudioSource>(MakeLoop("NitrousSound"));
    if (SoundsManager* sm = Toolbox::Soundmanager()) {
        engine_->clip = sm->engineLoop;
        tyres_->clip = sm->tyreSqueal;
        wind_->clip = sm->windLoop;
        nitrous_->clip = sm->nitrousHiss;
    }
}

void CarAudio::StopAll() {
    for (sr::AudioSource* s : {engine_.Get(), tyres_.Get(), wind_.Get(), nitrous_.Get()}) Drive(s, false, 0.f);
}

void CarAudio::OnDisable() { StopAll(); }

void CarAudio::WatchLanding(const sr::CarController& car, float dt) {
    const bool grounded = car.IsGrounded();
    const sr::Rigidbody* body = car.rigidbody();
    if (!grounded) {
        airTime_ += dt;
        // Overwritten in each airborne frame, so at touchdown it holds the last speed before
        // contact; by then the body's own velocity may already have been stopped by the ground.
        // Rising counts as 0.
        if (body) fallSpeed_ = std::max(0.f, -body->velocity().y);
    } else if (!wasGrounded_) {
        // Shorter hops, such as wheels leaving the road over a bump, make no landing, but the air
        // time is still cleared below.
        if (airTime_ >= minAirTime) {
            const float impact = Ramp(fallSpeed_, softLandingSpeed, hardLandingSpeed);
            if (impact > 0.f) {
                ++landings;
                lastLandingImpact = impact;
                // Even the softest counted landing is heard at just over a quarter volume; an
                // impact of 0.5 plays at 0.625.
                if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->landingThud, 0.25f + 0.75f * impact);
            }
        }
        airTime_ = 0.f;
        fallSpeed_ = 0.f;
    }
    wasGrounded_ = grounded;
}

void CarAudio::Update() {
    const sr::CarController* car = gameObject().GetComponent<sr::CarController>();
    if (!car) return;
    // Returning before WatchLanding also freezes the air time, so a pause in mid-jump doesn't
    // lengthen it.
    if (sr::Time::timeScale() < kPausedTimeScale) {
        StopAll(); // the game is paused (its pause screen holds time at a crawl)
        return;
    }
    WatchLanding(*car, sr::Time::deltaTime());

    const SoundsManager* sm = Toolbox::Soundmanager();
    const float level = sm ? sm->EffectsLevel() : 0.f;
    const bool grounded = car->IsGrounded();

    const float revs = Ramp(car->engineRPM, kIdleRPM, kTopRPM);
    if (sr::AudioSource* e = engine_.Get()) e->SetPitch(kIdlePitch + (kTopPitch - kIdlePitch) * revs);
    // Idling without throttle gives 0.35 of the effects level; top revs with a throttle of 1 reach
    // the full level.
    Drive(engine_.Get(), car->engineSound, level * std::min(1.f, 0.35f + 0.45f * revs + 0.2f * car->throttle));

    float slide = 0.f;
    if (const sr::Rigidbody* body = car->rigidbody(); body && grounded) {
        // Only the velocity along the car's right axis counts, so fast straight driving makes no
        // squeal. In the air the slide stays 0.
        slide = Ramp(std::fabs(glm::dot(body->velocity(), transform().right())), slideStart, slideFull);
    }
    Drive(tyres_.Get(), slide > 0.f, level * 0.8f * slide);
    // With these limits 150 km/h gives 0.5, which plays the wind at 0.35 of the effects level.
    const float rush = Ramp(car->speed, 40.f, 260.f);
    Drive(wind_.Get(), rush > 0.f, level * 0.7f * rush);
    Drive(nitrous_.Get(), car->boosting, level * 0.7f);
}
