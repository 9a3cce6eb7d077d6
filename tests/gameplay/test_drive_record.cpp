// The drive record: what goes in comes back within its quantisation, a minute
// of driving stays small, and a damaged byte form is refused whole.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/DriveRecord.hpp"

namespace {

// A minute of lively driving: steering that never holds still, gas and brake
// going on and off, a car going up, along and over a long course.
DriveRecord Minute(std::vector<sr::CarInput>& inputs, std::vector<DriveRecord::Pose>& poses,
                   std::vector<DriveRecord::State>& states) {
    DriveRecord r;
    // 3000 steps of 0.02 s make the minute. The inputs are noted at every step, the poses at every
    // fifth.
    for (int step = 0; step < 3000; ++step) {
        const float t = float(step) * 0.02f;
        sr::CarInput in;
        // In each round of 400 steps (8 s) the gas is on for steps 0 to 299 and the brake for 340
        // to 399. The 40 steps between have neither, so coasting is recorded too.
        in.gas = step % 400 < 300 ? 1.f : 0.f;
        in.brake = step % 400 >= 340 ? 1.f : 0.f;
        // On for the last 19 steps of every 1000, with 10 as its full value rather than 1.
        in.handbrake = step % 1000 > 980 ? 10.f : 0.f;
        in.steer = std::sin(t * 0.7f);
        in.boost = step % 600 < 50 ? 1.f : 0.f;
        inputs.push_back(in);
        r.AddInput(in);
        // One sample each 0.1 s, 600 in all, so sample i belongs to the time i / 10 s.
        if (step % 5 == 0) {
            DriveRecord::Pose p;
            p.position = sr::Vec3(40.f * std::sin(t * 0.1f), 3.f + std::sin(t), 900.f + 35.f * t);
            // The angle grows to almost 18 radians, nearly three full turns about a tilted axis,
            // so the rotation passes through every heading more than once.
            p.rotation = glm::angleAxis(t * 0.3f, glm::normalize(sr::Vec3(0.2f, 1.f, 0.1f)));
            p.speed = 120.f + 60.f * std::sin(t * 0.2f);
            // The four numbers change at different moments and cover a negative value: the third
            // starts at -1 and ends at 1, while the first falls from 90 to 31 and the last climbs
            // in tens to 80.
            DriveRecord::State s{90 - int(t), 2 - int(t / 30.f), int(t / 20.f) - 1, 10 * int(t / 7.f)};
            poses.push_back(p);
            states.push_back(s);
            r.AddSample(p, s);
        }
    }
    return r;
}

} // namespace

TEST(DriveRecord, AMinuteComesBackWithinItsQuantisationInAFewKilobytes) {
    std::vector<sr::CarInput> inputs;
    std::vector<DriveRecord::Pose> poses;
    std::vector<DriveRecord::State> states;
    const DriveRecord r = Minute(inputs, poses, states);
    // 24 KiB is 24576 bytes, or about 8 bytes for each of the 3000 steps with the samples
    // included.
    EXPECT_LT(r.bytes(), 24u * 1024u) << "a minute of driving, steering all the time";

    const std::vector<sr::CarInput> in = r.Inputs();
    ASSERT_EQ(in.size(), inputs.size());
    for (size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(in[i].gas, inputs[i].gas, 1.f / 30.f);
        EXPECT_NEAR(in[i].steer, inputs[i].steer, 1.f / 500.f);
        // Brake, handbrake and boost are compared only as on or off, so their strength is not
        // promised to come back: a handbrake of 10 may return as another positive value.
        EXPECT_EQ(in[i].brake > 0.f, inputs[i].brake > 0.f);
        EXPECT_EQ(in[i].handbrake > 0.f, inputs[i].handbrake > 0.f);
        EXPECT_EQ(in[i].boost > 0.f, inputs[i].boost > 0.f);
        // Stops at the first bad step; otherwise one fault could print thousands of failures.
        if (HasFailure()) break;
    }
    const std::vector<DriveRecord::Pose> back = r.Poses();
    ASSERT_EQ(back.size(), poses.size());
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        // The same small limit holds for the last sample as for the first, so rounding errors must
        // not add up from sample to sample.
        EXPECT_LT(glm::distance(back[i].position, poses[i].position), 0.01f) << "no drift over the minute";
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_GT(std::abs(glm::dot(back[i].rotation, poses[i].rotation)), 0.9999f);
        EXPECT_NEAR(back[i].speed, poses[i].speed, 1.01f);
        EXPECT_EQ(r.StateAt(i), states[i]);
        if (HasFailure()) break;
    }
    // Halfway between two samples the pose lies between them.
    const DriveRecord::Pose mid = DriveRecord::Interpolate(back, 10.05f);
    // At ten samples a second, 10.05 s falls midway between sample 100 (10.0 s) and sample 101
    // (10.1 s).
    EXPECT_LT(glm::distance(mid.position, 0.5f * (back[100].position + back[101].position)), 0.01f);
}

TEST(DriveRecord, TheByteFormComesBackWholeAndADamagedOneIsRefused) {
    std::vector<sr::CarInput> inputs;
    std::vector<DriveRecord::Pose> poses;
    std::vector<DriveRecord::State> states;
    const DriveRecord r = Minute(inputs, poses, states);
    const std::string bytes = r.Serialize();

    DriveRecord back;
    ASSERT_TRUE(back.Parse(bytes));
    // Writing the parsed record out again must give the same bytes, which covers the whole content
    // without comparing it field by field.
    EXPECT_EQ(back.Serialize(), bytes);

    std::string flipped = bytes;
    flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x40);
    std::string wrongMagic = bytes;
    wrongMagic[0] = 'X';
    // In order: half the bytes, one byte too many, a wrong first byte, one bit turned over in the
    // middle, and nothing at all.
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), bytes + "x", wrongMagic, flipped,
                                       std::string()}) {
        // Each damaged form meets a fresh copy that already holds the good record, so a parse that
        // overwrote part of it before failing would show in the next comparison.
        DriveRecord kept = back;
        EXPECT_FALSE(kept.Parse(damaged));
        EXPECT_EQ(kept.Serialize(), bytes) << "a refused form leaves the record as it was";
    }
}
