// The physics world as game code sees it: trigger zones report enter, stay and
// exit once per crossing however fast the body goes, to both objects and to a
// body's root for child colliders; fast bodies do not pass through thin walls;
// lock sets replace each other; the kinematic switch holds a body still; forces,
// impulses and drag change velocity as their modes say; moving a dynamic body
// teleports it; ray and line casts respect distance, layers and triggers.
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsInternal.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sr {
namespace {

constexpr float kStep = 0.02f;

// Counts the trigger calls its object receives, and what they named.
class TouchRecorder : public Component {
public:
    int enters = 0, stays = 0, exits = 0;
    std::vector<std::string> log; // "enter:Other" ...
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        log.push_back("enter:" + other.gameObject().name);
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        log.push_back("exit:" + other.gameObject().name);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        RegisterPhysicsModule();
    }
    void TearDown() override { Log::SetEcho(true); }

    BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false) {
        GameObject* o = GameObject::Create(name);
        o->transform().localPosition = pos;
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    Rigidbody* Body(const std::string& name, const Vec3& pos, const Vec3& size, float mass = 1.f) {
        BoxCollider* box = Box(name, pos, size);
        auto* rb = box->gameObject().AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) engine.Frame(kStep);
    }

    Engine engine;
};

// ------------------------------------------------------------------ triggers

struct CrossingCase {
    float kmh;
    float zoneThickness;
};

class TriggerCrossing : public PhysicsTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(TriggerCrossing, EnterStayExitOncePerCrossingOnBothSides) {
    const CrossingCase c = GetParam();
    BoxCollider* zone = Box("Zone", Vec3(0.f, 0.f, 0.f), Vec3(10.f, 10.f, c.zoneThickness), true);
    auto* zoneRec = zone->gameObject().AddComponent<TouchRecorder>();
    Rigidbody* car = Body("Car", Vec3(0.f, 0.f, -30.f), Vec3(1.f));
    car->SetUseGravity(false);
    car->SetDrag(0.f);
    auto* carRec = car->gameObject().AddComponent<TouchRecorder>();
    car->SetVelocity(Vec3(0.f, 0.f, c.kmh / 3.6f));

