// The engine's contracts, driven through the real loop on the small scenes and
// prefabs under tests/resources.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"
#include "tests/harness/TestGame.hpp"

namespace sr {

// Writes each lifecycle step it sees as "id:Step" into one journal.
std::vector<std::string> gJournal;

// Test double for most engine tests here. Its lifecycle overrides append to the shared journal,
// its ops can be started by name through Invoke, SendMessage or StartCoroutine, and its fields are
// filled from scene and prefab data through Reflect. Tests then compare the journal and the
// counters with what the engine should have done.
class Recorder : public Component {
    SR_CLASS(Recorder, Component)
public:
    std::string id;
    // Read once, in Awake, so it has to be set by the loaded data; setting it later has no effect.
    bool persist = false;
    Handle<GameObject> peer;
    float speed = 0.f;
    Color tint{0.f};
    Vec3 offset{0.f};
    int count = 0;
    std::string label;
    // Snapshot of whether peer resolved at the time Awake ran. Looking at peer after the load
    // could not tell early resolution from late.
    bool peerSeenInAwake = false;
    // Counts each Update, while the journal gets the first one alone. Tests that need to know
    // whether updates go on compare this counter.
    int updates = 0;
    int pings = 0;
    int lastInt = 0;
    // Real-time stamps, appended by both Ping and CR_Wait. A test that times both has to run them
    // on two different recorders, or the entries would mix.
    std::vector<double> wakeTimes;

    // The strings are the names that Invoke, SendMessage and StartCoroutine look up at run time.
    // Renaming one here without changing the tests turns those calls into logged failures, as
    // "NoSuchOp" shows.
    static void Describe(ClassBuilder<Recorder>& c) {
        c.Op("Ping", &Recorder::Ping);
        c.Op("PingInt", &Recorder::PingInt);
        c.Op("CR_Wait", &Recorder::CR_Wait);
        c.Op("CR_Forever", &Recorder::CR_Forever);
    }
    // These keys are the field names used in the scene and prefab files, and they appear in the
    // load error messages the tests compare. A key that is not listed here, such as "colour", is
    // reported as an unknown field.
    void Reflect(Reflector& r) override {
        r("id", id);
        r("persist", persist);
        r("peer", peer);
        r("speed", speed);
        r("tint", tint);
        r("offset", offset);
        r("count", count);
        r("label", label);
    }
    void Awake() override {
        gJournal.push_back(id + ":Awake");
        peerSeenInAwake = bool(peer);
        if (persist) DontDestroyOnLoad(&gameObject());
    }
    void OnEnable() override { gJournal.push_back(id + ":OnEnable"); }
    void Start() override { gJournal.push_back(id + ":Start"); }
    void Update() override {
        // The post-increment is zero just once, so a test can run many frames without filling the
        // journal, and a later "id:Update" can only mean a recorder that had never updated before.
        if (updates++ == 0) gJournal.push_back(id + ":Update");
    }
    void OnDisable() override { gJournal.push_back(id + ":OnDisable"); }
    void OnDestroy() override { gJournal.push_back(id + ":OnDestroy"); }

