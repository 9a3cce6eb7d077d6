// What a drive does over and over allocates nothing once warmed up: a tap on a
// button, a log line, an analytics event, a timed call by name, and showing for
// the first time a part built at load (a fading screen, a coloured mesh); nor do
// the first tweens and routines that run side by side. Counted with this
// program's own operator new.
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/Routine.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/EngineAnalytics.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UIAnimation.hpp"
#include "tests/ui/UiTestSupport.hpp"

namespace {
std::atomic<uint64_t> gNews{0};
}
[[gnu::noinline]] void* operator new(std::size_t n) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
// The no-throw forms too (the library's temporary buffers use them), so every
// new of this program pairs with the deletes below.
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gNews.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace sr::uitest {
namespace {

// A timed call by a name too long for a string to hold inside itself.
class TimedProbe : public Component {
    SR_CLASS(TimedProbe, Component)
public:
    static void Describe(ClassBuilder<TimedProbe>& c) {
        c.Op("FinishTheLevelAfterADelay", &TimedProbe::FinishTheLevelAfterADelay);
    }
    void FinishTheLevelAfterADelay() { ++calls; }
    int calls = 0;
};
SR_DEFINE_CLASS(TimedProbe)

// Heap allocations made while `fn` runs.
template <class Fn>
uint64_t AllocationsIn(Fn&& fn) {
    const uint64_t before = gNews.load(std::memory_order_relaxed);
    fn();
    return gNews.load(std::memory_order_relaxed) - before;
}

constexpr const char* kScreen = R"({"name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Receiver", "components": [{"type": "UiProbe"}]},
    {"name": "Okay", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Receiver", "op": "Count"}],
       "onPress": [{"target": "Receiver", "op": "OnPress_Gas"}], "onRelease": [{"target": "Receiver", "op": "OnRelease_Gas"}]}]},
    {"name": "Banner", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [400, 100], "anchoredPosition": [0, 300]}, {"type": "Image"},
      {"type": "UIAnimation", "intro": {"enabled": false}, "outro": {"fade": true, "duration": 0.2}}]},
    {"name": "Spark", "active": false, "components": [
      {"type": "MeshRenderer", "mesh": "sphere", "size": [0.37, 0.37, 0.37], "color": "#ff8800", "unlit": 1}]}]})";

TEST_F(UiTest, ATapAndALogLineAllocateNothingOnceWarmedUp) {
    GameObject* root = Build(kScreen);
    UiProbe* probe = Probe(root);
    const Vec2 okay(960.f, 540.f);
    Tap(1, okay); // the first tap makes the lists taps keep
    Frames(2);
    ASSERT_EQ(probe->counted, 1);
    EXPECT_EQ(AllocationsIn([&] {
                  Tap(1, okay);
                  Frames(2);
              }),
              0u);
    EXPECT_EQ(probe->counted, 2) << "the tap still lands";
    EXPECT_EQ(probe->gasPresses, 2);
    EXPECT_EQ(probe->gasReleases, 2);

    const std::string line = "a line far too long to fit inside a string object itself";
    EXPECT_EQ(AllocationsIn([&] { Log::Info(line); }), 0u);
    EXPECT_EQ(Log::Captured().back(), line);
}

TEST_F(UiTest, AnAnalyticsEventAndATimedCallByNameAllocateNothingOnceWarmedUp) {
    AnalyticsFile::ClearCapture(); // the capture keeps its room
    const std::string name = "LevelComplete_ZA_VEVIZE_21_Level_3";
    const std::vector<AnalyticsParam> params{{"ad_platform", "LocalNet"},
                                             {"value", 0.0042},
                                             {"coins", -500},
                                             {"first", true},
                                             {"a parameter with a long name", "and a value longer than sixteen"}};
    EngineAnalytics::CustomEvent(name, params); // the first opens what it writes to
    EXPECT_EQ(AllocationsIn([&] { EngineAnalytics::CustomEvent(name, params); }), 0u);
    const AnalyticsRecord kept = AnalyticsFile::Captured().back();
    EXPECT_EQ(kept.name, name);
    ASSERT_EQ(kept.params.size(), params.size());
    EXPECT_EQ(std::get<std::string_view>(kept.params[4].value), "and a value longer than sixteen");
    EXPECT_EQ(kept.line, AnalyticsFile::Format(kept.t, "engine", name, params));

    auto* probe = GameObject::Create("Timed")->AddComponent<TimedProbe>();
    probe->Invoke("FinishTheLevelAfterADelay", 0.f); // the first grows the engine's lists
    Frames(1);
    ASSERT_EQ(probe->calls, 1);
    bool invoking = false;
    EXPECT_EQ(AllocationsIn([&] {
                  probe->Invoke("FinishTheLevelAfterADelay", 0.05f);
                  invoking = probe->IsInvoking("FinishTheLevelAfterADelay");
                  Frames(6);
              }),
              0u);
    EXPECT_TRUE(invoking);
    EXPECT_EQ(probe->calls, 2);
    // Still cancelled by name, with the name given as any string.
    probe->Invoke("FinishTheLevelAfterADelay", 0.05f);
    probe->CancelInvoke(std::string("FinishTheLevelAfterADelay"));
    Frames(6);
    EXPECT_EQ(probe->calls, 2);
    EXPECT_FALSE(probe->IsInvoking());
}

