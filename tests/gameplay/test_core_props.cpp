// Level props on the gameplay scene: moving and turning course pieces, the
// flip, the pick-up with its own counter, and the props the course's zones
// show (Block barriers, the playing cards).
#include <cmath>

#include "gameplay/Coins_pickup.hpp"
#include "gameplay/FlipCar.hpp"
#include "gameplay/MoveInDir.hpp"
#include "gameplay/RotatingRamp.hpp"
#include "gameplay/SetCarBehaviour.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/tween/Animator.hpp"
#include "platform/vehicle/CourseBuilder.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

namespace {

using coretest::Drive;

sr::GameObject* Spawn(const char* json, const sr::Vec3& at, const sr::Vec3& euler = sr::Vec3(0.f)) {
    auto prefab = std::make_shared<sr::Prefab>();
    prefab->path = "Tests/Prop";
    prefab->root = nlohmann::json::parse(json);
    return sr::Instantiate(prefab, at, sr::QuatFromEuler(euler));
}

float Degrees(const sr::Quat& a, const sr::Quat& b) {
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

// A small course far from the test level: a sliding platform, a tipping ramp,
// a spinning disc, a Block zone and the three card zones.
sr::GameObject* BuildCourse() {
    auto course = sr::CourseTemplate::Parse(nlohmann::json::parse(R"({
      "name": "Props",
      "start": {"position": [600, 20, 0], "yaw": 0},
      "defaults": {"width": 12, "thickness": 1, "speed": 60},
      "pieces": [
        {"id": "run", "kind": "straight", "length": 80},
        {"id": "slider", "kind": "movingPlatform", "length": 24, "move": [2, 0, 0], "period": 6},
        {"id": "roller", "kind": "rotatingPlatform", "length": 24, "axis": "forward", "swing": 7, "period": 5},
        {"id": "disc", "kind": "rotatingPlatform", "length": 24, "axis": "up", "spin": 30},
        {"id": "home", "kind": "straight", "length": 80}
      ],
      "triggers": [
        {"tag": "Block", "at": {"piece": "run", "along": 20}, "size": [12, 5, 2], "center": [0, 2.5, 0], "name": "Block"},
        {"tag": "card1", "at": {"piece": "run", "along": 40}, "size": [12, 5, 2], "center": [0, 2.5, 0], "name": "card1"},
        {"tag": "card2", "at": {"piece": "home", "along": 20}, "size": [12, 5, 2], "center": [0, 2.5, 0], "name": "card2"},
        {"tag": "card3", "at": {"piece": "home", "along": 40}, "size": [12, 5, 2], "center": [0, 2.5, 0], "name": "card3"}
      ],
      "finish": {"piece": "home", "along": 70},
      "spawns": {"CarSpawnLevel": {"piece": "run", "along": 5}, "NewCarPosition": {"piece": "run", "along": 5},
                 "CarSpawnPoint": {"piece": "run", "along": 6}}
    })"), "Tests/Props");
    EXPECT_TRUE(course.has_value());
    sr::GameObject* root = sr::GameObject::Create("PropsCourse");
    if (course) sr::CourseBuilder::Build(*course, root->transform());
    return root;
}

TEST(LevelProps, CoursePiecesMoveAsPropsAndKeepTheirTiming) {
    Drive d;
    sr::GameObject* root = BuildCourse();
    sr::GameObject* slider = root->FindChild("Pieces/01_slider");
    sr::GameObject* roller = root->FindChild("Pieces/02_roller");
    sr::GameObject* disc = root->FindChild("Pieces/03_disc");
    ASSERT_TRUE(slider && roller && disc);
    auto* mover = slider->GetComponent<MoveInDir>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->state, MoveInDir::State::pos_X);
    ASSERT_NE(roller->GetComponent<RotatingRamp>(), nullptr);
    ASSERT_NE(disc->GetComponent<RotatingRamp>(), nullptr);
    const sr::Vec3 rest = slider->transform().position();

    // A quarter period of the 6 s swing: 2 m to the right, the whole amplitude.
    d.Seconds(1.5);
    EXPECT_NEAR(slider->transform().position().x - rest.x, 2.f, 0.05f);
    // Half a period: back where it started; then out to the left.
    d.Seconds(1.5);
    EXPECT_NEAR(glm::length(slider->transform().position() - rest), 0.f, 0.05f);
    d.Seconds(1.5);
    EXPECT_NEAR(slider->transform().position().x - rest.x, -2.f, 0.05f);

    // The disc turns at 30 degrees a second of game time, at full speed and
    // slowed down alike.
    const sr::Quat before = disc->transform().rotation();
    d.Seconds(2.0);
    EXPECT_NEAR(Degrees(before, disc->transform().rotation()), 60.f, 1.5f);
    sr::Time::SetTimeScale(0.4f);
    const sr::Quat slowed = disc->transform().rotation();
    d.Seconds(5.0); // 2 s of game time
    EXPECT_NEAR(Degrees(slowed, disc->transform().rotation()), 60.f, 1.5f);
    sr::Time::SetTimeScale(1.f);
}

TEST(LevelProps, ARotatingRampCarriesTheCarWhileItIsOnIt) {
    Drive d;
    sr::GameObject* root = BuildCourse();
    sr::GameObject* disc = root->FindChild("Pieces/03_disc");
    ASSERT_NE(disc, nullptr);
    d.Teleport(disc->transform().position() + sr::Vec3(3.f, 1.2f, 0.f), 10);
    ASSERT_EQ(d.car()->transform().parent(), &disc->transform());
    // Turning with the ramp: still on it and its child, carried round.
    const sr::Vec3 world = d.car()->transform().position();
    d.Seconds(2.0);
    EXPECT_EQ(d.car()->transform().parent(), &disc->transform());
    EXPECT_GT(glm::length(d.car()->transform().position() - world), 1.f);
    EXPECT_GT(d.car()->transform().position().y, disc->transform().position().y);
    // Off the ramp: back to the scene root.
    d.Teleport(sr::Vec3(0.f, 0.3f, 20.f), 5);
    EXPECT_EQ(d.car()->transform().parent(), nullptr);
    // A car that goes while on the ramp does not keep the next one from riding.
    d.Teleport(disc->transform().position() + sr::Vec3(3.f, 1.2f, 0.f), 5);
    sr::Destroy(d.car());
    d.game().RunFrames(2);
    d.gc().SpawnVehicle();
    d.game().RunFrames(2);
    d.Teleport(disc->transform().position() + sr::Vec3(-3.f, 1.2f, 0.f), 5);
    EXPECT_EQ(d.car()->transform().parent(), &disc->transform());
}

TEST(LevelProps, AMovingPropCarriesACarAndReturnsAlongItsPath) {
    Drive d;
    // A deck floating over the floor, sliding 3 m along its own right and back
    // every 4 s, with the zone a course puts at its start to take the car on.
    sr::GameObject* deck = Spawn(R"({"name": "Deck",
      "components": [{"type": "BoxCollider", "size": [10, 0.5, 10]}, {"type": "Rigidbody", "isKinematic": true},
                     {"type": "MoveInDir", "state": 0, "speed": 4.712389, "period": 4}],
      "children": [{"name": "On", "tag": "RampIn", "position": [0, 1.5, 0],
                    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 10]}]}]})",
                                 sr::Vec3(0.f, 2.f, 40.f), sr::Vec3(0.f, 90.f, 0.f));
    ASSERT_NE(deck, nullptr);
    const sr::Vec3 deckStart(0.f, 2.f, 40.f);
    d.Teleport(sr::Vec3(0.f, 2.8f, 40.f), 2);
    const sr::Vec3 start = d.car()->transform().position() - (deck->transform().position() - deckStart);
    d.Seconds(1.0); // about a quarter period: near the whole 3 m out, along the deck's right (world -Z)
    const sr::Vec3 out = deck->transform().position() - deckStart;
    EXPECT_LT(out.z, -2.9f);
    EXPECT_NEAR(out.x, 0.f, 0.05f);
    EXPECT_NEAR(d.car()->transform().position().z - start.z, out.z, 0.3f);
    d.Seconds(1.0); // and back
    const sr::Vec3 back = deck->transform().position() - deckStart;
    EXPECT_LT(glm::length(back), 0.3f);
    EXPECT_NEAR(d.car()->transform().position().z - start.z, back.z, 0.3f);
    EXPECT_GT(d.car()->transform().position().y, 2.f); // still on the deck

    // Without a period a prop drifts on, on its own axes: down its own up.
    sr::GameObject* drifter = Spawn(R"({"name": "Drifter", "components": [{"type": "MoveInDir", "state": 3, "speed": 2}]})",
                                    sr::Vec3(0.f, 10.f, 100.f), sr::Vec3(0.f, 0.f, 90.f));
    d.Seconds(1.0);
    EXPECT_NEAR(drifter->transform().position().x - 0.f, 2.f, 0.1f); // own up is world -X
    EXPECT_NEAR(drifter->transform().position().y, 10.f, 0.05f);
}