    void Ping() {
        // The count shows how often the op ran. The stamp below uses real time, because scaled
        // time would hide the very stretch that the time scale test measures.
        ++pings;
        wakeTimes.push_back(Time::realtimeSinceStartup());
    }
    void PingInt(int v) { lastInt = v; }
    // The first wait counts scaled time and the second real time, with a stamp after each. With
    // seconds = 1 and a scale of 0.4 the stamps fall about 2.5 s and 3.5 s after the start.
    Routine CR_Wait(float seconds) {
        co_await WaitForSeconds{seconds};
        wakeTimes.push_back(Time::realtimeSinceStartup());
        co_await WaitForSecondsRealtime{seconds};
        wakeTimes.push_back(Time::realtimeSinceStartup());
    }
    // It waits before it counts, so starting it adds nothing by itself and N frames give N pings.
    // It never returns, so it ends only when the engine drops it.
    Routine CR_Forever() {
        for (;;) {
            co_await NextFrame{};
            ++pings;
        }
    }
};
SR_DEFINE_CLASS(Recorder)

class TestRecord : public Asset {
    SR_CLASS(TestRecord, Asset)
public:
    int seconds = 0;
    int lives = 0;
    std::string title;
    void Reflect(Reflector& r) override {
        r("seconds", seconds);
        r("lives", lives);
        r("title", title);
    }
};
SR_DEFINE_CLASS(TestRecord)

namespace {

using test::TestGame;
using test::TestGameOptions;

class EngineTest : public ::testing::Test {
protected:
    // Scene and prefab files refer to these classes by name, so both must be registered before a
    // test loads anything. The journal is a global and would otherwise still hold the steps of the
    // previous test.
    void SetUp() override {
        RegisterClass<Recorder>();
        RegisterClass<TestRecord>();
        gJournal.clear();
    }
    static TestGameOptions Opts() {
        TestGameOptions o;
        o.resources = test::TestResources();
        return o;
    }
    // GameObject::Find skips hidden objects, so this returns null for a hidden path as well as for
    // a missing one. Most callers use the result directly, so they must ask for it while the
    // object is shown.
    static Recorder* Rec(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        return o ? o->GetComponent<Recorder>() : nullptr;
    }
    // Reading also empties the journal, so each expectation covers just the steps since the
    // previous Take. Several tests call it and drop the result to discard what booting produced.
    static std::vector<std::string> Take() {
        auto j = gJournal;
        gJournal.clear();
        return j;
    }
};

// Components are found by their class info when the class has its own, by
// dynamic_cast otherwise: both must find subclasses, and neither a sibling
// class, a base that is not asked for, or a component on its way out.
class LoudRecorder : public Recorder {}; // no class info of its own
class Bystander : public Component {
    SR_CLASS(Bystander, Component)
};
SR_DEFINE_CLASS(Bystander)

TEST_F(EngineTest, ComponentLookupsFindSubclassesAndSkipTheDying) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    // Added first, so a lookup that simply returned the first component, or matched on the common
    // base, would give the wrong object below.
    auto* bystander = o->AddComponent<Bystander>();
    auto* plain = o->AddComponent<Recorder>();
    auto* loud = o->AddComponent<LoudRecorder>();
    EXPECT_EQ(o->GetComponent<Recorder>(), plain);
    EXPECT_EQ(o->GetComponent<LoudRecorder>(), loud);
    EXPECT_EQ(o->GetComponent<Bystander>(), bystander);
    // Results come in the order the components were added, and the subclass counts as a Recorder
    // too.
    EXPECT_EQ(o->GetComponents<Recorder>(), (std::vector<Recorder*>{plain, loud}));
    std::vector<Recorder*> walked;
    for (Recorder* r : o->ComponentsOf<Recorder>()) walked.push_back(r);
    EXPECT_EQ(walked, (std::vector<Recorder*>{plain, loud}));
    // The component still exists until the end of a frame, and no frame runs here. The lookups
    // below must therefore skip it because it is marked for destruction, not because it is gone.
    Destroy(plain);
    EXPECT_EQ(o->GetComponent<Recorder>(), loud);
    walked.clear();
    for (Recorder* r : o->ComponentsOf<Recorder>()) walked.push_back(r);
    EXPECT_EQ(walked, (std::vector<Recorder*>{loud}));
    for (Bystander* b : o->ComponentsOf<Bystander>()) EXPECT_EQ(b, bystander);
    GameObject* empty = GameObject::Create("empty");
    EXPECT_EQ(empty->ComponentsOf<Recorder>().begin() != empty->ComponentsOf<Recorder>().end(), false);
}

// The engine calls only the per-frame steps a class has; every way of having
// one must still be called: declared privately, inherited from a base, added
// by a subclass without class info of its own, or made through class info.
class StepCounter : public Component {
    SR_CLASS(StepCounter, Component)
public:
    // Kept in the base so one StepCounter pointer can read them for all subclasses. StepCounter
    // itself overrides no step, which makes a plain instance the control that must stay at zero.
    int fixed = 0, updates = 0, late = 0, drawn = 0;
};
SR_DEFINE_CLASS(StepCounter)
class PrivateSteps : public StepCounter {
    // Private overrides can be reached through virtual dispatch from the base, but code that names
    // them from outside the class is refused access. Detecting steps by naming the member would
    // miss this class.
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++late; }
    void BeforeDraw() override { ++drawn; }
};
class InheritedSteps : public PrivateSteps {};
// The nearest class info belongs to StepCounter, which has no steps. An engine that trusted that
// info for the list of steps would never call this Update.
class AddedSteps : public StepCounter {
public:
    void Update() override { ++updates; }
};

