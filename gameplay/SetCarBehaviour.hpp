// SetCarBehaviour: the in-air recovery aid of a vehicle. Half a second (game
// time) into a spell with no wheel on the ground it starts to bring the car
// level: each physics step roll and pitch go a fraction (2.5 x the step
// length) of the way towards level, the heading kept, and the tumbling about
// those axes dies down by the same fraction; the game runs at 0.92 until 2 s
// after the aid began (only from full pace: a course's slow motion or a stopped
// game is not touched, nor set going again). One call is pending at a time, and
// landing cancels a pending one, so time is never left slowed down.
// `flight` says whether the ground last touched is the course's last container
// ("CONTAINER_Last" in its name). ResetButton reloads the scene.
#pragma once

#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"
#include "platform/physics/WheelCollider.hpp"

class SetCarBehaviour : public sr::Component {
    SR_CLASS(SetCarBehaviour, sr::Component)
public:
    static constexpr float kDelay = 0.5f;      // airborne this long before the aid starts
    static constexpr float kTimeScale = 0.92f; // the game's pace while it works
    static constexpr float kResetSeconds = 2.f;

    bool isSetting = false;
    sr::Vec3 initialPos{0.f};
    std::vector<sr::Handle<sr::WheelCollider>> wheelColliders;
    sr::WheelHit wheelHit;
    bool flight = false;

    static void Describe(sr::ClassBuilder<SetCarBehaviour>& c);
    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    bool IsGrounded();
    void CarRotSet();
    void Set();
    void ResetButton();

    bool levelling() const { return levelling_; }
    // `rotation` turned `fraction` of the way towards level, its heading kept.
    static sr::Quat TowardsLevel(const sr::Quat& rotation, float fraction);

private:
    bool levelling_ = false;
};