TEST_F(UiTest, WhatAPartNeedsWhenFirstShownIsMadeWhenItIsBuilt) {
    GameObject* root = Build(kScreen);
    GameObject* banner = root->FindChild("Banner");
    GameObject* spark = root->FindChild("Spark");
    // Not yet shown, so not awake: what showing needs is there already.
    EXPECT_NE(banner->GetComponent<CanvasGroup>(), nullptr) << "the fading banner's canvas group";
    auto* renderer = spark->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer->mesh, nullptr);
    EXPECT_EQ(renderer->material, nullptr) << "its own material is put on when it wakes";

    // The engine's own lists grow as more parts are shown: grown here first by
    // a few copies shown and gone, so what is counted below is the parts' own.
    for (int i = 0; i < 4; ++i) {
        GameObject* copy = Build(kScreen);
        copy->FindChild("Banner")->SetActive(true);
        copy->FindChild("Spark")->SetActive(true);
        Frames(1);
        Destroy(copy);
    }
    Frames(2);
    // Showing them wakes them with nothing left to make.
    EXPECT_EQ(AllocationsIn([&] {
                  banner->SetActive(true);
                  spark->SetActive(true);
              }),
              0u);
    EXPECT_EQ(banner->GetComponents<CanvasGroup>().size(), 1u) << "one group, not a second at Awake";
    ASSERT_NE(renderer->material, nullptr);
    EXPECT_EQ(renderer->material->color, Color(1.f, 136.f / 255.f, 0.f, 1.f));
    EXPECT_TRUE(renderer->material->unlit);

    // Another copy gets a material of its own, as before.
    GameObject* other = Build(kScreen)->FindChild("Spark");
    other->SetActive(true);
    EXPECT_NE(other->GetComponent<MeshRenderer>()->material, renderer->material);
    EXPECT_EQ(other->GetComponent<MeshRenderer>()->mesh, renderer->mesh) << "the same sphere, shared";
}

Routine WaitThenCount(int* count) {
    co_await WaitForSeconds{0.05f};
    *count += 1;
}

TEST_F(UiTest, TheFirstTweensAndRoutinesSideBySideAllocateNothing) {
    GameObject* root = Build(kScreen);
    UiProbe* probe = Probe(root);
    // As the game starts: the tween system is made, a first routine runs.
    engine.GetSubsystem<TweenSystem>();
    int routinesDone = 0;
    probe->StartCoroutine(WaitThenCount(&routinesDone));
    Frames(10);
    ASSERT_EQ(routinesDone, 1);
    routinesDone = 0;
    constexpr int kAtOnce = 12; // a countdown's, a screen's and a drive's: more than ran at once before
    int tweensDone = 0;
    EXPECT_EQ(AllocationsIn([&] {
                  for (int i = 0; i < kAtOnce; ++i) Tween::DelayedCall(root, 0.05f, [&tweensDone] { ++tweensDone; });
              }),
              0u);
    const uint64_t routineNews = AllocationsIn([&] {
        for (int i = 0; i < kAtOnce; ++i) probe->StartCoroutine(WaitThenCount(&routinesDone));
    });
#if !defined(__SANITIZE_ADDRESS__) // there each routine's frame is its own, so a use after its end is caught
    EXPECT_EQ(routineNews, 0u);
#else
    (void)routineNews;
#endif
    Frames(10);
    EXPECT_EQ(tweensDone, kAtOnce);
    EXPECT_EQ(routinesDone, kAtOnce);
}

} // namespace
} // namespace sr::uitest