TEST_F(EngineTest, EveryPerFrameStepAClassHasIsCalled) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    auto* quiet = o->AddComponent<StepCounter>();
    auto* priv = o->AddComponent<PrivateSteps>();
    auto* inherited = o->AddComponent<InheritedSteps>();
    auto* added = o->AddComponent<AddedSteps>();
    // Created through class info, the result comes back typed as the base, hence the cast. This
    // path has no concrete type at the call to inspect for steps.
    auto* recorder = static_cast<Recorder*>(o->AddComponent(Recorder::StaticClass())); // by class info
    for (int i = 0; i < 3; ++i) {
        // A delta of 0.02 s yields exactly one fixed step per frame, so three frames give fixed ==
        // 3. Frame does not run BeforeDraw itself, which is why it is called separately below;
        // otherwise drawn would reach 6.
        engine.Frame(0.02f);
        engine.RunBeforeDraw(); // as a drawn frame does
    }
    // The casts give the braced list a single element type. They also reach the counters through
    // the base, whatever the access of the overrides.
    for (StepCounter* c : {static_cast<StepCounter*>(priv), static_cast<StepCounter*>(inherited)}) {
        EXPECT_EQ(c->fixed, 3);
        EXPECT_EQ(c->updates, 3);
        EXPECT_EQ(c->late, 3);
        EXPECT_EQ(c->drawn, 3);
    }
    EXPECT_EQ(added->updates, 3);
    EXPECT_EQ(recorder->updates, 3);
    EXPECT_EQ(quiet->updates, 0);
}

// Each phase's pass runs the subsystems that have a step of it, by Order then
// by arrival, whichever way a class has the step (its own, private, or
// inherited); one made during a pass joins from the next pass of that phase.
std::vector<std::string> gSystemSteps;
// Base for the subsystems below. It overrides Order but no phase step, so each subclass takes part
// just in the phases it implements or inherits, and Note writes "name:step" for comparison.
struct LoggingSystem : Subsystem {
    explicit LoggingSystem(std::string n, int order) : name(std::move(n)), order(order) {}
    int Order() const override { return order; }
    void Note(const char* step) { gSystemSteps.push_back(name + ":" + step); }
    std::string name;
    int order;
};
struct EarlyAndLate : LoggingSystem {
    EarlyAndLate() : LoggingSystem("early+late", 5) {}
    void EarlyUpdate() override { Note("early"); }
    void PostLateUpdate() override { Note("postLate"); }
};
struct InheritsEarlyAndLate : EarlyAndLate {
    // The base constructor has already set the name "early+late" and order 5; both are replaced
    // here. With order 0 this subsystem must run before its own base class's instance, although it
    // is requested second.
    InheritsEarlyAndLate() { name = "inherited", order = 0; }
};
class PrivateSystemSteps : public LoggingSystem {
public:
    PrivateSystemSteps() : LoggingSystem("private", -1) {}

private:
    void FixedStep(float) override { Note("fixed"); }
    void PostUpdate(float) override { Note("post"); }
    void Render() override { Note("render"); }
};
struct MadeInAPass : LoggingSystem {
    // Order -5 is the lowest in the test, so once it has joined it must come first in its phases.
    // Its absence from the first post pass is then easy to tell from being placed wrongly.
    MadeInAPass() : LoggingSystem("late comer", -5) {}
    void EarlyUpdate() override { Note("early"); }
    void PostUpdate(float) override { Note("post"); }
};
struct MakesOneInItsPass : LoggingSystem {
    MakesOneInItsPass() : LoggingSystem("maker", 9) {}
    void PostUpdate(float) override {
        Note("post");
        // The first call creates the subsystem in the middle of the PostUpdate pass. The second
        // frame calls it again and gets the existing one, so "late comer" is logged once per phase
        // and not twice.
        Engine::Get().GetSubsystem<MadeInAPass>();
    }
};

