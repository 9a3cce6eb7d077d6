// Animator: keyframe sampling, child tracks, bool parameters switching clips,
// events once per pass (also across frame jumps and loops), and the fields a
// prefab sets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"
#include "platform/tween/AnimationClip.hpp"
#include "platform/tween/AnimationModule.hpp"
#include "platform/tween/Animator.hpp"

namespace sr {
namespace {

constexpr float kDt = 1.f / 60.f;

// Counts the named operations animation events call on its object.
class AnimProbe : public Component {
    SR_CLASS(AnimProbe, Component)
public:
    static void Describe(ClassBuilder<AnimProbe>& c) {
        c.Op("Hit", &AnimProbe::Hit);
        c.Op("Add", &AnimProbe::Add);
        c.Op("Say", &AnimProbe::Say);
        c.Op("Aim", &AnimProbe::Aim);
        c.Op("Hide", &AnimProbe::Hide);
        c.Op("SwitchToWave", &AnimProbe::SwitchToWave);
    }
    void LateUpdate() override { latePosition = transform().localPosition; }
    void Hit() {
        ++hits;
        times.push_back(animator ? animator->stateTime() : 0.f);
    }
    void Add(int n) { sum += n; }
    void Say(std::string s) { said.push_back(s); }
    void Aim(GameObject* o) { aimed = o; }
    void Hide() { gameObject().SetActive(false); }
    void SwitchToWave() {
        ++hits;
        animator->Play("Wave");
    }
    int hits = 0;
    int sum = 0;
    std::vector<float> times;
    std::vector<std::string> said;
    GameObject* aimed = nullptr;
    Animator* animator = nullptr;
    Vec3 latePosition{0.f};
};
SR_DEFINE_CLASS(AnimProbe)

std::string MakeTempFolder() {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("skyramps-anim-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir / "Anim");
    return dir.string();
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        RegisterAnimationModule();
        oldRoot_ = Resources::Root();
        root_ = MakeTempFolder();
        Resources::SetRoot(root_);
        engine_ = std::make_unique<Engine>();
        // Moves the object along x, then up y; turns it a quarter; shrinks it;
        // hides its "Flag" child from 1.5 s.
        Write("Anim/Move", R"({"type": "AnimationClip", "length": 3, "tracks": [
            {"path": "", "position": [{"time": 1, "value": [10, 0, 0]}, {"time": 0, "value": [0, 0, 0]},
                                      {"time": 3, "value": [10, 20, 0]}],
                         "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}],
                         "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [0.5, 0.5, 0.5]}]},
            {"path": "Flag", "active": [{"time": 0, "value": true}, {"time": 1.5, "value": false}]}]})");
    }
    void TearDown() override {
        engine_.reset();
        Time::SetTimeScale(1.f);
        Resources::SetRoot(oldRoot_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& path, const std::string& json) {
        std::ofstream(root_ + "/" + path + ".json") << json;
    }
    std::shared_ptr<AnimationClip> Clip(const std::string& path) { return Resources::Load<AnimationClip>(path); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kDt);
    }
    // An object with a "Flag" child, a probe and an animator (not yet playing).
    Animator* MakeAnimated(const std::string& name, std::shared_ptr<AnimationClip> clip) {
        GameObject* go = GameObject::Create(name);
        GameObject::Create("Flag", &go->transform());
        auto* probe = go->AddComponent<AnimProbe>();
        auto* a = go->AddComponent<Animator>();
        probe->animator = a;
        a->clip = std::move(clip);
        return a;
    }
    AnimProbe& Probe(Animator* a) { return *a->gameObject().GetComponent<AnimProbe>(); }

    std::unique_ptr<Engine> engine_;
    std::string root_, oldRoot_;
};

void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(AnimatorTest, KeyframesInterpolateLinearlyAndHoldOutsideTheirRange) {
    struct Case {
        float time;
        Vec3 position;
        float yaw;
        float scale;
        bool flagShown;
    };
    const Case cases[] = {
        {-1.f, {0, 0, 0}, 0.f, 1.f, true},    {0.f, {0, 0, 0}, 0.f, 1.f, true},
        {0.25f, {2.5f, 0, 0}, 11.25f, 0.9375f, true}, {1.f, {10, 0, 0}, 45.f, 0.75f, true},
        {1.5f, {10, 5, 0}, 67.5f, 0.625f, false}, {2.f, {10, 10, 0}, 90.f, 0.5f, false},
        {3.f, {10, 20, 0}, 90.f, 0.5f, false},  {5.f, {10, 20, 0}, 90.f, 0.5f, false},
    };
    auto clip = Clip("Anim/Move");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->duration(), 3.f);
    GameObject* go = GameObject::Create("Car");
    GameObject* flag = GameObject::Create("Flag", &go->transform());
    const auto bound = clip->Bind(*go, "test");
    for (const Case& c : cases) {
        clip->Sample(bound, c.time);
        const std::string at = "t=" + std::to_string(c.time);
        ExpectVec(go->transform().localPosition, c.position, at);
        ExpectVec(go->transform().localEulerAngles(), {0.f, c.yaw, 0.f}, at);
        ExpectVec(go->transform().localScale, Vec3(c.scale), at);
        EXPECT_EQ(flag->activeSelf(), c.flagShown) << at;
    }
}

