// DriveRecord: a compact record of one drive, kept in memory while it runs.
//   inputs   the five values the car read, once per fixed step, packed in two
//            bytes (gas in sixteenths, steer in 255ths, brake, handbrake and
//            nitrous as on/off) and run-length coded: a held input costs
//            nothing until it changes
//   samples  every 0.1 s of drive time the car's pose and speed: position in
//            centimetres as a change from the last sample (a whole position
//            when the change does not fit), the rotation as a quaternion in
//            1/32767ths, speed in 2 km/h steps (15 bytes a sample)
//   state    the drive's clock, lives, checkpoint and coins, stored only at
//            the sample where one of them changed
// A minute of driving is a few kilobytes. Decoding gives the same values
// back within the quantisation (1 cm, a few hundredths of a degree); positions do not drift,
// since each change is taken from the last decoded position.
//
// DriveRecorder (DriveRecorder.hpp) fills one for the drive in progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.hpp"
#include "platform/vehicle/CarController.hpp"

class DriveRecord {
public:
    static constexpr float kSampleSeconds = 0.1f;

    struct Pose {
        sr::Vec3 position{0.f};
        sr::Quat rotation{1.f, 0.f, 0.f, 0.f};
        float speed = 0.f; // km/h
    };
    struct State {
        int clock = 0; // seconds left on the countdown
        int lives = 0;
        int checkpoint = -1; // index among the level's checkpoints, -1 none
        int coins = 0;       // picked up on this drive
        bool operator==(const State&) const = default;
    };

    void Clear();
    // Room for a drive of `steps` fixed steps sampled every `stepsPerSample`,
    // so recording it allocates nothing on the way.
    void Reserve(size_t steps, size_t stepsPerSample);
    void AddInput(const sr::CarInput& input);
    void AddSample(const Pose& pose, const State& state);

    size_t inputSteps() const { return steps_; }
    size_t sampleCount() const { return sampleCount_; }
    // Bytes the record holds.
    size_t bytes() const { return inputs_.size() * sizeof(InputRun) + samples_.size() + states_.size() * sizeof(StateEntry); }

    // Decoded again.
    std::vector<sr::CarInput> Inputs() const;
    std::vector<Pose> Poses() const;
    // The state in force at sample `index`.
    State StateAt(size_t index) const;

    // The pose at drive time `t` seconds, between the two nearest samples.
    static Pose Interpolate(const std::vector<Pose>& poses, float t);

    // A flat byte form for files, with a checksum; Parse is false (and the
    // record unchanged) on anything damaged.
    std::string Serialize() const;
    // The same bytes added to the end of `out`.
    void SerializeTo(std::string& out) const;
    // The most bytes Serialize gives while the record stays within the room it has.
    size_t SerializedCapacity() const;
    bool Parse(const std::string& bytes);

    static uint16_t PackInput(const sr::CarInput& input);
    static sr::CarInput UnpackInput(uint16_t packed);

private:
    struct InputRun {
        uint16_t packed;
        uint16_t repeat; // further steps with the same inputs
    };
    struct StateEntry {
        uint32_t sample;
        int16_t clock;
        int8_t lives;
        int8_t checkpoint;
        int32_t coins;
    };
    std::vector<InputRun> inputs_;
    std::vector<uint8_t> samples_;
    std::vector<StateEntry> states_;
    size_t steps_ = 0;
    size_t sampleCount_ = 0;
    int32_t last_[3] = {0, 0, 0}; // last sample's position, centimetres
};