TEST_F(EngineTest, EachPhaseRunsTheSubsystemsWithThatStepInOrder) {
    Engine engine;
    gSystemSteps.clear();
    engine.GetSubsystem<EarlyAndLate>();
    engine.GetSubsystem<InheritsEarlyAndLate>();
    engine.GetSubsystem<PrivateSystemSteps>();
    engine.GetSubsystem<MakesOneInItsPass>();
    engine.Frame(0.02f);
    engine.Render();
    // Within the post phase, order -1 precedes order 9. The late comer is missing although it has
    // a PostUpdate, because it was made while that pass was running. The render entry comes from
    // the separate Render call.
    EXPECT_EQ(gSystemSteps, (std::vector<std::string>{"inherited:early", "early+late:early", "private:fixed",
                                                      "private:post", "maker:post", "inherited:postLate",
                                                      "early+late:postLate", "private:render"}));
    gSystemSteps.clear();
    // A zero delta gives no fixed step, and Render is not called, so both of those entries
    // disappear. The late comer now takes part from EarlyUpdate on.
    engine.Frame(0.f);
    EXPECT_EQ(gSystemSteps, (std::vector<std::string>{"late comer:early", "inherited:early", "early+late:early",
                                                      "late comer:post", "private:post", "maker:post",
                                                      "inherited:postLate", "early+late:postLate"}));
}

// A component idle in the fixed step can leave that pass and come back; it
// stays out through hiding and showing, and its other steps go on as before.
class FixedStepLeaver : public Component {
    SR_CLASS(FixedStepLeaver, Component)
public:
    bool wanted = true;
    int fixed = 0, updates = 0;
    // The visit is counted before leaving, so the frame in which wanted turns false still adds
    // one.
    void FixedUpdate() override {
        ++fixed;
        if (!wanted) TakeFixedUpdate(false);
    }
    // Coming back has to start here, since FixedUpdate is no longer called once the component is
    // out. While it is already in the pass, the repeated request changes nothing: the other
    // instance makes it each frame and still gets one step per frame.
    void Update() override {
        ++updates;
        if (wanted) TakeFixedUpdate(true);
    }
};
SR_DEFINE_CLASS(FixedStepLeaver)

TEST_F(EngineTest, AComponentLeavesTheFixedStepPassAndComesBack) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    auto* c = o->AddComponent<FixedStepLeaver>();
    auto* other = o->AddComponent<FixedStepLeaver>();
    engine.Frame(0.02f);
    EXPECT_EQ(c->fixed, 1);
    c->wanted = false;
    engine.Frame(0.02f); // the last visit: it leaves
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    EXPECT_EQ(c->fixed, 2);
    // Hiding and disabling take the component out of its passes, and showing and enabling put it
    // back. Neither may undo its own choice to stay out of the fixed step.
    o->SetActive(false);
    o->SetActive(true);
    c->SetEnabled(false);
    c->SetEnabled(true);
    engine.Frame(0.02f);
    EXPECT_EQ(c->fixed, 2);
    // One frame, one leaving frame, three idle frames and one after the toggling make six updates,
    // while fixed stopped at 2.
    EXPECT_EQ(c->updates, 6);
    c->wanted = true;
    engine.Frame(0.02f); // back from this Update on: the next frame's fixed step
    // The fixed step runs before Update within a frame, so a return requested in this frame's
    // Update comes too late for this frame.
    EXPECT_EQ(c->fixed, 2);
    engine.Frame(0.02f);
    EXPECT_EQ(c->fixed, 3);
    EXPECT_EQ(other->fixed, 8);
    EXPECT_EQ(other->updates, 8);
    // Destroyed while out of the pass, it is reaped without a trace.
    c->wanted = false;
    engine.Frame(0.02f);
    Destroy(c);
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
    // Eight steps so far, one for the frame in which the first component leaves again, and 100
    // more give 109. Reaping the destroyed component must not disturb its neighbour's place in the
    // pass.
    EXPECT_EQ(other->fixed, 109);
}

TEST_F(EngineTest, SceneLoadRunsEveryAwakeThenEveryEnableThenStartsBeforeUpdates) {
    TestGame g(Opts());
    ASSERT_TRUE(g.booted());
    // Hidden objects are not woken; references inside the file already resolve in Awake.
    EXPECT_EQ(Take(), (std::vector<std::string>{"services:Awake", "a:Awake", "a1:Awake", "b:Awake",
                                                "services:OnEnable", "a:OnEnable", "a1:OnEnable", "b:OnEnable"}));
    EXPECT_TRUE(Rec("B")->peerSeenInAwake);
    EXPECT_EQ(Rec("B")->peer.Get(), g.Find("A/A1"));
    // Booting ran Awake and OnEnable without a frame. Start belongs to the first frame, and all
    // Starts come before the first Update, so an Update can rely on every other object of the
    // scene having started.
    g.RunFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"services:Start", "a:Start", "a1:Start", "b:Start", "services:Update",
                                                "a:Update", "a1:Update", "b:Update"}));
}