    int steps = 0;
    while (car->position().z < 30.f && steps < 2000) {
        Run(1);
        ++steps;
    }
    ASSERT_GT(car->position().z, 30.f);
    for (TouchRecorder* r : {zoneRec, carRec}) {
        EXPECT_EQ(r->enters, 1) << c.kmh << " km/h";
        EXPECT_EQ(r->exits, 1) << c.kmh << " km/h";
        EXPECT_GE(r->stays, 1) << c.kmh << " km/h";
    }
    EXPECT_EQ(zoneRec->log, (std::vector<std::string>{"enter:Car", "exit:Car"}));
    EXPECT_EQ(carRec->log, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    // Stay comes every step of the touch: about the time the box overlaps the zone.
    const float overlapSteps = (1.f + c.zoneThickness) / (c.kmh / 3.6f) / kStep;
    EXPECT_NEAR(float(zoneRec->stays), overlapSteps, 2.f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TriggerCrossing,
                         ::testing::Values(CrossingCase{50.f, 1.f}, CrossingCase{300.f, 1.f},
                                           CrossingCase{300.f, 0.2f}));

TEST_F(PhysicsTest, ChildCollidersReachTheBodyRootOnceAndTheirOwnObject) {
    BoxCollider* zone = Box("Zone", Vec3(0.f), Vec3(10.f, 10.f, 1.f), true);
    zone->gameObject().AddComponent<TouchRecorder>();
    GameObject* car = GameObject::Create("Car");
    car->transform().localPosition = Vec3(0.f, 0.f, -10.f);
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* rootRec = car->AddComponent<TouchRecorder>();
    std::vector<TouchRecorder*> partRecs;
    for (int i = 0; i < 2; ++i) {
        GameObject* part = GameObject::Create("Part" + std::to_string(i), &car->transform());
        part->transform().localPosition = Vec3(0.f, 0.f, float(i) * 1.5f);
        part->AddComponent<BoxCollider>();
        partRecs.push_back(part->AddComponent<TouchRecorder>());
    }
    rb->SetVelocity(Vec3(0.f, 0.f, 10.f));
    Run(150);
    ASSERT_GT(car->transform().position().z, 10.f);
    EXPECT_EQ(rootRec->enters, 1);
    EXPECT_EQ(rootRec->exits, 1);
    // The body meets the zone once; the part that touched first hears it.
    EXPECT_EQ(partRecs[0]->enters + partRecs[1]->enters, 1);
    EXPECT_EQ(zone->gameObject().GetComponent<TouchRecorder>()->enters, 1);
}

TEST_F(PhysicsTest, DisabledTriggerStopsReportingAndNeverExits) {
    BoxCollider* zone = Box("Zone", Vec3(0.f), Vec3(10.f, 10.f, 10.f), true);
    auto* zoneRec = zone->gameObject().AddComponent<TouchRecorder>();
    Rigidbody* car = Body("Car", Vec3(0.f), Vec3(1.f));
    car->SetUseGravity(false);
    Run(3);
    EXPECT_EQ(zoneRec->enters, 1);
    EXPECT_EQ(zoneRec->stays, 3);
    zone->SetEnabled(false);
    Run(3);
    EXPECT_EQ(zoneRec->stays, 3);
    EXPECT_EQ(zoneRec->exits, 0);
    // Back on while still inside: a new touch.
    zone->SetEnabled(true);
    Run(1);
    EXPECT_EQ(zoneRec->enters, 2);
}

// Only classes with a stay handler hear the every-step touch; one inherited
// from a base, or added in a class below one without it, counts.
class InheritedRecorder : public TouchRecorder {};
class EnterOnly : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};
class StayBelowEnterOnly : public EnterOnly {
public:
    int stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
};

TEST_F(PhysicsTest, StayReachesEveryClassWithAHandler) {
    BoxCollider* zone = Box("Zone", Vec3(0.f), Vec3(10.f, 10.f, 10.f), true);
    auto* enterOnly = zone->gameObject().AddComponent<EnterOnly>();
    auto* inherited = zone->gameObject().AddComponent<InheritedRecorder>();
    Rigidbody* car = Body("Car", Vec3(0.f), Vec3(1.f));
    car->SetUseGravity(false);
    auto* below = car->gameObject().AddComponent<StayBelowEnterOnly>();
    EXPECT_FALSE(enterOnly->handlesTriggerStay());
    Run(3);
    EXPECT_EQ(enterOnly->enters, 1);
    EXPECT_EQ(inherited->stays, 3);
    EXPECT_EQ(below->enters, 1);
    EXPECT_EQ(below->stays, 3);
}

TEST_F(PhysicsTest, StaticGeometryNeverTouchesTriggers) {
    BoxCollider* zone = Box("Zone", Vec3(0.f), Vec3(10.f), true);
    auto* zoneRec = zone->gameObject().AddComponent<TouchRecorder>();
    Box("Ground", Vec3(0.f), Vec3(20.f, 1.f, 20.f));
    Run(5);
    EXPECT_EQ(zoneRec->enters, 0);
}

TEST_F(PhysicsTest, AMovedStaticColliderIsFoundWithinAFewStepsOrAtOnceOnSync) {
    // Plenty of static geometry, so the one that moves is not checked first.
    for (int i = 0; i < 40; ++i) Box("Filler" + std::to_string(i), Vec3(float(i) * 3.f, -50.f, 0.f), Vec3(1.f));
    BoxCollider* gate = Box("Gate", Vec3(0.f, 0.f, 10.f), Vec3(4.f, 4.f, 1.f));
    auto castAt = [](float x) {
        RaycastHit hit;
        return Physics::Raycast(Vec3(x, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), hit, 50.f) &&
               hit.collider->gameObject().name == "Gate";
    };
    Run(1);
    ASSERT_TRUE(castAt(0.f));
    gate->transform().localPosition = Vec3(100.f, 0.f, 10.f);
    Physics::SyncTransforms();
    EXPECT_TRUE(castAt(100.f));
    EXPECT_FALSE(castAt(0.f));
    // Moving its parent moves it too; the step's sweep finds it in a few steps.
    GameObject* holder = GameObject::Create("Holder");
    gate->transform().SetParent(&holder->transform(), true);
    Physics::SyncTransforms();
    holder->transform().localPosition = Vec3(50.f, 0.f, 0.f);
    Run(10);
    EXPECT_TRUE(castAt(150.f));
}

// Bodies, and triggers riding on them, are where the last step left them for
// queries and touches: a teleported body, a platform jumped far, a zone on it.
TEST_F(PhysicsTest, RaysAndTriggersFindMovedBodiesRightAfterTheStep) {
    Rigidbody* crate = Body("Crate", Vec3(0.f), Vec3(1.f));
    crate->SetUseGravity(false);
    Rigidbody* platform = Body("Platform", Vec3(0.f, 0.f, 20.f), Vec3(4.f, 1.f, 4.f));
    platform->SetKinematic(true);
    GameObject* zone = GameObject::Create("Zone", &platform->transform());
    zone->transform().localPosition = Vec3(0.f, 2.f, 0.f);
    zone->AddComponent<BoxCollider>()->SetSize(Vec3(4.f, 2.f, 4.f));
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* seen = zone->AddComponent<TouchRecorder>();
    Rigidbody* probe = Body("Probe", Vec3(60.f, 2.f, 20.f), Vec3(1.f));
    probe->SetUseGravity(false);
    Run(2);
    ASSERT_EQ(seen->enters, 0);
    auto below = [](float x, float z) {
        RaycastHit hit;
        if (!Physics::Raycast(Vec3(x, 10.f, z), Vec3(0.f, -1.f, 0.f), hit, 20.f, Physics::kDefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore)) {
            return std::string();
        }
        return hit.collider->gameObject().name;
    };
    crate->transform().SetPosition(Vec3(100.f, 0.f, 0.f));
    platform->transform().SetPosition(Vec3(60.f, 0.f, 20.f));
    Run(1);
    EXPECT_EQ(below(100.f, 0.f), "Crate");
    EXPECT_EQ(below(0.f, 0.f), "");
    EXPECT_EQ(below(61.5f, 20.f), "Platform");
    EXPECT_EQ(below(1.5f, 20.f), "");
    Run(1);
    EXPECT_EQ(seen->enters, 1) << "the zone rode along with its platform";
    // Sliding a little each step, as moving platforms do.
    for (int i = 0; i < 20; ++i) {
        platform->transform().localPosition.x += 0.5f;
        Run(1);
        ASSERT_EQ(below(platform->transform().position().x + 1.5f, 20.f), "Platform") << "step " << i;
    }
}

// ------------------------------------------------------------------ tunnelling

class FastWall : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(FastWall, ContinuousBodyStopsAtAThinWall) {
    const float kmh = GetParam();
    Box("Wall", Vec3(0.f, 0.f, 0.f), Vec3(20.f, 20.f, 0.3f));
    Rigidbody* car = Body("Car", Vec3(0.f, 0.f, -20.f), Vec3(1.8f, 1.2f, 4.f), 1200.f);
    car->SetUseGravity(false);
    car->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    car->SetVelocity(Vec3(0.f, 0.f, kmh / 3.6f));
    Run(100);
    EXPECT_LT(car->position().z, 0.f) << kmh << " km/h";
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastWall, ::testing::Values(50.f, 300.f, 600.f));

// ------------------------------------------------------------------ locks and kinematic

TEST_F(PhysicsTest, LockSetsReplaceEachOther) {
    Rigidbody* rb = Body("Car", Vec3(0.f), Vec3(1.f));
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.f);
    Run(1);
    struct Case {
        RigidbodyConstraints locks;
        Vec3 expectFree; // 1 where rotation stays possible
    };
    const Case cases[] = {
        {RigidbodyConstraints::FreezeRotationZ, Vec3(1, 1, 0)},
        {RigidbodyConstraints::FreezeRotationY, Vec3(1, 0, 1)}, // replaces the Z lock
        {RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY, Vec3(0, 0, 1)},
        {RigidbodyConstraints::None, Vec3(1, 1, 1)},
    };
    for (const Case& c : cases) {
        rb->SetConstraints(c.locks);
        rb->SetAngularVelocity(Vec3(0.f));
        rb->AddTorque(Vec3(1.f), ForceMode::VelocityChange);
        Run(2);
        const Vec3 w = rb->angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            if (c.expectFree[axis] > 0.f) EXPECT_GT(std::abs(w[axis]), 0.5f) << "locks " << int(c.locks) << " axis " << axis;
            else EXPECT_EQ(w[axis], 0.f) << "locks " << int(c.locks) << " axis " << axis;
        }
    }
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
    rb->SetUseGravity(true);
    const float y = rb->position().y;
    Run(20);
    EXPECT_EQ(rb->position().y, y);
}

