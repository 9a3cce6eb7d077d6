// The driving car's sounds in the real gameplay scene: the engine note follows
// the revs, every car sound stops under the pause screen and follows the
// player's sound switch, and a landing thuds once, louder for a bigger drop.
#include <gtest/gtest.h>

#include "core/SoundsManager.hpp"
#include "gameplay/CarAudio.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;

namespace {

const char* kThud = "Audio/landing_thud";

// The drive after the countdown: the car free on the floor, the buttons shown.
CarAudio& Ready(Drive& d) {
    EXPECT_TRUE(d.game().RunUntil([&] { return d.body() && !d.body()->isKinematic() && d.hud(); }, 20.0));
    d.hud()->Set_CarControls(true);
    d.game().RunFrames(2);
    CarAudio* audio = d.car()->GetComponent<CarAudio>();
    EXPECT_NE(audio, nullptr) << "the spawned car carries its sounds";
    return *audio;
}

// The volume of the last thud played.
float LastThudVolume() {
    const auto& records = sr::AudioSystem::Get().records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind == sr::AudioRecordKind::OneShot && it->clip == kThud) return it->volume;
    }
    return -1.f;
}

} // namespace

TEST(CarSound, EngineNoteRisesWithRevsStopsWhilePausedAndFollowsTheSoundSwitch) {
    Drive d;
    CarAudio& audio = Ready(d);
    ASSERT_NE(audio.engine(), nullptr);
    d.Seconds(0.5);
    ASSERT_TRUE(audio.engine()->isPlaying());
    const float idlePitch = audio.engine()->pitch();
    const float idleRPM = d.car()->GetComponent<sr::CarController>()->engineRPM;

    ASSERT_TRUE(d.game().Press("HUD/Controls/Gas"));
    d.Seconds(2.0);
    const float rpm = d.car()->GetComponent<sr::CarController>()->engineRPM;
    ASSERT_GT(rpm, idleRPM + 1000.f);
    EXPECT_GT(audio.engine()->pitch(), idlePitch + 0.2f) << "revs " << idleRPM << " -> " << rpm;
    EXPECT_TRUE(audio.wind()->isPlaying()) << "wind at speed";
    ASSERT_TRUE(d.game().Release("HUD/Controls/Gas"));

    ASSERT_TRUE(d.game().Click("HUD/TopLeft/Pause"));
    ASSERT_TRUE(d.game().RunUntil([&] { return d.game().FindAny("Pause") != nullptr; }, 3.0));
    d.game().RunFrames(2);
    for (sr::AudioSource* s : {audio.engine(), audio.wind(), audio.tyres(), audio.nitrous()}) {
        EXPECT_FALSE(s->isPlaying()) << s->gameObject().name << " under the pause screen";
    }
    ASSERT_TRUE(d.game().Tap("Pause/Panel/Resume"));
    d.game().RunFrames(5);
    EXPECT_TRUE(audio.engine()->isPlaying()) << "back after the pause";

    SoundsManager* sm = Toolbox::Soundmanager();
    ASSERT_NE(sm, nullptr);
    EXPECT_GT(audio.engine()->volume(), 0.f);
    sm->Set_SoundStatus(false);
    d.game().RunFrames(2);
    EXPECT_EQ(audio.engine()->volume(), 0.f) << "the sound switch silences the engine";
    sm->Set_SoundStatus(true);
}

TEST(CarSound, ALandingThudsOnceAndLouderForABiggerDrop) {
    Drive d;
    CarAudio& audio = Ready(d);
    const sr::Vec3 floor = d.car()->transform().position();
    float volumes[2] = {};
    const float drops[2] = {1.5f, 9.f};
    for (int i = 0; i < 2; ++i) {
        d.Seconds(1.0); // settled
        const int before = Drive::OneShots(kThud);
        d.Teleport(floor + sr::Vec3(0.f, drops[i], 0.f), 1);
        d.Seconds(3.0); // the fall, the landing and the settling after it
        EXPECT_EQ(Drive::OneShots(kThud), before + 1) << "drop of " << drops[i] << " m";
        volumes[i] = LastThudVolume();
    }
    EXPECT_GT(volumes[1], volumes[0] + 0.1f);
    EXPECT_GT(audio.lastLandingImpact, 0.f);
}