TEST(LevelProps, AFlipTurnsOnceAndRests) {
    Drive d;
    sr::GameObject* ramp = Spawn(R"({"name": "FlipRamp", "components": [{"type": "FlipCar"}]})", sr::Vec3(0.f, 5.f, 80.f));
    auto* flip = ramp->GetComponent<FlipCar>();
    d.Seconds(3.0);
    EXPECT_NEAR(glm::dot(ramp->transform().up(), sr::kUp), -1.f, 0.02f); // half way: upside down
    d.Seconds(4.0);
    EXPECT_EQ(flip->rotationleft, 0.f);
    EXPECT_NEAR(Degrees(ramp->transform().rotation(), sr::Quat(1.f, 0.f, 0.f, 0.f)), 0.f, 0.1f);
}

TEST(LevelProps, APickUpPaysItsOwnCounterOnce) {
    Drive d;
    sr::PlayerPrefs::SetInt(Coins_pickup::kCounterKey, 3);
    const int gold = d.prefs().goldCoins;
    Spawn(R"({"name": "Star", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 4, 6]},
                                              {"type": "Coins_pickup", "amount_": 7}]})", sr::Vec3(0.f, 1.f, 30.f));
    d.Teleport(sr::Vec3(0.f, 0.6f, 30.f), 20);
    EXPECT_EQ(sr::PlayerPrefs::GetInt(Coins_pickup::kCounterKey), 10);
    EXPECT_TRUE(sr::Log::Contains("coins utha Star"));
    EXPECT_EQ(sr::GameObject::Find("Star"), nullptr);
    EXPECT_EQ(d.prefs().goldCoins, gold);
    d.Teleport(sr::Vec3(0.f, 0.6f, 10.f), 5);
    d.Teleport(sr::Vec3(0.f, 0.6f, 30.f), 5);
    EXPECT_EQ(sr::PlayerPrefs::GetInt(Coins_pickup::kCounterKey), 10);
}

