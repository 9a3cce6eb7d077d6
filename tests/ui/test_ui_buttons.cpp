// Buttons: press, release and click events reaching named operations bound in
// the prefab file, for the mouse and for several fingers at once, sliding off
// a button, and the switches that make a button ignore presses.
#include "app/ScriptRunner.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "tests/ui/UiTestSupport.hpp"

namespace sr::uitest {

SR_DEFINE_CLASS(UiProbe)

namespace {

// The driving panel: gas bottom right, brake bottom left (window pixels at
// 1920x1080: gas 1670..1870 x 830..1030, brake 50..250 x 830..1030).
constexpr const char* kPedals = R"({
  "name": "HUD", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Receiver", "components": [{"type": "UiProbe"}]},
    {"name": "Gas", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "sizeDelta": [200, 200], "anchoredPosition": [-50, 50]},
      {"type": "Image", "color": "#00FF00"},
      {"type": "Button",
       "onPress": [{"target": "Receiver", "op": "OnPress_Gas"}],
       "onRelease": [{"target": "Receiver", "op": "OnRelease_Gas"}],
       "onClick": [{"target": "Receiver", "op": "Count"},
                   {"target": "Receiver", "op": "TakeInt", "int": 7},
                   {"target": "Receiver", "op": "TakeString", "string": "gas"},
                   {"target": "Receiver", "op": "TakeObject", "object": "Brake"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "GAS"}]}]},
    {"name": "Brake", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [200, 200], "anchoredPosition": [50, 50]},
      {"type": "Image"},
      {"type": "Button",
       "onPress": [{"target": "Receiver", "op": "OnPress_Brake"}],
       "onRelease": [{"target": "Receiver", "op": "OnRelease_Brake"}]}]}
  ]})";

const Vec2 kGas(1770.f, 930.f);
const Vec2 kBrake(150.f, 930.f);
const Vec2 kNowhere(960.f, 300.f);

TEST_F(UiTest, MouseClickRunsTheBoundOperationsInOrder) {
    GameObject* hud = Build(kPedals);
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    UiProbe* p = Probe(hud);
    ASSERT_NE(p, nullptr);
    Down(-1, kGas);
    EXPECT_TRUE(p->gasHeld);
    EXPECT_TRUE(hud->FindChild("Gas")->GetComponent<Button>()->isPressed());
    EXPECT_EQ(p->counted, 0);
    Up(-1, kGas);
    EXPECT_FALSE(p->gasHeld);
    EXPECT_EQ(p->gasPresses, 1);
    EXPECT_EQ(p->gasReleases, 1);
    EXPECT_EQ(p->counted, 1);
    EXPECT_EQ(p->ints, std::vector<int>{7});
    EXPECT_EQ(p->strings, std::vector<std::string>{"gas"});
    ASSERT_EQ(p->objects.size(), 1u);
    EXPECT_EQ(p->objects[0], hud->FindChild("Brake"));
    EXPECT_EQ(hud->FindChild("Gas")->GetComponent<Button>()->DebugText(), "GAS");

    // A tap inside one frame (down and up before the frame runs) clicks too.
    Tick([] {
        Input::PointerDown(-1, kGas);
        Input::PointerUp(-1, kGas);
    });
    EXPECT_EQ(p->counted, 2);
    // Pressing nothing calls nothing.
    Tap(-1, kNowhere);
    EXPECT_EQ(p->counted, 2);
}

TEST_F(UiTest, ScriptsPressButtonsThroughPointerTarget) {
    GameObject* hud = Build(kPedals);
    UiProbe* p = Probe(hud);
    PointerTarget* gas = hud->FindChild("Gas")->GetComponent<Button>();
    gas->OnPointerDown();
    EXPECT_TRUE(p->gasHeld);
    gas->OnPointerUp();
    gas->OnPointerClick();
    EXPECT_FALSE(p->gasHeld);
    EXPECT_EQ(p->counted, 1);
    // A release with no press before it has nothing to release.
    gas->OnPointerUp();
    EXPECT_EQ(p->gasReleases, 1);
}

TEST_F(UiTest, TwoFingersHoldGasAndBrakeAtOnce) {
    GameObject* hud = Build(kPedals);
    UiProbe* p = Probe(hud);
    Down(0, kGas);
    Down(1, kBrake);
    EXPECT_TRUE(p->gasHeld);
    EXPECT_TRUE(p->brakeHeld);
    Frames(30); // held
    EXPECT_TRUE(p->gasHeld);
    EXPECT_TRUE(p->brakeHeld);
    EXPECT_EQ(p->gasPresses, 1);
    Up(0, kGas);
    EXPECT_FALSE(p->gasHeld);
    EXPECT_TRUE(p->brakeHeld);
    EXPECT_EQ(p->counted, 1);
    // The brake finger wanders a little on its pedal: still held.
    MoveTo(1, kBrake + Vec2(40.f, -30.f));
    EXPECT_TRUE(p->brakeHeld);
    Up(1, kBrake + Vec2(40.f, -30.f));
    EXPECT_FALSE(p->brakeHeld);
    EXPECT_EQ(p->brakePresses, 1);
    EXPECT_EQ(p->brakeReleases, 1);
    // Both fingers down in the same frame, and the mouse on top.
    Tick([] {
        Input::PointerDown(3, kGas);
        Input::PointerDown(4, kBrake);
        Input::PointerDown(-1, kNowhere);
    });
    EXPECT_TRUE(p->gasHeld);
    EXPECT_TRUE(p->brakeHeld);
}