TEST_F(PhysicsTest, KinematicSwitchHoldsTheBodyStillThenLetsItFall) {
    Rigidbody* rb = Body("Car", Vec3(0.f, 10.f, 0.f), Vec3(1.f), 1000.f);
    Run(10);
    ASSERT_LT(rb->velocity().y, -1.f);
    rb->SetKinematic(true);
    Run(1);
    const Vec3 held = rb->position();
    const Quat heldRot = rb->rotation();
    rb->AddForce(Vec3(0.f, 0.f, 1e6f));
    Run(50);
    EXPECT_EQ(rb->position(), held);
    EXPECT_EQ(rb->rotation(), heldRot);
    EXPECT_EQ(rb->velocity(), Vec3(0.f));
    rb->SetKinematic(false);
    Run(10);
    EXPECT_LT(rb->position().y, held.y - 0.1f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesBodies) {
    Box("Ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    Rigidbody* pusher = Body("Pusher", Vec3(-5.f, 1.f, 0.f), Vec3(1.f, 2.f, 4.f));
    pusher->SetKinematic(true);
    Rigidbody* crate = Body("Crate", Vec3(-3.f, 0.5f, 0.f), Vec3(1.f), 10.f);
    for (int i = 0; i < 50; ++i) {
        pusher->transform().localPosition.x += 0.1f;
        Run(1);
    }
    EXPECT_NEAR(pusher->position().x, 0.f, 1e-4f);
    EXPECT_GT(crate->position().x, 0.5f);
}

// ------------------------------------------------------------------ forces and poses

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        Vec3 amount;
        int steps;
        Vec3 expect;
    };
    // Mass 2, no gravity or drag; one step is 0.02 s.
    const Case cases[] = {
        {ForceMode::Impulse, Vec3(0, 0, 4), 1, Vec3(0, 0, 2)},
        {ForceMode::VelocityChange, Vec3(0, 0, 4), 1, Vec3(0, 0, 4)},
        {ForceMode::Force, Vec3(100, 0, 0), 1, Vec3(1, 0, 0)},       // 50 m/s² for 0.02 s
        {ForceMode::Acceleration, Vec3(100, 0, 0), 1, Vec3(2, 0, 0)}, // 100 m/s² for 0.02 s
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Body("Body", Vec3(0.f), Vec3(1.f), 2.f);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.f);
        Run(1);
        rb->AddForce(c.amount, c.mode);
        Run(c.steps);
        const Vec3 v = rb->velocity();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.expect[i], 1e-4f) << "mode " << int(c.mode);
        Destroy(&rb->gameObject());
        Run(1);
    }
}

