// A car stuck with the gas held gets "back on the road", which puts it on the
// driving line just behind where it was, facing along it, for no life.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/BackOnTheRoad.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/DrivingLine.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;

namespace {

constexpr const char* kPrompt = "HUD/BackOnTheRoad/Button";

void Wall(const sr::Vec3& at, const sr::Vec3& size) {
    sr::GameObject* w = sr::GameObject::Create("Wall");
    w->transform().localPosition = at;
    w->AddComponent<sr::BoxCollider>()->SetSize(size);
}

TEST(CoreBackOnTheRoad, ACarPinnedByItsOwnGasGetsThePromptAndIsPutBackOnTheLineBehind) {
    Drive d;
    ASSERT_TRUE(d.game().RunUntil([&] { return d.body() && !d.body()->isKinematic() && d.hud(); }, 20.0));
    d.hud()->Set_CarControls(true); // the driving buttons, as at the end of the countdown
    d.game().RunFrames(2);
    // A driving line 5 m to the right of the car, and a pocket of rails the car
    // cannot get out of by driving forwards.
    sr::GameObject* lineObject = sr::GameObject::Create("DrivingLine");
    auto* line = lineObject->AddComponent<sr::DrivingLine>();
    for (float z = -20.f; z <= 200.f; z += 4.f) line->points.push_back({sr::Vec3(5.f, 0.f, z), 60.f, false});
    line->Changed();
    const sr::Vec3 start = d.car()->transform().position();
    Wall(start + sr::Vec3(0.f, 0.5f, 3.2f), sr::Vec3(6.f, 1.f, 0.4f));
    Wall(start + sr::Vec3(-1.5f, 0.5f, 0.f), sr::Vec3(0.4f, 1.f, 8.f));
    Wall(start + sr::Vec3(1.5f, 0.5f, 0.f), sr::Vec3(0.4f, 1.f, 8.f));
    const int lives = d.gc().Lives();

    ASSERT_TRUE(d.game().Press("HUD/Controls/Gas"));
    d.Seconds(1.5);
    EXPECT_EQ(d.game().Find(kPrompt), nullptr) << "not while it might still get going";
    EXPECT_TRUE(d.game().RunUntil([&] { return d.game().Find(kPrompt) != nullptr; }, 2.6))
        << "offered 3 s after it stopped against the rail";
    EXPECT_EQ(d.game().Text(kPrompt + std::string("/Label")), "back on the road");
    ASSERT_TRUE(d.game().Release("HUD/Controls/Gas"));
    ASSERT_TRUE(d.game().Click(kPrompt));
    d.Seconds(0.5);

    const sr::Vec3 p = d.car()->transform().position();
    EXPECT_NEAR(p.x, 5.f, 0.3f) << "on the line";
    EXPECT_LT(p.z, start.z + 0.5f) << "behind where it stood";
    EXPECT_GT(p.z, start.z - 6.f) << "just behind, not back at the start";
    const sr::Vec3 f = d.car()->transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 0.f, 2.f) << "facing along the line, and staying so";
    EXPECT_EQ(d.gc().Lives(), lives) << "no life taken";
    EXPECT_EQ(d.game().Find(kPrompt), nullptr) << "the prompt goes once used";
}

TEST(CoreBackOnTheRoad, ACarOnItsRoofGetsThePromptWithoutAnyGas) {
    Drive d;
    ASSERT_TRUE(d.game().RunUntil([&] { return d.body() && !d.body()->isKinematic() && d.hud(); }, 20.0));
    d.hud()->Set_CarControls(true);
    d.car()->transform().SetRotation(sr::QuatFromEuler(sr::Vec3(0.f, 0.f, 180.f)));
    d.Teleport(d.car()->transform().position() + sr::Vec3(0.f, 1.5f, 0.f));
    EXPECT_TRUE(d.game().RunUntil([&] { return d.game().Find(kPrompt) != nullptr; }, 2.0));
}

// A car held to a crawl with the gas on (a rotation lock whose release zone
// it missed) makes almost no headway: it gets the prompt, and back on the road
// it is free of the lock. A car going slowly but getting on is left alone.
struct Crawl {
    float kmh;
    bool offered;
};

class CoreBackOnTheRoadCrawl : public ::testing::TestWithParam<Crawl> {};

TEST_P(CoreBackOnTheRoadCrawl, ACrawlingCarIsStuckAndGoesBackFreeOfItsLock) {
    const Crawl c = GetParam();
    Drive d;
    ASSERT_TRUE(d.game().RunUntil([&] { return d.body() && !d.body()->isKinematic() && d.hud(); }, 20.0));
    d.hud()->Set_CarControls(true);
    d.game().RunFrames(2);
    sr::GameObject* lineObject = sr::GameObject::Create("DrivingLine");
    auto* line = lineObject->AddComponent<sr::DrivingLine>();
    const sr::Vec3 start = d.car()->transform().position();
    for (float z = -20.f; z <= 400.f; z += 4.f) line->points.push_back({start + sr::Vec3(0.f, 0.f, z), 60.f, false});
    line->Changed();
    d.body()->SetConstraints(sr::RigidbodyConstraints::FreezeRotationY); // as the lock zone leaves it
    ASSERT_TRUE(d.game().Press("HUD/Controls/Gas"));
    const sr::Vec3 ahead = d.car()->transform().forward();
    const bool offered = d.game().RunUntil([&] {
        d.body()->SetVelocity(ahead * (c.kmh / 3.6f));
        return d.game().Find(kPrompt) != nullptr;
    }, 5.0);
    ASSERT_EQ(offered, c.offered) << c.kmh << " km/h";
    if (!offered) return;
    ASSERT_TRUE(d.game().Release("HUD/Controls/Gas"));
    ASSERT_TRUE(d.game().Click(kPrompt));
    d.Seconds(0.5);
    EXPECT_EQ(d.body()->constraints(), sr::RigidbodyConstraints::None) << "no lock left on the put-back car";
}

INSTANTIATE_TEST_SUITE_P(Speeds, CoreBackOnTheRoadCrawl,
                         ::testing::Values(Crawl{5.f, true}, Crawl{7.f, true}, Crawl{20.f, false}));

} // namespace