TEST_F(UiTest, SlidingOffReleasesWithoutAClick) {
    GameObject* hud = Build(kPedals);
    UiProbe* p = Probe(hud);
    Down(2, kGas);
    MoveTo(2, kGas + Vec2(60.f, 0.f)); // still on it
    EXPECT_TRUE(p->gasHeld);
    MoveTo(2, kNowhere);
    EXPECT_FALSE(p->gasHeld);
    EXPECT_EQ(p->gasReleases, 1);
    MoveTo(2, kGas); // back on: no new press
    EXPECT_FALSE(p->gasHeld);
    Up(2, kGas);
    EXPECT_EQ(p->gasPresses, 1);
    EXPECT_EQ(p->gasReleases, 1);
    EXPECT_EQ(p->counted, 0);
    // Sliding from the gas onto the brake does not press the brake.
    Down(2, kGas);
    MoveTo(2, kBrake);
    Up(2, kBrake);
    EXPECT_EQ(p->brakePresses, 0);
    EXPECT_EQ(p->counted, 0);
}

TEST_F(UiTest, ButtonsThatAreNotInteractableIgnorePresses) {
    GameObject* hud = Build(kPedals);
    UiProbe* p = Probe(hud);
    auto* gas = hud->FindChild("Gas")->GetComponent<Button>();
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"its own switch", [&](bool on) { gas->SetInteractable(on); }},
        {"a canvas group above", [&](bool on) {
             auto* g = hud->GetComponent<CanvasGroup>();
             if (!g) g = hud->AddComponent<CanvasGroup>();
             g->interactable = on;
         }},
        {"the component switched off", [&](bool on) { gas->SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        c.set(false);
        Tap(-1, kGas);
        gas->OnPointerDown(); // a script press too
        gas->OnPointerClick();
        EXPECT_EQ(p->gasPresses, 0) << c.what;
        EXPECT_EQ(p->counted, 0) << c.what;
        c.set(true);
    }
    Tap(-1, kGas);
    EXPECT_EQ(p->gasPresses, 1);
    EXPECT_EQ(p->counted, 1);
    // A press taken before the switch still gets its release.
    Down(0, kGas);
    gas->SetInteractable(false);
    Up(0, kGas);
    EXPECT_FALSE(p->gasHeld);
    EXPECT_EQ(p->counted, 1);
}

TEST_F(UiTest, HiddenOrCoveredButtonsAreNotPressed) {
    GameObject* hud = Build(kPedals);
    UiProbe* p = Probe(hud);
    // A full-screen panel shown over the pedals takes the press.
    GameObject* cover = Build(R"({"name": "Pause", "components": [{"type": "Canvas", "sortOrder": 10}],
      "children": [{"name": "Dim", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                   "sizeDelta": [0, 0]}, {"type": "Image", "color": "#00000080"}]}]})");
    Tap(0, kGas);
    EXPECT_EQ(p->gasPresses, 0);
    cover->SetActive(false);
    Tap(0, kGas);
    EXPECT_EQ(p->gasPresses, 1);
    // Hiding the HUD while a finger holds the gas: no release event into the hidden screen.
    Down(0, kGas);
    hud->SetActive(false);
    Up(0, kGas);
    EXPECT_EQ(p->gasReleases, 1);
    hud->SetActive(true);
    EXPECT_FALSE(hud->FindChild("Gas")->GetComponent<Button>()->isPressed());
}

