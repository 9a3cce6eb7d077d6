// The chase camera's feel in the real gameplay scene: a hard landing shakes it
// and nitrous widens its view, unless the player's reduced-motion switch is on.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/CameraFeel.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;

// Runs the same landing and boost twice, each time in a newly booted drive, first with the switch
// at 0 and then at 1. Reduced motion must leave both effects at zero, while full motion must push
// both past a threshold.
TEST(CameraFeel, AHardLandingShakesAndNitrousWidensTheViewUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Drive d;
        sr::PlayerPrefs::SetInt(CameraFeel::kReducedMotionKey, reduced ? 1 : 0);
        // A body that is no longer kinematic means physics now moves the car, so the drop below
        // can fall and land.
        ASSERT_TRUE(d.game().RunUntil([&] { return d.body() && !d.body()->isKinematic() && d.hud(); }, 20.0));
        d.hud()->Set_CarControls(true);
        d.gc().CameraController_Status(true); // as the countdown ends
        d.game().RunFrames(2);
        CameraFeel* feel = d.gc().cameraController->gameObject().GetComponent<CameraFeel>();
        ASSERT_NE(feel, nullptr);

        float shake = 0.f;
        // One frame instead of the default three, so that the loop watches nearly the whole fall.
        // It keeps the largest offset, as a single reading could miss the shake.
        d.Teleport(d.car()->transform().position() + sr::Vec3(0.f, 12.f, 0.f), 1);
        for (int i = 0; i < 240; ++i) {
            d.game().RunFrames(1);
            shake = std::max(shake, glm::length(feel->shakeOffset));
        }
        if (reduced) EXPECT_EQ(shake, 0.f);
        else EXPECT_GT(shake, 0.02f);

        auto* lens = d.gc().cameraController->gameObject().GetComponent<sr::Camera>();
        const float before = lens->fieldOfView;
        ASSERT_TRUE(d.game().Press("HUD/Controls/Gas"));
        d.Seconds(1.0); // nitrous needs the car moving
        ASSERT_TRUE(d.game().Press("HUD/Controls/Nitrous"));
        d.Seconds(1.0);
        // Without this check the reduced pass could succeed merely because nitrous had not fired,
        // leaving the kick at 0.
        ASSERT_TRUE(d.car()->GetComponent<sr::CarController>()->boosting)
            << "nitrous " << d.car()->GetComponent<sr::CarController>()->nitrous << " input "
            << sr::CarController::sharedInput.boost;
        if (reduced) EXPECT_EQ(feel->fieldOfViewKick, 0.f);
        else EXPECT_GT(feel->fieldOfViewKick, 4.f) << "view " << before << " -> " << lens->fieldOfView;
        d.game().Release("HUD/Controls/Nitrous");
        d.game().Release("HUD/Controls/Gas");
        sr::PlayerPrefs::DeleteKey(CameraFeel::kReducedMotionKey);
    }
}