TEST_F(EngineTest, ShowingAndHidingCascadesThroughTheHierarchy) {
    TestGame g(Opts());
    g.RunFrames(1);
    Take();
    GameObject* a = g.Find("A");
    a->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnDisable", "a1:OnDisable"}));
    EXPECT_EQ(g.Find("A/A1"), nullptr) << "a hidden object is not found by name";

    // FindAny is needed here because the ordinary lookup skips hidden objects.
    GameObject* hidden = g.FindAny("A/Hidden");
    hidden->SetActive(true);
    EXPECT_TRUE(Take().empty()) << "a child of a hidden parent stays asleep";
    a->SetActive(true);
    // Objects that were awake before get just OnEnable, while the one shown for the first time
    // gets its delayed Awake now. Its Start waits for the next frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnEnable", "a1:OnEnable", "hidden:Awake", "hidden:OnEnable"}));
    g.RunFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"hidden:Start", "hidden:Update"}));

    // A disabled component gets no updates and no second Start.
    Recorder* r = hidden->GetComponent<Recorder>();
    r->SetEnabled(false);
    // The journal records the first Update alone, so it could not show whether later ones still
    // arrive; the counter can.
    const int updates = r->updates;
    g.RunFrames(3);
    EXPECT_EQ(r->updates, updates);
    r->SetEnabled(true);
    g.RunFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"hidden:OnDisable", "hidden:OnEnable"}));
}

TEST_F(EngineTest, DestroyIsDeferredTakesChildrenAndNullsHandles) {
    TestGame g(Opts());
    g.RunFrames(1);
    Take();
    // Handles are taken instead of raw pointers because they can still be asked after the objects
    // are gone.
    Handle<GameObject> a(g.Find("A"));
    Handle<GameObject> a1(g.Find("A/A1"));
    Handle<Recorder> rec(Rec("A"));
    Destroy(a.Get());
    EXPECT_TRUE(a) << "destroy waits for the end of the frame";
    EXPECT_TRUE(Take().empty());
    g.RunFrames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(a1);
    EXPECT_FALSE(rec);
    auto j = Take();
    // b still updates (its first update was before), A's subtree leaves; the
    // never-woken hidden child gets no OnDestroy.
    EXPECT_EQ(j, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy", "a1:OnDisable", "a1:OnDestroy"}));
    // A stale handle stays null even when its slot is reused.
    for (int i = 0; i < 50; ++i) GameObject::Create("filler");
    EXPECT_FALSE(a1);

    // A delayed destroy counts game time.
    Handle<GameObject> b(g.Find("B"));
    // After 0.9 s the object must still be there, and after 1.1 s in total it must be gone.
    Destroy(b.Get(), 1.f);
    g.RunSeconds(0.9);
    EXPECT_TRUE(b);
    g.RunSeconds(0.2);
    EXPECT_FALSE(b);
}

struct ScaleCase {
    float scale;
    double expectedFire; // loop seconds; < 0: never within the run
};

TEST_F(EngineTest, InvokeAndRoutineWaitsCountScaledTime) {
    // A one second wait lasts 1 / scale real seconds, so 0.4 gives 2.5. A scale of 0.0001 would
    // need 10000 s, far beyond the 4 s run, and counts as never, like zero.
    const ScaleCase cases[] = {{1.f, 1.0}, {0.4f, 2.5}, {0.f, -1.0}, {0.0001f, -1.0}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.scale));
        TestGame g(Opts());
        g.RunFrames(1);
        Time::SetTimeScale(c.scale);
        Recorder* a = Rec("A");
        Recorder* b = Rec("B");
        const double t0 = Time::realtimeSinceStartup();
        a->Invoke("Ping", 1.f);
        EXPECT_TRUE(a->IsInvoking("Ping"));
        b->StartCoroutine("CR_Wait", 1.f);
        // Long enough for the slowest case that fires: 2.5 s for the scaled wait plus 1 s for the
        // real-time wait ends at 3.5 s.
        g.RunSeconds(4.0);
        if (c.expectedFire < 0) {
            EXPECT_EQ(a->pings, 0);
            EXPECT_TRUE(a->IsInvoking("Ping"));
            EXPECT_TRUE(b->wakeTimes.empty());
        } else {
            ASSERT_EQ(a->wakeTimes.size(), 1u);
            // Waits end on a frame boundary, so the result may be off by up to one frame of 1/60
            // s, plus a little rounding.
            EXPECT_NEAR(a->wakeTimes[0] - t0, c.expectedFire, 1.0 / 60 + 1e-6);
            ASSERT_EQ(b->wakeTimes.size(), 2u);
            EXPECT_NEAR(b->wakeTimes[0] - t0, c.expectedFire, 1.0 / 60 + 1e-6);
            // The real-time wait after it takes one real second whatever the scale.
            EXPECT_NEAR(b->wakeTimes[1] - b->wakeTimes[0], 1.0, 1.0 / 60 + 1e-6);
        }
        // The time scale is static and outlives this TestGame, so it must be put back for the next
        // case and the next test.
        Time::SetTimeScale(1.f);
    }
}

