// The car's drive effects in the real gameplay scene, headless: they cost
// nothing while nothing draws, and with a picture wanted (as in a window) a
// hard brake, a handbrake turn or a turn at full lock lays marks, a landing
// throws particles, and speed lines come above 200 km/h unless motion is
// reduced. The window tests of tests/render look at the same effects on screen.
#include <gtest/gtest.h>

#include "gameplay/CameraFeel.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/vehicle/CarController.hpp"
#include "gameplay/DriveEffects.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/UiDrawList.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;

namespace {

struct EffectsDrive : Drive {
    DriveEffects* effects = nullptr;
    sr::CarController* controller = nullptr;
    bool Ready() {
        if (!game().RunUntil([&] { return body() && !body()->isKinematic() && hud(); }, 20.0)) return false;
        gc().CameraController_Status(true);
        game().RunFrames(2);
        effects = car()->GetComponent<DriveEffects>();
        controller = car()->GetComponent<sr::CarController>();
        return effects && controller;
    }
    // A hard brake from 90 km/h on the test level's floor.
    void HardBrake() {
        car()->transform().SetRotation(sr::Quat{1.f, 0.f, 0.f, 0.f});
        Teleport(sr::Vec3(0.f, 0.6f, 10.f));
        body()->SetVelocity(car()->transform().forward() * 25.f);
        controller->useSharedInput = false;
        controller->input = sr::CarInput{};
        controller->input.brake = 1.f;
        Seconds(1.5);
        controller->useSharedInput = true;
    }
};

TEST(DriveEffects, NothingIsMadeWhileNothingDraws) {
    EffectsDrive d;
    ASSERT_TRUE(d.Ready());
    ASSERT_FALSE(sr::Renderer::Get()->buildsPlan()) << "the headless game builds no picture";
    d.HardBrake();
    d.Teleport(d.car()->transform().position() + sr::Vec3(0.f, 12.f, 0.f), 1);
    d.Seconds(3.0);
    EXPECT_EQ(d.effects->skidSegmentsLaid(), 0);
    EXPECT_EQ(d.effects->skidRenderer(), nullptr);
    EXPECT_EQ(d.effects->particlesAlive(), 0);
    EXPECT_EQ(sr::GameObject::Find("LandingParticle"), nullptr);
}

TEST(DriveEffects, BrakesAndHardTurnsMarkTheRoadLandingsThrowParticlesAndTheCarCastsAShadow) {
    EffectsDrive d;
    sr::Renderer::Get()->SetSkipsUnusedPlans(false); // as a window does
    ASSERT_TRUE(d.Ready());
    // Every opaque part of the car casts; the nitrous flames do not.
    int casting = 0;
    for (sr::MeshRenderer* r : d.car()->GetComponentsInChildren<sr::MeshRenderer>(true)) {
        casting += r->castShadows;
        if (r->material && (r->material->transparent || r->material->unlit)) {
            EXPECT_FALSE(r->castShadows);
        }
    }
    EXPECT_GT(casting, 8);
    EXPECT_GT(sr::Renderer::Get()->stats().shadows, 0) << "the car is drawn into the sun's shadow map";

    // The player's own inputs (keys), from speed on the test level's floor.
    struct Case {
        const char* what;
        float kmh;
        sr::CarInput input;
        bool marks;
    };
    const Case cases[] = {
        {"rolling straight", 90.f, sr::CarInput{1.f, 0.f, 0.f, 0.f, 0.f}, false},
        {"a gentle bend", 90.f, sr::CarInput{1.f, 0.f, 0.f, 0.3f, 0.f}, false},
        {"a hard brake", 90.f, sr::CarInput{0.f, 1.f, 0.f, 0.f, 0.f}, true},
        {"full lock at speed", 120.f, sr::CarInput{1.f, 0.f, 0.f, 1.f, 0.f}, true},
        {"a handbrake turn", 90.f, sr::CarInput{0.f, 0.f, 10.f, -1.f, 0.f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.car()->transform().SetRotation(sr::Quat{1.f, 0.f, 0.f, 0.f});
        d.Teleport(sr::Vec3(0.f, 0.6f, 10.f));
        d.body()->SetVelocity(d.car()->transform().forward() * (c.kmh / 3.6f));
        const int before = d.effects->skidSegmentsLaid();
        sr::CarController::sharedInput = c.input;
        d.Seconds(1.0);
        sr::CarController::sharedInput = sr::CarInput{};
        EXPECT_EQ(d.effects->skidSegmentsLaid() > before + 5, c.marks) << d.effects->skidSegmentsLaid() - before;
    }
    const int laid = d.effects->skidSegmentsLaid();
    ASSERT_NE(d.effects->skidRenderer(), nullptr);
    EXPECT_TRUE(d.effects->skidRenderer()->enabled());
    // One pool: a second brake reuses it, the mesh never grows.
    const size_t vertices = d.effects->skidRenderer()->mesh->vertices.size();
    d.HardBrake();
    EXPECT_GT(d.effects->skidSegmentsLaid(), laid);
    EXPECT_EQ(d.effects->skidRenderer()->mesh->vertices.size(), vertices);
    // They fade and are then no longer drawn.
    d.Seconds(d.effects->skidFadeSeconds + 0.5);
    EXPECT_FALSE(d.effects->skidRenderer()->enabled());

    EXPECT_EQ(d.effects->particlesAlive(), 0);
    d.Teleport(d.car()->transform().position() + sr::Vec3(0.f, 12.f, 0.f), 1);
    int most = 0;
    for (int i = 0; i < 240; ++i) {
        d.game().RunFrames(1);
        most = std::max(most, d.effects->particlesAlive());
    }
    EXPECT_GT(most, 5) << "a landing throws particles";
    EXPECT_LE(most, DriveEffects::kParticles);
    EXPECT_EQ(d.effects->particlesAlive(), 0) << "and they are gone a moment later";
}

TEST(DriveEffects, SpeedLinesShowAbove200KmhUnlessMotionIsReduced) {
    EffectsDrive d;
    sr::Renderer::Get()->SetSkipsUnusedPlans(false);
    ASSERT_TRUE(d.Ready());
    struct Case {
        float kmh;
        bool reduced;
        bool shown;
    };
    for (const Case c : {Case{150.f, false, false}, Case{215.f, false, true}, Case{240.f, true, false},
                         Case{0.f, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.kmh << (c.reduced ? " reduced motion" : ""));
        sr::PlayerPrefs::SetInt(CameraFeel::kReducedMotionKey, c.reduced ? 1 : 0);
        d.body()->SetVelocity(d.car()->transform().forward() * (c.kmh / 3.6f));
        d.game().RunFrames(2);
        EXPECT_EQ(d.effects->speedLines() > 0.f, c.shown) << "at " << d.controller->speed;
    }
    sr::PlayerPrefs::DeleteKey(CameraFeel::kReducedMotionKey);
}

} // namespace