TEST_F(PhysicsTest, RelativeForceUsesTheBodysOwnAxesAndDragDecays) {
    Rigidbody* rb = Body("Body", Vec3(0.f), Vec3(1.f), 1.f);
    rb->transform().localRotation = QuatFromEuler(Vec3(0.f, 90.f, 0.f)); // forward is +X
    rb->SetUseGravity(false);
    Run(1);
    rb->AddRelativeForce(Vec3(0.f, 0.f, 10.f), ForceMode::VelocityChange);
    Run(1);
    EXPECT_NEAR(rb->velocity().x, 10.f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0.f, 1e-4f);
    rb->SetDrag(2.f);
    Run(50); // one second
    EXPECT_NEAR(rb->velocity().x, 10.f * std::exp(-2.f), 0.01f);
}

TEST_F(PhysicsTest, MovingADynamicBodyTeleportsItAndKeepsItsVelocity) {
    Rigidbody* rb = Body("Body", Vec3(0.f), Vec3(1.f));
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(0.f, 0.f, 5.f));
    Run(5);
    rb->transform().SetPosition(Vec3(100.f, 0.f, 0.f));
    Run(1);
    EXPECT_NEAR(rb->position().x, 100.f, 1e-4f);
    EXPECT_NEAR(rb->position().z, 5.f * kStep, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 5.f, 1e-4f);
}

TEST_F(PhysicsTest, ABodyOnGroundComesToRestOnIt) {
    Box("Ground", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    Rigidbody* rb = Body("Crate", Vec3(0.f, 3.f, 0.f), Vec3(1.f), 5.f);
    Run(150);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

// ------------------------------------------------------------------ queries

TEST_F(PhysicsTest, RayAndLineCastsHitWhatTheyShould) {
    // Along +Z from the origin: a trigger at 5, a box on layer 8 at 10, a box on layer 0 at 20.
    Box("Zone", Vec3(0.f, 0.f, 5.f), Vec3(4.f, 4.f, 1.f), true);
    BoxCollider* near = Box("Near", Vec3(0.f, 0.f, 10.f), Vec3(4.f, 4.f, 1.f));
    near->gameObject().layer = 8;
    Box("Far", Vec3(0.f, 0.f, 20.f), Vec3(4.f, 4.f, 1.f));
    BoxCollider* off = Box("Off", Vec3(0.f, 0.f, 15.f), Vec3(4.f, 4.f, 1.f));
    off->SetEnabled(false);

    struct Case {
        const char* what;
        float maxDistance;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expect; // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"nearest solid", 100.f, Physics::kAllLayers, QueryTriggerInteraction::Ignore, "Near", 9.5f},
        {"triggers asked for", 100.f, Physics::kAllLayers, QueryTriggerInteraction::Collide, "Zone", 4.5f},
        {"triggers by default", 100.f, Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, "Zone", 4.5f},
        {"layer left out", 100.f, ~(1 << 8), QueryTriggerInteraction::Ignore, "Far", 19.5f},
        {"too short", 9.f, Physics::kAllLayers, QueryTriggerInteraction::Ignore, nullptr, 0.f},
        {"only layer 8", 100.f, 1 << 8, QueryTriggerInteraction::Collide, "Near", 9.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::Raycast(Vec3(0.f), Vec3(0.f, 0.f, 2.f), hit, c.maxDistance, c.mask, c.triggers);
        if (!c.expect) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(hit.collider->gameObject().name, c.expect) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f) << c.what;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.what;
    }

    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast(Vec3(0.f, 0.f, 6.f), Vec3(0.f, 0.f, 9.f), hit, Physics::kAllLayers));
    ASSERT_TRUE(Physics::Linecast(Vec3(0.f, 0.f, 30.f), Vec3(0.f, 0.f, 12.f), hit, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");
    EXPECT_NEAR(hit.normal.z, 1.f, 1e-4f);

    const auto all = Physics::RaycastAll(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f, Physics::kAllLayers,
                                         QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const auto& h : all) names.push_back(h.collider->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Near", "Far"}));

    // A body's collider reports its body.
    Rigidbody* rb = Body("Crate", Vec3(0.f, 10.f, 0.f), Vec3(1.f));
    rb->SetUseGravity(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0.f, 20.f, 0.f), Vec3(0.f, -1.f, 0.f), hit));
    EXPECT_EQ(hit.rigidbody(), rb);
}

} // namespace
} // namespace sr