TEST_F(EngineTest, RepeatingInvokesAndCancel) {
    TestGame g(Opts());
    g.RunFrames(1);
    Recorder* a = Rec("A");
    a->InvokeRepeating("Ping", 0.5f, 0.25f);
    // Slightly more than a second, so the call due at 1.0 is not lost to rounding, yet well short
    // of the fourth at 1.25.
    g.RunSeconds(1.01);
    EXPECT_EQ(a->pings, 3); // 0.5, 0.75, 1.0
    a->CancelInvoke("Ping");
    EXPECT_FALSE(a->IsInvoking("Ping"));
    g.RunSeconds(1.0);
    EXPECT_EQ(a->pings, 3);
    // Invokes go on while the component is hidden (only routines stop).
    a->Invoke("Ping", 0.1f);
    g.Find("A")->SetActive(false);
    g.RunSeconds(0.2);
    EXPECT_EQ(a->pings, 4);
    // An unknown name logs one line and does nothing.
    Log::ClearCapture();
    a->Invoke("NoSuchOp", 0.f);
    EXPECT_EQ(Log::Count("NoSuchOp"), 1);
}

TEST_F(EngineTest, RoutinesStopWhenHiddenDestroyedOrStoppedByName) {
    TestGame g(Opts());
    g.RunFrames(1);
    Recorder* a = Rec("A");
    a->StartCoroutine("CR_Forever");
    g.RunFrames(5);
    EXPECT_EQ(a->pings, 5);
    a->StopCoroutine("CR_Forever");
    g.RunFrames(3);
    EXPECT_EQ(a->pings, 5);

    a->StartCoroutine("CR_Forever");
    g.RunFrames(2);
    GameObject* ao = g.Find("A");
    ao->SetActive(false);
    ao->SetActive(true);
    g.RunFrames(3);
    // Five pings from the first routine and two from the second make 7. The object is visible
    // again for the last three frames, so a routine that had merely been paused would have raised
    // this to 10.
    EXPECT_EQ(a->pings, 7) << "hiding stops routines for good";

    Recorder* b = Rec("B");
    b->StartCoroutine("CR_Forever");
    g.RunFrames(1);
    Destroy(&b->gameObject());
    g.RunFrames(3); // the routine's frame is gone with its component: no use after free (ASan)
    EXPECT_EQ(g.Find("B"), nullptr);

    // A routine cannot start on a hidden component.
    ao->SetActive(false);
    Log::ClearCapture();
    EXPECT_FALSE(a->StartCoroutine("CR_Forever"));
    EXPECT_TRUE(Log::Contains("not started"));
}

