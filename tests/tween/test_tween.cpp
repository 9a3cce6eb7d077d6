// Tweens: ease curves, delays, loops and delayed calls against tables of
// values worked out by hand, game time and time scale, and tweens dying with
// the object they move.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/ui/UiModule.hpp"

namespace sr {
namespace {

// Checks easing formulas directly, then runs tweens inside an engine and compares what they did at
// chosen frames with known results. The engine tests share one pattern: start a tween with
// callbacks that count or record, advance time through Frames, then read the moved object, the
// counters and the handle. Nothing progresses between calls to Frames, so the frame counts are
// part of the expected values. With the 0.1 s step, ten frames make one second of unscaled time.
constexpr float kStep = 0.1f;

// GoogleTest builds a new fixture for each test, so a test starts with its own engine. The engine
// member is constructed before SetUp registers the modules.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        RegisterRenderModule();
        RegisterTweenModule();
        RegisterUiModule();
    }
    // Frame counts are relative to where the engine stands now; zero runs nothing. Table tests
    // therefore pass the difference between two rows.
    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    Engine engine;
};

// ------------------------------------------------------------------ eases

TEST(Ease, CurvesMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the usual formulas. InOutSine at 0.25 is (1 - cos(45°)) / 2 =
    // 0.146447, and OutBack at 0.5 passes 1 because that curve overshoots before it settles.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InSine, 0.5f, 0.292893f},   {Ease::OutSine, 0.5f, 0.707107f},
        {Ease::InOutSine, 0.25f, 0.146447f}, {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InOutSine, 0.75f, 0.853553f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.5f, 0.5f},       {Ease::InOutExpo, 0.75f, 0.984375f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::OutBounce, 0.2f, 0.3025f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndKnowsItsName) {
    // Relies on the enum values running without gaps from 0 up to OutBounce; a curve placed after
    // OutBounce would not be reached here.
    for (int i = 0; i <= int(Ease::OutBounce); ++i) {
        const Ease e = Ease(i);
        // The ends must be exact: a bare 2^(10t - 10) gives about 0.00098 at t = 0, far outside
        // this tolerance.
        EXPECT_NEAR(EvaluateEase(e, 0.f), 0.f, 1e-6f) << EaseName(e);
        EXPECT_NEAR(EvaluateEase(e, 1.f), 1.f, 1e-6f) << EaseName(e);
        Ease back = Ease::Linear;
        ASSERT_TRUE(EaseFromName(EaseName(e), back)) << EaseName(e);
        EXPECT_EQ(back, e);
    }
    // Starts as something other than Linear, so a failed lookup that reset its result to Linear
    // would be noticed.
    Ease untouched = Ease::OutQuad;
    EXPECT_FALSE(EaseFromName("in-out exponential", untouched));
    EXPECT_EQ(untouched, Ease::OutQuad);
}

// ------------------------------------------------------------------ timing

TEST_F(TweenTest, DelayThenEaseInOutSineMatchesTheTable) {
    // 0 -> 10 over 1 s after a 0.25 s delay, stepped in 0.1 s frames.
    float value = -1.f;
    int starts = 0;
    int completes = 0;
    TweenHandle h = Tween::Value(0.f, 10.f, 1.f, [&](float v) { value = v; })
                        .SetDelay(0.25f)
                        .SetEase(Ease::InOutSine)
                        .OnStart([&] { ++starts; })
                        .OnComplete([&] { ++completes; });
    struct Row {
        int frame;
        float value; // -1: not started
    };
    // Time left over from the delay counts towards the tween. Frame 3 is at 0.3 s, 0.05 s into the
    // move: 10 * (1 - cos(9°)) / 2 = 0.06156. Frame 13 would be at 1.05 s and is held at 10.
    const Row rows[] = {{1, -1.f},      {2, -1.f},      {3, 0.06156f},  {4, 0.54497f},  {5, 1.46447f},
                        {6, 2.73005f},  {7, 4.21783f},  {8, 5.78217f},  {9, 7.26995f},  {10, 8.53553f},
                        {11, 9.45503f}, {12, 9.93844f}, {13, 10.f},     {14, 10.f}};
    int frame = 0;
    for (const Row& r : rows) {
        Frames(r.frame - frame);
        frame = r.frame;
        EXPECT_NEAR(value, r.value, 2e-4f) << "frame " << r.frame;
        // The -1 marker doubles as the expectation: OnStart must wait for the delay to end, and
        // must not run again later.
        EXPECT_EQ(starts, r.value < 0.f ? 0 : 1) << "frame " << r.frame;
        EXPECT_EQ(completes, r.frame >= 13 ? 1 : 0) << "frame " << r.frame;
    }
    EXPECT_FALSE(h.alive());
}

TEST_F(TweenTest, PingPongLoopsRetraceTheirWayBack) {
    GameObject* o = GameObject::Create("Pulse");
    int steps = 0;
    int completes = 0;
    // The menu's pulsing element: to 1.1 and back, in-out sine, two round trips.
    Tween::Scale(o, 1.1f, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(4, LoopType::PingPong)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    struct Row {
        int frame;
        float scale;
        int steps;
    };
    // Each loop lasts five frames. Frame 8 is 0.3 s into the way back, so 0.4 of the curve
    // remains: 1 + 0.1 * (1 - cos(72°)) / 2 = 1.03455. An even number of loops ends at the
    // starting scale.
    const Row rows[] = {{1, 1.00955f, 0}, {3, 1.06545f, 0}, {5, 1.1f, 1},     {8, 1.03455f, 1},
                        {10, 1.f, 2},     {13, 1.06545f, 2}, {15, 1.1f, 3},   {20, 1.f, 4}};
    int frame = 0;
    for (const Row& r : rows) {
        Frames(r.frame - frame);
        frame = r.frame;
        const Vec3 s = o->transform().localScale;
        EXPECT_NEAR(s.x, r.scale, 2e-4f) << "frame " << r.frame;
        EXPECT_NEAR(s.y, r.scale, 2e-4f) << "frame " << r.frame;
        EXPECT_EQ(steps, r.steps) << "frame " << r.frame;
    }
    // Completion comes once, after the fourth loop, while the step callback has run for every
    // loop, the last included.
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(Tween::IsTweening(o));
}

TEST_F(TweenTest, EndlessAndIncrementalLoops) {
    GameObject* pulse = GameObject::Create("Pulse");
    GameObject* walker = GameObject::Create("Walker");
    int completes = 0;
    TweenHandle forever =
        Tween::Scale(pulse, 2.f, 0.5f).SetLoops(-1, LoopType::PingPong).OnComplete([&] { ++completes; });
    Tween::MoveLocalX(walker, 1.f, 0.5f).SetLoops(3, LoopType::Incremental);
    Frames(7);
    EXPECT_NEAR(pulse->transform().localScale.x, 1.6f, 1e-4f); // 0.2 s into the way back
    // At 0.7 s one whole loop has added 1 and the second is 0.2 / 0.5 = 0.4 of the way, giving
    // 1.4.
    EXPECT_NEAR(walker->transform().localPosition.x, 1.4f, 1e-4f);
    Frames(100);
    EXPECT_TRUE(forever.alive());
    EXPECT_EQ(completes, 0);
    // Three incremental loops of 1 each end at 3, and the position stays there.
    EXPECT_NEAR(walker->transform().localPosition.x, 3.f, 1e-4f);
}

TEST_F(TweenTest, RepeatedDelayedCallRunsStartOnceAndCompletionEveryRepeat) {
    // The level countdown: start and completion call the same step; the step
    // that shows past the last figure destroys the countdown object.
    GameObject* countdown = GameObject::Create("Countdown");
    std::vector<double> calls;
    auto step = [&] {
        calls.push_back(Time::timeAsDouble());
        // The start call is the first and the repeats follow, so the fifth call comes from the
        // fourth repeat, at 4 s. Destroying the object there cancels the fifth repeat.
        if (calls.size() == 5) Destroy(countdown);
    };
    TweenHandle h = Tween::DelayedCall(countdown, 1.f, step).OnStart(step).SetRepeat(5);
    // Runs well past 5 s, when the remaining repeat would fall due, so an extra call would show in
    // the count.
    Frames(80); // 8 s
    // Must stop the test on a mismatch, because the loop below indexes five entries.
    ASSERT_EQ(calls.size(), 5u);
    const double expected[] = {0.1, 1.0, 2.0, 3.0, 4.0};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(calls[i], expected[i], 1e-4) << "call " << i;
    EXPECT_FALSE(h.alive());
    EXPECT_EQ(GameObject::Find("Countdown"), nullptr);
}

TEST_F(TweenTest, TweensRunOnScaledTimeUnlessUnscaled) {
    float scaled = 0.f;
    float unscaled = 0.f;
    Tween::Value(0.f, 1.f, 1.f, [&](float v) { scaled = v; });
    Tween::Value(0.f, 1.f, 1.f, [&](float v) { unscaled = v; }).SetUnscaledTime();
    Frames(2);
    Time::SetTimeScale(0.f); // paused
    Frames(3);
    EXPECT_NEAR(scaled, 0.2f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    Time::SetTimeScale(0.5f);
    Frames(2);
    // Two frames at half speed add 2 * 0.05 to the 0.2 reached before the pause; the unscaled
    // tween gains the full 0.2.
    EXPECT_NEAR(scaled, 0.3f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.7f, 1e-4f);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    GameObject* o = GameObject::Create("Heli");
    Tween::MoveZ(o, -900.f, 1.f).SetDelay(0.2f);
    Frames(1);
    o->transform().localPosition.z = 100.f; // moved by something else during the delay
    Frames(6);                              // 0.5 s into the move
    // Halfway from 100 to -900 is -400. A start value read when the tween was created would give
    // -450.
    EXPECT_NEAR(o->transform().position().z, 100.f + (-900.f - 100.f) * 0.5f, 1e-3f);
}

TEST_F(TweenTest, AnglesTakeTheShortWayRound) {
    GameObject* o = GameObject::Create("Car");
    o->transform().SetEulerAngles(Vec3(0.f, 350.f, 0.f));
    Tween::RotateY(o, 10.f, 1.f);
    Frames(5);
    const float y = o->transform().eulerAngles().y;
    // Halfway from 350 to 10 by the short way is 360, which rounding may report just above 0 or
    // just below 360. The long way would give 180.
    EXPECT_TRUE(y < 0.01f || y > 359.99f) << y;
    Frames(5);
    EXPECT_NEAR(o->transform().eulerAngles().y, 10.f, 1e-3f);
}

// ------------------------------------------------------------------ killing

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweensWithoutCallbacks) {
    GameObject* o = GameObject::Create("Banner");
    int updates = 0;
    int completes = 0;
    int delayed = 0;
    TweenHandle move = Tween::Move(o, Vec3(10.f, 0.f, 0.f), 1.f)
                           .OnUpdate([&](float) { ++updates; })
                           .OnComplete([&] { ++completes; });
    TweenHandle later = Tween::DelayedCall(o, 0.5f, [&] { ++delayed; });
    Frames(3);
    // The delayed call is due at 0.5 s, so at 0.3 s both tweens are still pending when the object
    // is destroyed.
    EXPECT_EQ(updates, 3);
    Destroy(o);
    Frames(1); // destroyed this frame: no step runs on a dying object
    EXPECT_FALSE(move.alive());
    EXPECT_FALSE(later.alive());
    Frames(20);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    // Setters on dead handles are harmless.
    move.SetDelay(1.f).SetEase(Ease::OutBack).OnComplete([&] { ++completes; }).Kill(true);
    // Kill(true) completes a live tween and runs its OnComplete; through a dead handle it must do
    // neither, even with a callback just supplied.
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesOnRequest) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int completes = 0;
    TweenHandle ta = Tween::MoveLocalX(a, 10.f, 1.f).OnComplete([&] { ++completes; });
    TweenHandle tb = Tween::MoveLocalX(b, 10.f, 1.f).SetDelay(5.f).OnComplete([&] { ++completes; });
    Frames(3);
    ta.Kill();
    EXPECT_NEAR(a->transform().localPosition.x, 3.f, 1e-4f);
    EXPECT_EQ(completes, 0);
    // Returns how many tweens were killed. Passing true finishes them first, so the target gets
    // its end value and OnComplete runs.
    EXPECT_EQ(Tween::KillTweensOf(b, true), 1);
    EXPECT_NEAR(b->transform().localPosition.x, 10.f, 1e-4f); // still in its delay: jumps to the end
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tb.alive());
    Frames(20);
    EXPECT_NEAR(a->transform().localPosition.x, 3.f, 1e-4f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    float second = 0.f;
    TweenHandle chained;
    // Due long after the test ends, so only the kill inside the callback can account for its
    // handle dying.
    TweenHandle other = Tween::DelayedCall(10.f, [] {});
    Tween::DelayedCall(0.2f, [&] {
        other.Kill();
        chained = Tween::Value(0.f, 1.f, 0.5f, [&](float v) { second = v; });
    });
    Frames(2);
    EXPECT_FALSE(other.alive());
    EXPECT_TRUE(chained.alive());
    EXPECT_EQ(second, 0.f); // starts advancing the next frame
    // The chained tween needs 0.5 s of its own, counted from the frame after the one that created
    // it.
    Frames(5);
    EXPECT_NEAR(second, 1.f, 1e-5f);
}

// Finished tweens' slots are used again: a new tween must start clean, with
// none of the old one's callbacks, settings or handle.
TEST_F(TweenTest, ANewTweenInAFinishedOnesSlotStartsClean) {
    int oldCompletions = 0, oldUpdates = 0;
    TweenHandle old = Tween::Value(0.f, 1.f, 0.2f, [](float) {})
                          .SetDelay(0.1f)
                          .SetLoops(2, LoopType::PingPong)
                          .OnUpdate([&](float) { ++oldUpdates; })
                          .OnComplete([&] { ++oldCompletions; });
    // The old tween needs 0.1 + 2 * 0.2 = 0.5 s, so eight frames leave it finished with time to
    // spare.
    Frames(8);
    ASSERT_FALSE(old.alive());
    ASSERT_EQ(oldCompletions, 1);
    const int updatesBefore = oldUpdates;

    float value = -1.f;
    TweenHandle fresh = Tween::Value(0.f, 1.f, 0.3f, [&](float v) { value = v; });
    EXPECT_NE(fresh.id(), old.id());
    EXPECT_FALSE(old.alive()); // the old handle stays dead
    // If the old handle still reached the slot, the new tween would stand still and its completion
    // would add 100 to the old count.
    old.OnComplete([&] { oldCompletions += 100; }).SetPaused(true);
    Frames(1);
    EXPECT_NEAR(value, 1.f / 3.f, 1e-5f); // no delay carried over
    // At 0.4 s a leftover ping-pong loop would be 0.1 s into its way back, near 0.67 instead of 1.
    Frames(3);
    EXPECT_NEAR(value, 1.f, 1e-5f);       // one loop, not a ping-pong back
    EXPECT_FALSE(fresh.alive());
    EXPECT_EQ(oldCompletions, 1);
    EXPECT_EQ(oldUpdates, updatesBefore);
}

} // namespace
} // namespace sr