namespace sr {
namespace {

// The same numbers on every run and platform, from lo to hi.
struct Random {
    uint32_t seed;
    float operator()(float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    }
};

// Every probe must report exactly what RaycastAll reports, minus the ignored
// body, bit for bit. Returns the number of hits.
size_t ExpectProbesMatchRaycastAll(const std::vector<RayProbe>& probes, const Rigidbody* self, int mask,
                                   QueryTriggerInteraction triggers) {
    std::vector<ProbeHit> hits(64);
    const size_t n = Physics::RaycastProbes(probes, hits, self, mask, triggers);
    std::vector<ProbeHit> want;
    for (size_t p = 0; p < probes.size(); ++p) {
        for (const RaycastHit& h : Physics::RaycastAll(probes[p].origin, probes[p].direction, probes[p].maxDistance,
                                                       mask, triggers)) {
            if (h.rigidbody() != self) want.push_back({int(p), h});
        }
    }
    EXPECT_EQ(n, want.size());
    for (size_t i = 0; i < std::min(n, want.size()); ++i) {
        EXPECT_EQ(hits[i].probe, want[i].probe);
        EXPECT_EQ(hits[i].hit.collider, want[i].hit.collider);
        EXPECT_EQ(hits[i].hit.distance, want[i].hit.distance);
        EXPECT_EQ(hits[i].hit.normal, want[i].hit.normal);
        EXPECT_EQ(hits[i].hit.point, want[i].hit.point);
    }
    return n;
}

// Probes are a fast path for RaycastAll around a body: over a field of boxes
// (turned, on layers, triggers, a moving compound body, the probing body
// itself) every probe must report exactly what RaycastAll reports, minus the
// ignored body, bit for bit.
TEST_F(PhysicsTest, ProbesReportExactlyWhatRaycastAllDoes) {
    Random random{12345};
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 60; ++i) {
        BoxCollider* b = boxes.emplace_back() = Box("Box" + std::to_string(i), Vec3(random(-6.f, 6.f), random(-2.f, 2.f), random(-6.f, 6.f)),
                             Vec3(random(0.1f, 3.f), random(0.1f, 2.f), random(0.1f, 3.f)), i % 7 == 0);
        b->transform().localRotation = QuatFromEuler(Vec3(random(-30.f, 30.f), random(0.f, 360.f), random(-30.f, 30.f)));
        b->gameObject().layer = i % 5 == 0 ? 8 : 0;
    }
    Rigidbody* platform = Body("Platform", Vec3(2.f, 0.f, -1.f), Vec3(3.f, 0.3f, 3.f));
    platform->SetKinematic(true);
    GameObject* rail = GameObject::Create("Rail");
    rail->transform().SetParent(&platform->transform(), false);
    rail->transform().localPosition = Vec3(1.4f, 0.5f, 0.f);
    rail->AddComponent<BoxCollider>()->SetSize(Vec3(0.2f, 1.f, 3.f));
    Rigidbody* self = Body("Self", Vec3(0.f), Vec3(1.8f, 0.8f, 4.f));
    self->SetUseGravity(false);
    Run(2);
    Physics::SyncTransforms();

