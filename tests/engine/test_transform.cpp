// Transforms, rotations and the seeded random generator.
#include <gtest/gtest.h>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Random.hpp"

namespace sr {
namespace {

// Compares each component on its own, so a failure names the axis that is off. The tolerance is
// absolute, in the units of the vectors compared.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesRoundTripAndAxes) {
    struct Case {
        Vec3 euler;
        // A zero vector marks a case that checks only the round trip; the length test in the loop
        // skips its direction check.
        Vec3 forward;
    };
    // Angles are in degrees, and the round trip expects 270 and 350 back rather than -90 and -10.
    // Positive x pitches the nose down: 30 degrees turns forward into (0, -sin 30, cos 30) = (0,
    // -0.5, 0.866).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},          {{0, 90, 0}, {1, 0, 0}},
        {{0, 270, 0}, {-1, 0, 0}},       {{30, 0, 0}, {0, -0.5f, 0.8660254f}},
        {{10, 20, 30}, {0, 0, 0}},       {{350, 45, 5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Quat q = QuatFromEuler(c.euler);
        ExpectNear(EulerFromQuat(q), c.euler, 1e-3f);
        if (glm::length(c.forward) > 0.f) ExpectNear(q * kForward, c.forward);
    }
    // Roll: positive z tips up towards -x.
    ExpectNear(QuatFromEuler({0, 0, 90}) * kUp, {-1, 0, 0});
}

TEST(Transform, WorldPoseThroughParentsAndReparenting) {
    Engine engine;
    GameObject* root = GameObject::Create("root");
    root->transform().localPosition = {10, 0, 0};
    root->transform().localRotation = QuatFromEuler({0, 90, 0});
    root->transform().localScale = Vec3(2.f);
    GameObject* child = GameObject::Create("child", &root->transform());
    child->transform().localPosition = {0, 0, 1};
    // Scale applies first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the 90
    // degree yaw turns it to (2, 0, 0), and the root's 10 makes 12.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});

    child->transform().SetPosition({0, 5, 0});
    ExpectNear(child->transform().position(), {0, 5, 0});

    GameObject* other = GameObject::Create("other");
    other->transform().localPosition = {-3, 0, 0};
    child->transform().SetParent(&other->transform(), true);
    ExpectNear(child->transform().position(), {0, 5, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2}); // the world scale stays too
    child->transform().SetParent(&root->transform(), false);
    // With false the local values stay and the world pose may jump. Under other, at x = -3 and
    // unrotated, world (0, 5, 0) was local (3, 5, 0), and that is what must survive the move to
    // root.
    ExpectNear(child->transform().localPosition, {3, 5, 0});
    EXPECT_EQ(root->FindChild("child"), child);
    EXPECT_EQ(other->transform().childCount(), 0);
    EXPECT_EQ(GameObject::Find("root/child"), child);
    // No cycles.
    root->transform().SetParent(&child->transform());
    EXPECT_EQ(root->parent(), nullptr);
}

// World matrices are kept between reads: each read after any change up the
// chain (a field written directly, a setter, a new parent, a destroyed and
// replaced parent) must give what a fresh walk to the root gives.
TEST(Transform, KeptWorldMatricesFollowEveryChangeUpTheChain) {
    Engine engine;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", &a->transform());
    GameObject* c = GameObject::Create("c", &b->transform());
    c->transform().localPosition = {0, 0, 1};
    // Uses only local matrices and parent links, so a stale kept world matrix can't leak into the
    // expected value. Parents multiply on the left, from the nearest up to the root.
    auto fresh = [](const Transform& t) {
        Mat4 m = t.LocalMatrix();
        for (const Transform* p = t.parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
        return Vec3(m * Vec4(0, 0, 0, 1));
    };
    // Each call also reads the world matrices, so they are already kept when the next change
    // comes. Without that read a missed update would not show.
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        ExpectNear(c->transform().position(), fresh(c->transform()));
        ExpectNear(Vec3(c->transform().localToWorldMatrix()[3]), fresh(c->transform()));
        // The kept inverses are exactly the inverse of today's matrix, also
        // after more other objects were inverted than are kept.
        for (GameObject* o : {a, b, c}) {
            // Compared with no tolerance, so an inverse computed by another route could fail on
            // rounding alone.
            EXPECT_EQ(o->transform().worldToLocalMatrix(), glm::inverse(o->transform().localToWorldMatrix()));
        }
        // These inversions follow the comparison above, so it is the next call of check that
        // rereads a, b and c after them.
        for (int i = 0; i < 12; ++i) {
            GameObject* other = GameObject::Create("other");
            other->transform().localPosition = {float(i), 1, 2};
            (void)other->transform().worldToLocalMatrix();
            Destroy(other);
        }
    };
    check("start");
    // A plain field write calls no setter, so the change has to be noticed when c is next read.
    a->transform().localPosition.x = 4.f;
    check("the root's field");
    b->transform().localRotation = QuatFromEuler({0, 90, 0});
    check("the middle's rotation field");
    a->transform().localScale = Vec3(3.f);
    check("the root's scale");
    a->transform().SetPosition({1, 2, 3});
    check("a setter on the root");
    b->transform().Rotate({0, 45, 0});
    check("Rotate on the middle");
    GameObject* d = GameObject::Create("d");
    d->transform().localPosition = {-7, 1, 0};
    b->transform().SetParent(&d->transform(), false);
    check("a new grandparent");
    Destroy(d);
    // From here b, c and d must not be touched, which also rules out check, since it reads b and
    // c.
    engine.Frame(1.f / 60.f); // reaped with b and c
    GameObject* e = GameObject::Create("e");
    GameObject* f = GameObject::Create("f", &e->transform());
    f->transform().localPosition = {0, 0, 1};
    // This read comes before e moves, so the next one fails if f's earlier matrix is reused: (0,
    // 9, 0) plus the local (0, 0, 1) gives (0, 9, 1).
    ExpectNear(f->transform().position(), {0, 0, 1});
    e->transform().localPosition = {0, 9, 0};
    ExpectNear(f->transform().position(), {0, 9, 1});
}

TEST(Random, RangesAndReplay) {
    Random::InitState(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper bound of an int range is excluded";
        sawLow |= v == 0;
        // Float arguments pick the float range, whose upper bound is allowed, unlike the int one.
        const float f = Random::Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        ASSERT_LE(f, 2.f);
    }
    EXPECT_TRUE(sawLow);
    // An empty int range gives its lower bound back.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    const uint32_t a = Random::NextU32();
    // Seeding again with the same value must restart the sequence, so the first draw repeats
    // whatever was drawn before.
    Random::InitState(42);
    EXPECT_EQ(Random::NextU32(), a);
}

} // namespace
} // namespace sr
