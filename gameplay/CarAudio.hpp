// CarAudio: the sounds of the driving car. The game adds it to the car it
// spawns; it plays four loops on sources of its own (children of the car) and
// the landing thud through the sound manager's effects source:
//   engine   pitch and volume follow the car's engineRPM (and the throttle);
//            silent while the car's engineSound switch is off;
//   tyres    a squeal that grows with the sideways slide of a grounded car;
//   wind     rising with speed;
//   nitrous  a hiss while nitrous burns;
//   landing  one thud per landing after a jump, louder for a harder impact.
// Every loop's volume is multiplied by the sound manager's effects level, so
// the player's sound switch and volume apply to them as to every effect. All
// of it stops while the game is paused (time held at or near 0) and starts again after.
//
// It also keeps the landing read-outs (landings, lastLandingImpact) that the
// camera's shake reads.
#pragma once

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {
class CarController;
}

class CarAudio : public sr::Component {
    SR_CLASS(CarAudio, sr::Component)
public:
    // Tuning.
    float minAirTime = 0.25f;     // seconds off the ground before touching down counts as a landing
    float softLandingSpeed = 2.f; // m/s downwards at touch-down that makes no thud
    float hardLandingSpeed = 16.f; // m/s downwards that makes the loudest thud
    float slideStart = 2.5f;      // m/s sideways where the squeal begins
    float slideFull = 10.f;       // ... and where it is loudest

    // Read-outs.
    int landings = 0;               // thuds played so far
    float lastLandingImpact = 0.f;  // 0..1, of the last landing

    sr::AudioSource* engine() const { return engine_.Get(); }
    sr::AudioSource* tyres() const { return tyres_.Get(); }
    sr::AudioSource* wind() const { return wind_.Get(); }
    sr::AudioSource* nitrous() const { return nitrous_.Get(); }

    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    sr::AudioSource* MakeLoop(const char* name);
    void WatchLanding(const sr::CarController& car, float dt);
    void StopAll();

    sr::Handle<sr::AudioSource> engine_, tyres_, wind_, nitrous_;
    float airTime_ = 0.f;
    float fallSpeed_ = 0.f;
    bool wasGrounded_ = true;
};