// A script's tap lands where a finger would: the button's rect centre, through
// the hit test, so a shade over it takes the tap; a click by path does not care.
TEST_F(UiTest, ScriptTapsGoThroughTheHitTestAndClicksDoNot) {
    GameObject* hud = Build(kPedals);
    UiProbe* p = Probe(hud);
    ASSERT_NE(p, nullptr);
    auto run = [&](std::string line) {
        auto actions = ScriptRunner::Parse("at 0 " + line, "taps.txt");
        ASSERT_EQ(actions.size(), 1u) << line;
        Tick([&] { EXPECT_TRUE(ScriptRunner::Run(actions[0])) << line; });
    };
    run("tap HUD/Gas");
    EXPECT_EQ(p->counted, 1);
    run("tap 1770 930");
    EXPECT_EQ(p->counted, 2);
    run("tap 960 300"); // nothing there
    EXPECT_EQ(p->counted, 2);

    GameObject* shade = Build(R"({"name": "Dialog", "components": [{"type": "Canvas", "sortOrder": 10}],
      "children": [{"name": "Shade", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "sizeDelta": [0, 0]}, {"type": "Image", "color": "#00000080"}]}]})");
    run("tap HUD/Gas");
    EXPECT_EQ(p->counted, 2);
    run("click HUD/Gas");
    EXPECT_EQ(p->counted, 3);
    shade->SetActive(false);
    hud->FindChild("Gas")->SetActive(false);
    auto hidden = ScriptRunner::Parse("at 0 tap HUD/Gas", "taps.txt");
    EXPECT_FALSE(ScriptRunner::Run(hidden[0]));
    EXPECT_TRUE(Log::Contains("nothing on screen to tap at HUD/Gas"));
}

TEST_F(UiTest, BindingsReportWhatTheyCannotReach) {
    Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Nope", "op": "Count"}, {"op": "NoSuchOp"}]}]}]})");
    EXPECT_TRUE(Log::Contains("nothing at \"Nope\""));
    Tap(-1, Vec2(960.f, 540.f));
    EXPECT_TRUE(Log::Contains("target of 'Count' is gone"));
    EXPECT_TRUE(Log::Contains("NoSuchOp"));
}

// Headless, a frame nobody reads lays nothing out; whatever code changed on
// the screen meanwhile (with no pointer in between) is there for the next
// read and the next tap.
TEST_F(UiTest, HeadlessScreensLayOutWhenReadAndTapsSeeWhatCodeChanged) {
    Renderer::Get()->SetSkipsUnusedPlans(true);
    GameObject* hud = Build(kPedals);
    UiProbe* p = Probe(hud);
    auto* gas = hud->FindChild("Gas")->GetComponent<Button>();
    auto* gasRect = hud->FindChild("Gas")->GetComponent<RectTransform>();
    GameObject* brake = hud->FindChild("Brake");
    brake->SetActive(false);
    Frames(2);
    const uint64_t steady = ui().layouts();
    Frames(5);
    EXPECT_EQ(ui().layouts(), steady);

    // Moved to the centre by code: window x 860..1060, y 440..640.
    const Vec2 centre(960.f, 540.f);
    gasRect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    gasRect->anchoredPosition = Vec2(100.f, -100.f);
    Frames(3);
    const Vec2 read = gasRect->WindowCenter();
    EXPECT_NEAR(read.x, centre.x, 1e-3f);
    EXPECT_NEAR(read.y, centre.y, 1e-3f);
    gasRect->anchoredPosition = Vec2(100.f, 100.f); // and on, unread: y 240..440
    Frames(2);
    Tap(-1, centre);
    EXPECT_EQ(p->counted, 0);
    Tap(-1, Vec2(960.f, 340.f));
    EXPECT_EQ(p->counted, 1);
    Tap(-1, kGas);
    EXPECT_EQ(p->counted, 1);

    // Shown by code.
    Tap(-1, kBrake);
    EXPECT_EQ(p->brakePresses, 0);
    brake->SetActive(true);
    Frames(2);
    Tap(-1, kBrake);
    EXPECT_EQ(p->brakePresses, 1);

    // A canvas group switched off by code: read at once, and taps stop.
    auto* group = hud->AddComponent<CanvasGroup>();
    Frames(1);
    EXPECT_TRUE(gas->IsInteractable());
    group->interactable = false;
    Frames(2);
    EXPECT_FALSE(gas->IsInteractable());
    group->interactable = true;
    Frames(1);
    group->interactable = false;
    Frames(1);
    Tap(-1, Vec2(960.f, 340.f));
    EXPECT_EQ(p->counted, 1);
    group->interactable = true;
    Frames(1);
    Tap(-1, Vec2(960.f, 340.f));
    EXPECT_EQ(p->counted, 2);

    // A finger held still on the brake hit-tests nothing after its press;
    // sliding it off (the button moved away under it) releases the brake.
    Down(3, kBrake);
    const uint64_t held = ui().layouts();
    Frames(4);
    EXPECT_EQ(ui().layouts(), held);
    EXPECT_TRUE(p->brakeHeld);
    brake->GetComponent<RectTransform>()->anchoredPosition = Vec2(50.f, 400.f);
    MoveTo(3, kBrake + Vec2(1.f, 0.f));
    EXPECT_FALSE(p->brakeHeld);
    Up(3, kBrake);
    Renderer::Get()->SetSkipsUnusedPlans(false);
}

} // namespace
} // namespace sr::uitest