TEST_F(EngineTest, SceneLoadKeepsPersistentObjectsAndReplacesTheRest) {
    TestGame g(Opts());
    g.RunFrames(1);
    Handle<Recorder> services(Rec("Services"));
    Handle<GameObject> a(g.Find("A"));
    Take();
    SceneManager::LoadScene(1);
    EXPECT_TRUE(a) << "the load waits for the end of the frame";
    g.RunFrames(1);
    EXPECT_TRUE(services);
    EXPECT_FALSE(a);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    auto j = Take();
    // Counted instead of compared as a whole list, so the test does not depend on how the teardown
    // of the old scene and the waking of the new one interleave.
    EXPECT_EQ(std::count(j.begin(), j.end(), "c:Awake"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "services:OnDisable"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:OnDestroy"), 1);
    EXPECT_NE(g.Find("Services"), nullptr);

    Log::ClearCapture();
    SceneManager::LoadScene(7);
    EXPECT_TRUE(Log::Contains("no scene with build index 7"));
}

TEST_F(EngineTest, PrefabsLoadFieldsReferencesAndTransforms) {
    TestGame g(Opts());
    g.RunFrames(1);
    Take();
    GameObject* parent = g.Find("B");
    GameObject* p = Instantiate("Prefabs/Panel", &parent->transform());
    ASSERT_NE(p, nullptr);
    // No frame has run, so waking and enabling happen inside Instantiate itself, with both Awakes
    // before the first OnEnable, as in a scene load.
    EXPECT_EQ(Take(), (std::vector<std::string>{"panel:Awake", "button:Awake", "panel:OnEnable", "button:OnEnable"}));
    auto* r = p->GetComponent<Recorder>();
    EXPECT_FLOAT_EQ(r->speed, 2.5f);
    EXPECT_EQ(r->count, 7);
    EXPECT_EQ(r->label, "Go");
    EXPECT_NEAR(r->tint.g, 128.f / 255.f, 1e-6);
    EXPECT_EQ(r->offset, Vec3(1, 0, -1));
    // References must point into this copy. The panel names its button and the button names the
    // panel, so both directions, parent to child and child to parent, are covered.
    EXPECT_EQ(r->peer.Get(), p->FindChild("Button"));
    EXPECT_EQ(p->FindChild("Button")->GetComponent<Recorder>()->peer.Get(), p);
    EXPECT_EQ(p->transform().localPosition, Vec3(1, 2, 3));
    const Vec3 fwd = p->FindChild("Button")->transform().forward();
    EXPECT_NEAR(fwd.x, 1.f, 1e-5) << "yaw 90 turns forward to the right";
    EXPECT_EQ(p->parent(), parent);

    // Placed at a world pose under a parent.
    GameObject* q = Instantiate(Resources::Load<Prefab>("Prefabs/Panel"), Vec3(5, 0, 0), QuatFromEuler({0, 180, 0}),
                                &parent->transform());
    // The pose is given in world space, so the world position is read back and not localPosition,
    // which is relative to the parent.
    EXPECT_NEAR(glm::distance(q->transform().position(), Vec3(5, 0, 0)), 0.f, 1e-5);

    auto rec = Resources::Load<TestRecord>("Data/Record");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->seconds, 90);
    EXPECT_EQ(rec->title, "Canyon");
    EXPECT_EQ(rec.get(), Resources::Load<TestRecord>("Data/Record").get()) << "assets are cached";
}

// Copies built ahead (a level's screens and effects) must come up exactly as
// freshly built ones: nothing woken before they are placed, each copy its own
// tree with its references inside it, none carrying what an earlier one went
// through, and the ones never used gone with their scene.
TEST_F(EngineTest, PreparedCopiesComeUpAsFreshAsBuiltOnes) {
    TestGame g(Opts());
    g.RunFrames(1);
    Take();
    auto prefab = Resources::Load<Prefab>("Prefabs/Panel");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(Prepare(prefab, 2), 2);
    // The number asked for is how many should be waiting, not how many to add, and the result is
    // how many were built: with 2 asked and 2 waiting that is 0.
    EXPECT_EQ(Prepare("Prefabs/Panel", 2), 0) << "two already wait";
    EXPECT_TRUE(Take().empty()) << "nothing in a prepared copy wakes";
    EXPECT_EQ(GameObject::Find("Panel"), nullptr) << "a prepared copy is in no scene";

    GameObject* parent = g.Find("B");
    const std::vector<std::string> fresh{"panel:Awake", "button:Awake", "panel:OnEnable", "button:OnEnable"};
    std::vector<GameObject*> placed;
    for (int i = 0; i < 3; ++i) { // two prepared, then one built
        GameObject* p = Instantiate(prefab, Vec3(float(i), 0, 0), Quat(1, 0, 0, 0), &parent->transform());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Take(), fresh) << "copy " << i;
        auto* r = p->GetComponent<Recorder>();
        EXPECT_EQ(r->count, 7) << "copy " << i;
        EXPECT_EQ(r->peer.Get(), p->FindChild("Button")) << "copy " << i;
        EXPECT_EQ(p->FindChild("Button")->GetComponent<Recorder>()->peer.Get(), p) << "copy " << i;
        EXPECT_NEAR(p->transform().position().x, float(i), 1e-5);
        EXPECT_EQ(p->parent(), parent);
        // If copies shared state with the prefab or with each other, the next round would read 99
        // where it expects 7.
        r->count = 99; // what this copy went through stays with it
        placed.push_back(p);
    }
    EXPECT_NE(placed[0], placed[1]);
    EXPECT_EQ(Engine::Get().preparedCount(prefab.get()), 0u);
    g.RunFrames(1);
    EXPECT_EQ(std::count(gJournal.begin(), gJournal.end(), "panel:Start"), 3);

    EXPECT_EQ(Prepare(prefab, 1), 1);
    Take();
    SceneManager::LoadScene(1);
    g.RunFrames(1);
    EXPECT_EQ(Engine::Get().preparedCount(prefab.get()), 0u) << "unused copies go with their scene";
    auto j = Take();
    // Three copies were placed and one was only prepared. The prepared one never woke, so it
    // leaves without an OnDestroy and the count is 3, not 4.
    EXPECT_EQ(std::count(j.begin(), j.end(), "panel:OnDestroy"), 3) << "only the placed copies had lives to end";
    EXPECT_EQ(Instantiate(prefab)->GetComponent<Recorder>()->count, 7);
}