TEST_F(AnimatorTest, PlaysOnScaledGameTimeAndHoldsTheLastPose) {
    Animator* a = MakeAnimated("Car", Clip("Anim/Move"));
    Frames(60);
    ExpectVec(a->transform().localPosition, {10, 0, 0}, "after one second");
    ExpectVec(Probe(a).latePosition, {10, 0, 0}, "LateUpdate sees the pose of its own frame");
    Time::SetTimeScale(0.5f);
    Frames(60);
    ExpectVec(a->transform().localPosition, {10, 5, 0}, "half a second more at half speed");
    EXPECT_TRUE(a->isPlaying());
    Time::SetTimeScale(1.f);
    Frames(120);
    ExpectVec(a->transform().localPosition, {10, 20, 0}, "held at the end");
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(a->gameObject().FindChild("Flag")->activeSelf());

    a->SetEnabled(false);
    a->transform().localPosition = Vec3(0.f);
    Frames(10);
    ExpectVec(a->transform().localPosition, {0, 0, 0}, "a disabled animator holds still");
    a->SetEnabled(true);
    Frames(30);
    ExpectVec(a->transform().localPosition, {5, 0, 0}, "enabled again, it plays from its start");
    EXPECT_TRUE(a->gameObject().FindChild("Flag")->activeSelf());
}

TEST_F(AnimatorTest, AMissingChildLogsOneLineAndTheRestPlays) {
    Write("Anim/Arm", R"({"type": "AnimationClip", "length": 1, "tracks": [
        {"path": "Body/Arm", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]},
        {"path": "", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]}]})");
    Animator* a = MakeAnimated("Figure", Clip("Anim/Arm"));
    Frames(30);
    EXPECT_EQ(Log::Count("\"Body/Arm\""), 1);
    EXPECT_NEAR(a->transform().localPosition.x, 2.f, 1e-4f);
}

TEST_F(AnimatorTest, BoolParametersSwitchClips) {
    for (const char* name : {"Idle", "Walk", "Wave"}) {
        Write(std::string("Anim/") + name, R"({"type": "AnimationClip", "length": 2, "loop": true})");
    }
    Animator* a = MakeAnimated("Figure", Clip("Anim/Idle"));
    a->states = {{"Walk", Clip("Anim/Walk"), "anim1", 1.f}, {"Wave", Clip("Anim/Wave"), "anim2", 1.f}};
    Frames(1);
    EXPECT_EQ(a->currentState(), "Default");

    // What the figure script does every few seconds, and what must play after it.
    struct Step {
        bool anim1, anim2;
        const char* state;
    };
    const Step steps[] = {
        {true, false, "Walk"}, {false, true, "Wave"}, {true, false, "Walk"},
        {true, true, "Walk"},  // both on: the first state listed wins
        {false, true, "Wave"}, {false, false, "Default"},
    };
    for (const Step& s : steps) {
        a->SetBool("anim1", s.anim1);
        a->SetBool("anim2", s.anim2);
        Frames(30);
        EXPECT_EQ(a->currentState(), s.state) << "anim1 " << s.anim1 << " anim2 " << s.anim2;
        EXPECT_EQ(a->GetBool("anim1"), s.anim1);
    }

    a->SetBool("anim1", true);
    Frames(30);
    a->SetBool("anim1", true); // no change: the walk goes on
    a->SetBool("anim2", false);
    Frames(30);
    EXPECT_NEAR(a->stateTime(), 1.f, 1e-3f);

    a->Play("Wave");
    Frames(30);
    EXPECT_EQ(a->currentState(), "Wave") << "a jump holds until a parameter changes";
    a->SetBool("anim1", false);
    Frames(1);
    EXPECT_EQ(a->currentState(), "Default");

    a->SetBool("jump", true);
    EXPECT_EQ(Log::Count("'jump'"), 1);
    a->Play("Fly");
    EXPECT_EQ(Log::Count("no state 'Fly'"), 1);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAlsoAcrossFrameJumps) {
    Write("Anim/Once", R"({"type": "AnimationClip", "length": 1,
        "events": [{"time": 0.5, "op": "Hit"}, {"time": 0, "op": "Add", "int": 1}, {"time": 1, "op": "Add", "int": 10}]})");
    Write("Anim/Loop", R"({"type": "AnimationClip", "length": 1, "loop": true,
        "events": [{"time": 0.5, "op": "Hit"}]})");
    struct Case {
        const char* clip;
        std::vector<float> steps; // seconds of each animation step
        int hits;
        int sum;
    };
    const Case cases[] = {
        {"Anim/Once", std::vector<float>(180, kDt), 1, 11},
        {"Anim/Once", {0.9f}, 1, 1},          // jumps over the middle event
        {"Anim/Once", {5.f}, 1, 11},           // over everything at once
        {"Anim/Once", {0.5f, 0.f, 0.5f, 3.f}, 1, 11},
        {"Anim/Loop", std::vector<float>(180, kDt), 3, 0},
        {"Anim/Loop", {2.7f}, 3, 0},           // three passes in one frame
        {"Anim/Loop", {0.5f, 1.f, 1.f}, 3, 0}, // landing on the event time each pass
    };
    for (const Case& c : cases) {
        Animator* a = MakeAnimated("Figure", Clip(c.clip));
        for (float s : c.steps) a->Step(s);
        EXPECT_EQ(Probe(a).hits, c.hits) << c.clip << " in " << c.steps.size() << " steps";
        EXPECT_EQ(Probe(a).sum, c.sum) << c.clip << " in " << c.steps.size() << " steps";
        Destroy(&a->gameObject());
        Frames(1);
    }
}