TEST(LevelProps, BlockAndCardZonesShowTheirProps) {
    Drive d;
    sr::GameObject* root = BuildCourse();
    sr::GameObject* block = root->FindChild("Triggers/Block");
    ASSERT_NE(block, nullptr);
    ASSERT_GT(block->transform().childCount(), 0);
    sr::GameObject& barrier = block->transform().GetChild(0)->gameObject();
    EXPECT_EQ(barrier.name, "Barrier");
    EXPECT_FALSE(barrier.activeSelf());
    for (const char* name : {"PlayingCardAnimation1", "PlayingCardAnimation2", "PlayingCardAnimation3"}) {
        sr::GameObject* card = sr::GameObject::Find(name);
        ASSERT_NE(card, nullptr) << name;
        auto* animator = card->GetComponent<sr::Animator>();
        ASSERT_NE(animator, nullptr) << name;
        EXPECT_FALSE(animator->enabled()) << name;
        EXPECT_NE(animator->clip, nullptr) << name;
    }
    // The car through the Block zone: the barrier stands behind it.
    d.Teleport(block->transform().position() + sr::Vec3(0.f, 0.8f, 0.f), 5);
    EXPECT_TRUE(barrier.activeSelf());
    // Through the first card zone: its card turns over.
    sr::GameObject* card1 = sr::GameObject::Find("PlayingCardAnimation1");
    d.Teleport(root->FindChild("Triggers/card1")->transform().position() + sr::Vec3(0.f, 0.8f, 0.f), 5);
    EXPECT_TRUE(card1->GetComponent<sr::Animator>()->enabled());
    d.Seconds(2.0);
    EXPECT_GT(card1->FindChild("Card")->transform().position().y - card1->transform().position().y, 0.5f);
}

} // namespace

namespace {

TEST(RecoveryAid, LevelsATumblingCarBeforeItLandsAndLeavesTimeAtFullPace) {
    coretest::Drive d;
    auto* aid = d.car()->AddComponent<SetCarBehaviour>();
    for (auto* wheel : d.car()->GetComponentsInChildren<sr::WheelCollider>()) aid->wheelColliders.emplace_back(wheel);
    ASSERT_EQ(aid->wheelColliders.size(), 4u);
    // Thrown off a kicker: high over the road, moving on and tumbling.
    const sr::Vec3 heading = glm::normalize(sr::Vec3(1.f, 0.f, 2.f));
    d.car()->transform().SetRotation(sr::LookRotation(heading, sr::kUp) * sr::QuatFromEuler(sr::Vec3(30.f, 0.f, 70.f)));
    d.car()->transform().SetPosition(sr::Vec3(0.f, 30.f, 40.f));
    d.game().RunFrames(1);
    d.body()->SetVelocity(sr::Vec3(0.f, 4.f, 10.f));
    d.body()->SetAngularVelocity(d.car()->transform().rotation() * sr::Vec3(1.5f, 0.f, 4.f));
    bool slowed = false;
    ASSERT_TRUE(d.game().RunUntil([&] {
        slowed = slowed || sr::Time::timeScale() == SetCarBehaviour::kTimeScale;
        return d.car()->transform().position().y < 2.5f;
    }, 10.0));
    EXPECT_TRUE(slowed);
    EXPECT_GT(glm::dot(d.car()->transform().up(), sr::kUp), 0.97f); // level before it lands
    sr::Vec3 nose = d.car()->transform().forward();
    nose.y = 0.f;
    EXPECT_GT(glm::dot(glm::normalize(nose), heading), 0.9f); // its heading kept
    d.Seconds(4.0);
    EXPECT_TRUE(aid->IsGrounded());
    EXPECT_FALSE(aid->IsInvoking("CarRotSet"));
    EXPECT_EQ(sr::Time::timeScale(), 1.f);
}

} // namespace
