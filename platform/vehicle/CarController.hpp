// CarController: drives one car. It sits on the car's root object beside its
// Rigidbody; the WheelColliders below it are its wheels (front ones, ahead of the
// centre of mass, steer; the `drive` setting says which ones are powered; the
// rear ones take the handbrake). Each fixed step it turns the five inputs into
// wheel torques and steering, adds down force and the nitrous thrust, keeps the
// car steady in the air, and updates its read-outs; each frame it poses the
// wheel models.
//
// Inputs: the game writes `sharedInput` (the HUD's buttons and keys) every
// update and every car with useSharedInput reads it; a car driven otherwise
// (the autopilot, a test) clears useSharedInput and writes `input` itself.
// Read-outs for the HUD: `speed` (km/h) and `nitrous` (0..100) per car, and the
// shared ones (sharedSpeed, sharedNitrous) of the car reading shared input.
// The speed is how fast the car moves (a car at rest reads 0), measured over
// the last step.
//
// Tuning fields use the names of the game's tuning panel (engineTorque,
// brakeTorque, maxspeed, engineInertia, steerAngle, steeringSensitivity,
// downForce); they may change while driving.
//
// A wall is not a trap: a car whose body meets a rail or wall beside or ahead
// of it (probed by short rays at body height) loses only the part of its
// motion going into the wall, and its nose is turned off the wall to run along
// it, so it slides on with most of its speed and gas held never pins it.
//
// Not for: the physics of the wheels themselves (WheelCollider), the camera
// (ChaseCamera), sounds (engineSound is the switch; a sound component reads it
// with engineRPM).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class Rigidbody;
class WheelCollider;
class Collider;

// The five driving inputs, as the HUD writes them.
struct CarInput {
    float gas = 0.f;       // 0..1 throttle
    float brake = 0.f;     // 0..1; held at a standstill it reverses
    float handbrake = 0.f; // any value above 0 pulls it (the HUD writes 10)
    float steer = 0.f;     // -1 left .. 1 right
    float boost = 0.f;     // above 0: nitrous on while there is any
};

enum class WheelDrive { Front = 0, Rear = 1, All = 2 };

class CarController : public Component {
    SR_CLASS(CarController, Component)
public:
    // --- Tuning (file fields of the same names) ---
    float engineTorque = 380.f;       // N·m at the crank, full throttle
    float brakeTorque = 1500.f;       // N·m per wheel at full brake
    float maxspeed = 220.f;           // km/h the engine pushes to (without nitrous)
    float engineInertia = 1.5f;       // how slowly the engine answers the throttle: 0.1 × value s to full
    float steerAngle = 35.f;          // maximum steering angle, degrees
    float steeringSensitivity = 12.f; // how fast the wheels turn to the input: full lock in 1/value s
    float downForce = 30.f;           // grip that grows with speed: presses a grounded car down by
                                      // downForce × speed (m/s) / 200 m/s²
    float gearRatio = 9.f;            // crank to wheel, all gears in one
    float reverseSpeed = 35.f;        // km/h
    float handbrakeTorque = 6000.f;   // N·m per rear wheel
    WheelDrive drive = WheelDrive::All; // file: 0 front, 1 rear, 2 all
    // Nitrous: units per second used while boosting and regained otherwise,
    // the extra push (m/s² along the car) and the extra top speed (km/h).
    float nitrousConsumption = 25.f;
    float nitrousRegeneration = 8.f;
    float nitrousAcceleration = 9.f;
    float nitrousMaxSpeed = 60.f;
    // Steering from keys and buttons (the shared input, which is all or
    // nothing): the wheel turns in and back over digitalSteerTime seconds, and
    // the lock it turns to falls with speed so that full lock asks for no more
    // than digitalMaxLateral m/s² of cornering: at speed it bends the line
    // without spinning the car, and a tap is a nudge, not a swerve.
    float digitalSteerTime = 0.15f;
    float digitalMaxLateral = 14.f;
    // Against a wall: how fast (1/s) the nose is turned to run along it.
    float wallAlignRate = 5.f;
    bool engineSound = true; // the car's engine sound is playing