    struct Setting {
        int mask;
        QueryTriggerInteraction triggers;
    };
    const Setting settings[] = {{Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore},
                                {~(1 << 8), QueryTriggerInteraction::Collide},
                                {Physics::kAllLayers, QueryTriggerInteraction::UseGlobal}};
    int hitsSeen = 0;
    for (int round = 0; round < 40; ++round) {
        // Eight feelers around a point, as a car's are, plus one long and one zero-length.
        const Vec3 at(random(-5.f, 5.f), random(-1.f, 1.f), random(-5.f, 5.f));
        std::vector<RayProbe> probes;
        for (int k = 0; k < 8; ++k) {
            const Vec3 dir(random(-1.f, 1.f), random(-0.3f, 0.3f), random(-1.f, 1.f));
            probes.push_back({at + Vec3(random(-1.f, 1.f), 0.f, random(-2.f, 2.f)), dir * random(0.5f, 3.f),
                              random(0.5f, 3.f)});
        }
        probes.push_back({at, Vec3(1.f, 0.f, 0.2f), 40.f});
        probes.push_back({at, Vec3(0.f), 2.f});
        // Rays that only graze a turned box's outermost corner, where Bullet's
        // narrow test is at its loosest and the broadphase decides.
        const BoxCollider* b = boxes[size_t(round) % boxes.size()];
        Vec3 centre{0.f}, size{0.f}, far(-1e9f);
        b->LocalBox(centre, size);
        for (int k = 0; k < 8; ++k) {
            const Vec3 sign(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f);
            const Vec3 c = b->transform().TransformPoint(centre + 0.5f * size * sign);
            if (c.x > far.x) far = c;
        }
        for (float off : {0.002f, 0.01f, 0.02f, 0.03f, 0.05f, 0.1f}) {
            probes.push_back({far + Vec3(off, 0.f, -1.5f), Vec3(0.f, 0.f, 1.f), 3.f});
            probes.push_back({far + Vec3(off, -1.5f, 0.f), Vec3(0.f, 1.f, 0.f), 3.f});
        }
        for (const Setting& s : settings) {
            SCOPED_TRACE("round " + std::to_string(round));
            hitsSeen += int(ExpectProbesMatchRaycastAll(probes, self, s.mask, s.triggers));
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(hitsSeen, 100); // the field is dense enough to mean something

    // Room for fewer hits than there are: the first probes' nearest, in order.
    const RayProbe across[] = {{Vec3(-8.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 16.f},
                               {Vec3(0.f, 0.f, -8.f), Vec3(0.f, 0.f, 1.f), 16.f}};
    std::vector<ProbeHit> all(64), few(2);
    const size_t total = Physics::RaycastProbes(across, all, nullptr, Physics::kAllLayers, QueryTriggerInteraction::Collide);
    ASSERT_GE(total, 3u);
    ASSERT_EQ(Physics::RaycastProbes(across, few, nullptr, Physics::kAllLayers, QueryTriggerInteraction::Collide), 2u);
    EXPECT_EQ(few[0].hit.collider, all[0].hit.collider);
    EXPECT_EQ(few[1].hit.collider, all[1].hit.collider);
}

// Probes that stay in one place while the world around them changes: static
// geometry moved into and out of their way, added and removed, a platform
// driven into them, triggers that come and go. Each time they report what
// RaycastAll reports, and the change shows.
TEST_F(PhysicsTest, ProbesSeeTheWorldChangeAroundThem) {
    Box("Ground", Vec3(0.f, -1.f, 0.f), Vec3(40.f, 1.f, 40.f));
    BoxCollider* wall = Box("Wall", Vec3(8.f, 0.f, 0.f), Vec3(0.5f, 2.f, 6.f));
    Rigidbody* platform = Body("Platform", Vec3(0.f, 0.f, 9.f), Vec3(3.f, 1.f, 1.f));
    platform->SetKinematic(true);
    Rigidbody* self = Body("Self", Vec3(0.f, 0.5f, 0.f), Vec3(1.8f, 0.8f, 4.f));
    self->SetUseGravity(false);
    Run(2);
    Physics::SyncTransforms();

    auto feelers = [](float dz) {
        std::vector<RayProbe> probes;
        for (float z : {1.6f, 0.f, -1.6f}) {
            probes.push_back({Vec3(0.f, 0.5f, z + dz), Vec3(1.f, 0.f, 0.f), 1.2f});
            probes.push_back({Vec3(0.f, 0.5f, z + dz), Vec3(-1.f, 0.f, 0.f), 1.2f});
        }
        for (float x : {-0.7f, 0.7f}) probes.push_back({Vec3(x, 0.5f, dz), Vec3(0.f, 0.f, 1.f), 2.3f});
        return probes;
    };
    auto hitsOn = [&](const std::vector<RayProbe>& probes, const Collider* c, QueryTriggerInteraction triggers) {
        std::vector<ProbeHit> hits(64);
        const size_t n = Physics::RaycastProbes(probes, hits, self, Physics::kAllLayers, triggers);
        return std::count_if(hits.begin(), hits.begin() + long(n), [&](const ProbeHit& h) { return h.hit.collider == c; });
    };
    // Asked before and after the probes (which take the list of what is near
    // them), "nothing may hit" is never said of feelers that hit.
    auto mayHit = [&](float dz, QueryTriggerInteraction triggers) {
        Vec3 lo(1e9f), hi(-1e9f);
        for (const RayProbe& p : feelers(dz)) {
            lo = glm::min(lo, glm::min(p.origin, p.origin + p.direction * p.maxDistance));
            hi = glm::max(hi, glm::max(p.origin, p.origin + p.direction * p.maxDistance));
        }
        return Physics::ProbesMayHit(lo, hi, self, triggers);
    };
    int saidNothing = 0;
    auto check = [&](const char* what, float dz = 0.f) {
        SCOPED_TRACE(what);
        for (QueryTriggerInteraction triggers : {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
            const bool before = mayHit(dz, triggers);
            const size_t n = ExpectProbesMatchRaycastAll(feelers(dz), self, Physics::kAllLayers, triggers);
            const bool after = mayHit(dz, triggers);
            if (n > 0) {
                EXPECT_TRUE(before && after);
            }
            saidNothing += !after;
        }
    };
    check("open ground");
    EXPECT_EQ(hitsOn(feelers(0.f), wall, QueryTriggerInteraction::Ignore), 0);

    wall->transform().localPosition = Vec3(1.2f, 0.f, 0.f); // into the right-hand feelers' reach
    Physics::SyncTransforms();
    check("wall moved in");
    EXPECT_EQ(hitsOn(feelers(0.f), wall, QueryTriggerInteraction::Ignore), 3);
    check("a little further on", 0.3f);
    wall->transform().localPosition = Vec3(-8.f, 0.f, 0.f);
    Physics::SyncTransforms();
    check("wall moved away");
    EXPECT_EQ(hitsOn(feelers(0.f), wall, QueryTriggerInteraction::Ignore), 0);

    BoxCollider* post = Box("Post", Vec3(-1.15f, 0.5f, 1.6f), Vec3(0.4f, 1.f, 0.4f));
    check("post added");
    EXPECT_EQ(hitsOn(feelers(0.f), post, QueryTriggerInteraction::Ignore), 1);
    BoxCollider* zone = Box("Zone", Vec3(1.15f, 0.5f, -1.6f), Vec3(0.4f, 1.f, 1.f), true);
    check("trigger added");
    EXPECT_EQ(hitsOn(feelers(0.f), zone, QueryTriggerInteraction::Ignore), 0);
    EXPECT_EQ(hitsOn(feelers(0.f), zone, QueryTriggerInteraction::Collide), 1);
    post->transform().localScale = Vec3(1.f, 1.f, 10.f); // a new shape: a new broadphase entry
    Physics::SyncTransforms();
    check("post stretched");
    EXPECT_EQ(hitsOn(feelers(0.f), post, QueryTriggerInteraction::Ignore), 2);
    Destroy(&post->gameObject());
    Destroy(&zone->gameObject());
    Run(1);
    check("post and trigger removed");

    platform->transform().SetPosition(Vec3(0.f, 0.5f, 2.6f)); // in front of the forward feelers
    Run(1);
    check("platform moved in");
    EXPECT_EQ(hitsOn(feelers(0.f), platform->gameObject().GetComponent<BoxCollider>(), QueryTriggerInteraction::Ignore), 2);
    EXPECT_GT(saidNothing, 0) << "open ground, once the probes have looked, has nothing that may hit";
}

} // namespace
} // namespace sr

namespace sr {
namespace {

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

const btCollisionObject* BulletBody(const Rigidbody& rb) {
    const btCollisionObjectArray& all = PhysicsWorld::Current()->bulletWorld()->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const auto* rec = static_cast<const detail::RecBase*>(all[i]->getUserPointer());
        if (rec && rec->kind == detail::RecBase::kBody && static_cast<const detail::BodyRec*>(rec)->rb.Get() == &rb) {
            return all[i];
        }
    }
    return nullptr;
}

// The ray from `from` to `to` through both paths, bit for bit; true when it hit.
bool ExpectSameWheelRay(const btCollisionObject* self, const Vec3& from, const Vec3& to) {
    PhysicsWorld& world = *PhysicsWorld::Current();
    const btVector3 a = detail::ToBt(from), b = detail::ToBt(to);
    detail::WheelRayHit fast, plain;
    const bool hitFast = detail::CastWheelRay(world, self, a, b, fast);
    const bool hitPlain = detail::CastWheelRayThroughWorld(*world.bulletWorld(), self, a, b, plain);
    EXPECT_EQ(hitFast, hitPlain);
    if (!hitFast || !hitPlain) return false;
    EXPECT_EQ(fast.object, plain.object);
    EXPECT_EQ(fast.part, plain.part);
    EXPECT_EQ(std::memcmp(&fast.fraction, &plain.fraction, sizeof(btScalar)), 0);
    EXPECT_TRUE(SameBits(fast.point, plain.point));
    EXPECT_TRUE(SameBits(fast.normal, plain.normal));
    return true;
}

// A wheel's ray finds what it stands on from the objects the world keeps near
// the car, instead of Bullet's ray test over the whole world. Every answer must
// be Bullet's own, bit for bit: the same object and compound child, the same
// fraction, point and normal, and no hit where Bullet finds none. The field has
// abutting road slabs (rays on their seams), pieces laid twice in the same place
// and a lift flush with the road (equally near hits: Bullet keeps the first its
// tree hands out, and the tree reshapes itself as the world steps), turned
// ramps whose corners Bullet's narrow test is loosest at, triggers and the
// car's own body (left out), a second car and a moving compound platform, and
// static boxes moved into and out of the rays' way between queries.
TEST_F(PhysicsTest, WheelRaysFromNearObjectsGiveBulletsOwnAnswer) {
    Random random{777};
    // A road of abutting slabs, two lanes wide: seams every 4 m along and one down the middle.
    std::vector<float> seamsZ;
    for (int i = 0; i < 12; ++i) {
        Box("RoadL" + std::to_string(i), Vec3(-2.f, -0.25f, float(i) * 4.f), Vec3(4.f, 0.5f, 4.f));
        Box("RoadR" + std::to_string(i), Vec3(2.f, -0.25f, float(i) * 4.f), Vec3(4.f, 0.5f, 4.f));
        seamsZ.push_back(float(i) * 4.f + 2.f);
    }
    // Pieces laid twice in the same place: every ray onto them meets both at
    // the same fraction, and Bullet keeps the one its tree hands out first.
    std::vector<float> doubledZ;
    for (int i = 1; i < 12; i += 2) {
        for (int k = 0; k < 1 + i % 3; ++k) {
            Box("Overlay" + std::to_string(i) + "_" + std::to_string(k), Vec3(i % 4 == 1 ? -2.f : 2.f, -0.25f, float(i) * 4.f),
                Vec3(4.f, 0.5f, 4.f));
        }
        doubledZ.push_back(float(i) * 4.f);
    }
    // Ramps and kerbs, turned, some overlapping the road; coin-like triggers over it.
    std::vector<BoxCollider*> turned;
    for (int i = 0; i < 16; ++i) {
        BoxCollider* b = Box("Ramp" + std::to_string(i), Vec3(random(-4.f, 4.f), random(-0.3f, 0.6f), random(0.f, 44.f)),
                             Vec3(random(0.3f, 3.f), random(0.1f, 0.8f), random(0.5f, 4.f)));
        b->transform().localRotation = QuatFromEuler(Vec3(random(-20.f, 20.f), random(0.f, 360.f), random(-20.f, 20.f)));
        turned.push_back(b);
    }
    for (int i = 0; i < 10; ++i) Box("Coin" + std::to_string(i), Vec3(random(-3.f, 3.f), 0.6f, random(0.f, 44.f)), Vec3(0.8f), true);
    // A platform of two parts, another car, and the car whose rays these are.
    Rigidbody* platform = Body("Platform", Vec3(1.f, 0.2f, 30.f), Vec3(3.f, 0.3f, 3.f));
    platform->SetUseGravity(false);
    platform->SetKinematic(true);
    GameObject* lip = GameObject::Create("Lip");
    lip->transform().SetParent(&platform->transform(), false);
    lip->transform().localPosition = Vec3(0.f, 0.2f, 1.2f);
    lip->AddComponent<BoxCollider>()->SetSize(Vec3(3.f, 0.2f, 0.6f));
    Rigidbody* other = Body("OtherCar", Vec3(-2.f, 0.8f, 20.f), Vec3(1.8f, 0.8f, 4.f));
    Rigidbody* car = Body("Car", Vec3(0.f, 0.8f, 2.f), Vec3(1.8f, 0.8f, 4.f));
    other->SetUseGravity(false);
    car->SetUseGravity(false);
    engine.Frame(kStep);
    Physics::SyncTransforms();
    const btCollisionObject* self = BulletBody(*car);
    ASSERT_NE(self, nullptr);

    int hits = 0;
    auto drive = [&](float z0, float z1, int rays) {
        for (int k = 0; k < rays; ++k) {
            // Four wheels of a car moving along the road, tilted a little.
            const float z = z0 + (z1 - z0) * float(k) / float(rays);
            const Vec3 tilt(random(-0.15f, 0.15f), -1.f, random(-0.15f, 0.15f));
            for (const Vec3 w : {Vec3(-0.8f, 0.f, 1.3f), Vec3(0.8f, 0.f, 1.3f), Vec3(-0.8f, 0.f, -1.3f), Vec3(0.8f, 0.f, -1.3f)}) {
                const Vec3 from = Vec3(random(-3.f, 3.f), random(0.4f, 1.2f), z) + w;
                hits += ExpectSameWheelRay(self, from, from + tilt * random(0.6f, 1.4f)) ? 1 : 0;
            }
        }
    };
    drive(0.f, 44.f, 120);
    // Straight down onto the seams, where two slabs are equally near.
    for (float z : seamsZ) {
        for (float x : {-2.f, 0.f, 1.f, 3.f}) {
            hits += ExpectSameWheelRay(self, Vec3(x, 0.5f, z), Vec3(x, -1.f, z)) ? 1 : 0;
        }
        hits += ExpectSameWheelRay(self, Vec3(0.f, 0.5f, z - 1.f), Vec3(0.f, -1.f, z - 1.f)) ? 1 : 0;
    }
    // A lift flush with the road, as equally near as the slab it sits in; and
    // Bullet's tree reshapes itself as the world steps.
    Rigidbody* lift = Body("Lift", Vec3(2.f, -0.25f, 36.f), Vec3(4.f, 0.5f, 4.f));
    lift->SetUseGravity(false);
    lift->SetKinematic(true);
    doubledZ.push_back(36.f);
    for (int round = 0; round < 4; ++round) {
        for (float z : doubledZ) {
            for (float x : {-3.f, -1.f, 1.f, 3.f}) {
                hits += ExpectSameWheelRay(self, Vec3(x, 0.5f, z + 0.3f), Vec3(x, -1.f, z + 0.3f)) ? 1 : 0;
            }
        }
        for (int k = 0; k < 10; ++k) engine.Frame(kStep);
    }
    // Past the outermost corners of the turned boxes, where the narrow test is loosest.
    for (const BoxCollider* b : turned) {
        Vec3 centre{0.f}, size{0.f};
        b->LocalBox(centre, size);
        for (int k = 0; k < 8; ++k) {
            const Vec3 sign(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f);
            const Vec3 c = b->transform().TransformPoint(centre + 0.5f * size * sign);
            for (float off : {0.f, 0.005f, 0.02f, 0.05f}) {
                hits += ExpectSameWheelRay(self, c + Vec3(off, 1.f, off), c + Vec3(off, -0.5f, off)) ? 1 : 0;
            }
        }
    }
    if (HasFailure()) return;

    // The world changes between queries: a slab moved under the rays and away,
    // a post added and removed, the platform driven under them.
    BoxCollider* slab = Box("Slab", Vec3(0.f, -5.f, 60.f), Vec3(3.f, 0.4f, 3.f));
    engine.Frame(kStep);
    auto under = [&](const char* what) {
        SCOPED_TRACE(what);
        for (float x : {-1.f, 0.f, 0.7f}) {
            for (float z : {-0.8f, 0.f, 0.9f}) hits += ExpectSameWheelRay(self, Vec3(x, 1.f, 8.f + z), Vec3(x, -0.2f, 8.f + z)) ? 1 : 0;
        }
    };
    under("before");
    slab->transform().localPosition = Vec3(0.f, 0.3f, 8.f);
    Physics::SyncTransforms();
    under("slab moved in");
    slab->transform().localPosition = Vec3(0.f, -5.f, 60.f);
    Physics::SyncTransforms();
    under("slab moved away");
    BoxCollider* post = Box("Post", Vec3(0.f, 0.4f, 8.f), Vec3(0.5f, 0.3f, 0.5f));
    under("post added");
    Destroy(&post->gameObject());
    engine.Frame(kStep);
    under("post removed");
    platform->transform().SetPosition(Vec3(0.f, 0.35f, 8.f));
    engine.Frame(kStep);
    under("platform moved in");
    other->transform().SetPosition(Vec3(0.3f, 0.45f, 8.f));
    engine.Frame(kStep);
    under("other car moved in");
    EXPECT_GT(hits, 700); // most rays stand on something
}

} // namespace
} // namespace sr