TEST_F(EngineTest, BadPrefabsLogWhereAndLoadWhatTheyCan) {
    TestGame g(Opts());
    g.RunFrames(1);
    Log::ClearCapture();
    EXPECT_EQ(Instantiate("Prefabs/Broken"), nullptr);
    EXPECT_EQ(Log::Count("Prefabs/Broken.json: broken JSON"), 1);
    EXPECT_EQ(Instantiate("Prefabs/Missing"), nullptr);
    EXPECT_EQ(Log::Count("missing resource \"Prefabs/Missing\""), 1);

    Log::ClearCapture();
    // Each fault costs just the component or field it concerns. The object, its valid fields and
    // its child still load, and each fault gives one line naming the file and, where known, the
    // object and component.
    GameObject* f = Instantiate("Prefabs/Faulty");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Log::Count("Prefabs/Faulty.json: Faulty: unknown component type 'NoSuchComponent'"), 1);
    EXPECT_EQ(Log::Count("Prefabs/Faulty.json: Faulty (Recorder): field 'speed' should be a number"), 1);
    EXPECT_EQ(Log::Count("Prefabs/Faulty.json: Faulty (Recorder): field 'peer': nothing at \"Nowhere\""), 1);
    EXPECT_EQ(Log::Count("unknown field 'colour'"), 1);
    ASSERT_NE(f->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(f->GetComponent<Recorder>()->id, "faulty");
    EXPECT_NE(f->FindChild("Fine"), nullptr);
}

TEST_F(EngineTest, MessagesReachEveryReceiverAndReportNone) {
    TestGame g(Opts());
    g.RunFrames(1);
    GameObject* a = g.Find("A");
    a->AddComponent<Recorder>()->id = "second";
    a->SendMessage("PingInt", 42);
    for (Recorder* r : a->GetComponents<Recorder>()) EXPECT_EQ(r->lastInt, 42);
    Log::ClearCapture();
    a->SendMessage("UpdateTxts");
    EXPECT_EQ(Log::Count("SendMessage UpdateTxts has no receiver on 'A'"), 1);
    // The last argument says whether a receiver is required. The log is not cleared in between, so
    // a count still at 1 proves this call stayed silent.
    a->SendMessage("UpdateTxts", {}, false);
    EXPECT_EQ(Log::Count("UpdateTxts"), 1);
    // A wrong argument kind is reported, not converted into nonsense.
    a->SendMessage("PingInt", std::string("x"));
    EXPECT_TRUE(Log::Contains("Recorder.PingInt: cannot take \"x\""));
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    TestGame g(Opts());
    auto* c = g.Find("A")->AddComponent<Counter>();
    g.RunFrames(1);
    c->steps = 0;
    g.RunSeconds(1.0);
    // At 0.02 s per step one second holds 50. Frames do not line up with the steps, so one more or
    // less is accepted.
    EXPECT_NEAR(c->steps, 50, 1);
    c->steps = 0;
    Time::SetTimeScale(0.f);
    g.RunSeconds(1.0);
    EXPECT_EQ(c->steps, 0);
    Time::SetTimeScale(0.0001f);
    // Ten real seconds at this scale are 0.001 s of game time, well below one 0.02 s step, so not
    // even one may run.
    g.RunSeconds(10.0);
    EXPECT_EQ(c->steps, 0);
    Time::SetTimeScale(1.f);
}

} // namespace
} // namespace sr