    // --- Inputs ---
    bool useSharedInput = true;
    CarInput input;
    static CarInput sharedInput;

    // --- Read-outs, updated each fixed step ---
    float speed = 0.f;        // km/h, always positive
    float forwardSpeed = 0.f; // km/h along the car, negative when reversing
    float nitrous = 100.f;    // 0..100
    bool boosting = false;
    bool againstWall = false; // a rail or wall touches the body this step
    float engineRPM = 0.f;    // 800 idle .. 7000
    float throttle = 0.f;     // 0..1, after engine inertia
    float steerInput = 0.f;   // -1..1, after steering sensitivity
    static float sharedSpeed;
    static float sharedNitrous;

    // Wheels on the ground now.
    int GroundedWheels() const;
    bool IsGrounded() const { return GroundedWheels() > 0; }
    // The object the first grounded wheel stands on (null in the air). Valid
    // until the end of the frame.
    Collider* GroundCollider() const;
    const std::vector<Handle<WheelCollider>>& wheels() const { return wheels_; }
    Rigidbody* rigidbody() const;

    void SetEngineSound(bool on) { engineSound = on; }
    // Puts the car upright where it stands, at rest (the flip-over recovery).
    void ResetUpright();

    static void Describe(ClassBuilder<CarController>& c);
    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct WheelSlot {
        Handle<WheelCollider> wheel;
        Handle<GameObject> model;
        bool front = false;
    };
    void FindWheels();
    void ApplyAirControl(Rigidbody& rb, float dt);
    void ApplyGroundHelpers(Rigidbody& rb, float dt);
    void ApplyWallSlide(Rigidbody& rb, float dt);
    // Measures the body's extent (bodyLo_, bodyHi_) from its colliders.
    void MeasureBody(Rigidbody& rb);
    // Whether the body is made as it was when last measured: the same
    // colliders count, with the same boxes and the same poses up to the car,
    // so its extent is the last one measured but for rounding. Notes it.
    bool BodyAsMeasured(const Rigidbody& rb);

    mutable Handle<Rigidbody> body_; // rigidbody()'s last answer
    std::vector<Handle<WheelCollider>> wheels_;
    std::vector<WheelSlot> slots_;
    std::vector<WheelCollider*> stepWheels_; // slots_' wheels, looked up once per fixed step
    float upsideDownTime_ = 0.f;
    Vec3 wallNormal_{0.f}; // away from the wall the body touched last step (0: none)
    float wheelbase_ = 2.6f; // metres between the front and rear wheels
    // The body's box in the car's frame, measured each step from the
    // colliders below the car, which are looked up again whenever the body's
    // shape version changes.
    Vec3 bodyLo_{-0.9f, 0.4f, -2.1f};
    Vec3 bodyHi_{0.9f, 1.f, 2.1f};
    std::vector<Handle<Collider>> bodyColliders_;
    // What each of bodyColliders_ added to the last measure, for BodyAsMeasured.
    struct BodyPart {
        static constexpr int kLevels = 4; // transforms from the collider's own up to the car's
        // Compared bit for bit, so without padding.
        struct Box {
            const Collider* collider = nullptr;
            uint32_t counts = 0;
            uint32_t unused = 0;
            Vec3 centre{0.f}, size{0.f};
        } box;
        struct Pose {
            const Transform* transform = nullptr;
            Vec3 position{0.f};
            Quat rotation{1.f, 0.f, 0.f, 0.f};
            Vec3 scale{1.f};
        } poses[kLevels];
        int levels = 0;
        static_assert(sizeof(Box) == sizeof(void*) + 8 + 2 * sizeof(Vec3));
        static_assert(sizeof(Pose) == sizeof(void*) + 2 * sizeof(Vec3) + sizeof(Quat));
    };
    std::vector<BodyPart> bodyParts_;
    bool bodyMeasured_ = false; // bodyLo_/bodyHi_ were measured from the body bodyParts_ describes
    Handle<Rigidbody> measuredBody_;
    uint32_t measuredVersion_ = 0;
    Vec3 lastPosition_{0.f};
    bool hasLastPosition_ = false;
};

} // namespace sr