TEST_F(AnimatorTest, EventArgumentsReachTheOperation) {
    Write("Anim/Args", R"({"type": "AnimationClip", "length": 1, "events": [
        {"time": 0.1, "op": "Add", "int": 7},
        {"time": 0.2, "op": "Say", "string": "go"},
        {"time": 0.3, "op": "Aim", "object": "Flag"},
        {"time": 0.4, "op": "Nobody"}]})");
    Animator* a = MakeAnimated("Figure", Clip("Anim/Args"));
    Frames(60);
    EXPECT_EQ(Probe(a).sum, 7);
    EXPECT_EQ(Probe(a).said, std::vector<std::string>{"go"});
    EXPECT_EQ(Probe(a).aimed, a->gameObject().FindChild("Flag"));
    EXPECT_EQ(Log::Count("Nobody"), 1) << "an operation nobody has is one log line";
}

TEST_F(AnimatorTest, AnEventThatHidesOrRedirectsTheAnimatorEndsTheRest) {
    Write("Anim/HideFirst", R"({"type": "AnimationClip", "length": 1,
        "events": [{"time": 0.2, "op": "Hide"}, {"time": 0.4, "op": "Hit"}]})");
    Write("Anim/Wave", R"({"type": "AnimationClip", "length": 5})");
    Write("Anim/SwitchFirst", R"({"type": "AnimationClip", "length": 1,
        "events": [{"time": 0.2, "op": "SwitchToWave"}, {"time": 0.4, "op": "Hit"}]})");
    Animator* hidden = MakeAnimated("Hidden", Clip("Anim/HideFirst"));
    hidden->Step(1.f);
    EXPECT_EQ(Probe(hidden).hits, 0);
    EXPECT_FALSE(hidden->gameObject().activeSelf());

    Animator* switched = MakeAnimated("Switched", Clip("Anim/SwitchFirst"));
    switched->states = {{"Wave", Clip("Anim/Wave"), "", 1.f}};
    switched->Step(1.f);
    EXPECT_EQ(Probe(switched).hits, 1);
    EXPECT_EQ(switched->currentState(), "Wave");
}

TEST_F(AnimatorTest, AnAnimatorDisabledInItsPrefabPlaysFromItsStartWhenEnabled) {
    Write("Rig", R"({"name": "Rig", "components": [{"type": "Animator", "clip": "Anim/Move", "enabled": false}],
        "children": [{"name": "Flag"}]})");
    GameObject* rig = Instantiate("Rig");
    ASSERT_TRUE(rig);
    rig->transform().localPosition = Vec3(0, 0, -5);
    Frames(60);
    ExpectVec(rig->transform().localPosition, {0, 0, -5}, "waits while disabled");
    rig->GetComponent<Animator>()->SetEnabled(true); // the level's start event
    Frames(30);
    ExpectVec(rig->transform().localPosition, {5, 0, 0}, "half a second after it was enabled");
}

TEST_F(AnimatorTest, FieldsLoadFromAPrefab) {
    for (const char* name : {"Idle", "Walk"}) {
        Write(std::string("Anim/") + name, R"({"type": "AnimationClip", "length": 1, "loop": true})");
    }
    Write("Figure", R"({"name": "Figure", "components": [
        {"type": "Animator", "clip": "Anim/Idle", "speed": 2, "unscaledTime": true,
         "states": [{"name": "Walk", "clip": "Anim/Walk", "parameter": "anim1", "speed": 0.5}],
         "parameters": [{"name": "anim1", "value": true}]}]})");
    GameObject* go = Instantiate("Figure");
    ASSERT_TRUE(go);
    auto* a = go->GetComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    EXPECT_TRUE(a->GetBool("anim1"));
    Time::SetTimeScale(0.f);
    Frames(30);
    EXPECT_EQ(a->currentState(), "Walk");
    EXPECT_NEAR(a->stateTime(), 0.5f, 1e-3f) << "real time x animator speed x state speed";
}

} // namespace
} // namespace sr
