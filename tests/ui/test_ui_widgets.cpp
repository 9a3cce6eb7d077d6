// Sliders, input fields, toggles, scroll views and the on-screen joystick,
// driven by pointer and keyboard input the way a player drives them.
#include "platform/engine/Input.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Joystick.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "tests/ui/UiTestSupport.hpp"

namespace sr::uitest {
namespace {

// A 1000-wide volume slider across the screen centre (window x 460..1460).
constexpr const char* kSlider = R"({
  "name": "Settings", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Receiver", "components": [{"type": "UiProbe"}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "sizeDelta": [1000, 40]},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 2, "wholeNumbers": true,
       "fillRect": "Volume/Area/Fill", "handleRect": "Volume/Area/Handle",
       "onValueChanged": [{"target": "Receiver", "op": "TakeFloat"}]}],
     "children": [
       {"name": "Background", "components": [{"type": "Image", "color": "#333333"}]},
       {"name": "Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [
          {"name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image"}]},
          {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [40, 60]}, {"type": "Image"}]}]}]}
  ]})";

// Drives one slider by pointer first and then from code, with the probe on Receiver collecting
// what onValueChanged sends. The order matters, because the float count at the end includes the
// values gathered during the drag.
TEST_F(UiTest, SliderFollowsThePointerAndReportsItsValue) {
    GameObject* root = Build(kSlider);
    // A message logged while the layout was built stops the test here, before the component
    // pointers below are looked up and used. front() is evaluated only when the assertion fails,
    // so an empty log is never asked for its first entry.
    ASSERT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    UiProbe* p = Probe(root);
    auto* slider = root->FindChild("Volume")->GetComponent<Slider>();
    auto* fill = root->FindChild("Volume/Area/Fill")->GetComponent<RectTransform>();
    auto* handle = root->FindChild("Volume/Area/Handle")->GetComponent<RectTransform>();
    Frames(1);
    // z is the width of the bounds: 2/10 of the 1000-wide area gives 200.
    EXPECT_NEAR(fill->WindowBounds().z, 200.f, 1e-2f); // value 2 of 10
    // The handle's centre travels the full width of Area, from 460 to 1460. Its own 40 pixels do
    // not shorten the range.
    EXPECT_NEAR(handle->WindowCenter().x, 460.f + 200.f, 1e-2f);

    struct Step {
        Vec2 at;
        float value;
    };
    // The expected value is (x - 460) / 1000 * 10, rounded and then held to 0..10. So 760 gives 3,
    // 1009 gives 5.49 and thus 5, 1800 gives 13.4 and thus 10, and 300 gives -1.6 and thus 0.
    const Step steps[] = {
        {{760.f, 540.f}, 3.f},   // the press jumps there
        {{1009.f, 600.f}, 5.f},  // 5.49 rounds to 5; off the slider vertically it still follows
        {{1800.f, 540.f}, 10.f}, // past the end: the maximum
        {{300.f, 540.f}, 0.f},
    };
    // The press is checked apart from the moves, since it has to set the value before any drag
    // begins. The loop therefore starts at step 1.
    Down(0, steps[0].at);
    EXPECT_EQ(slider->value, steps[0].value);
    for (size_t i = 1; i < std::size(steps); ++i) {
        MoveTo(0, steps[i].at);
        EXPECT_EQ(slider->value, steps[i].value) << "step " << i;
    }
    Up(0, steps[3].at);
    // One report for each change, in order. The starting value 2 is not reported, and the release
    // at the last position adds nothing.
    EXPECT_EQ(p->floats, (std::vector<float>{3.f, 5.f, 10.f, 0.f}));
    Frames(1);
    EXPECT_NEAR(fill->WindowBounds().z, 0.f, 1e-2f);

    // Code sets it: SetValue notifies, the silent forms do not.
    slider->SetValue(7.4f);
    // wholeNumbers applies to values set by code as well: 7.4 becomes 7, and 7 is also what the
    // probe receives.
    EXPECT_EQ(slider->value, 7.f);
    slider->SetValueWithoutNotify(4.f);
    slider->value = 9.f;
    Frames(1);
    // Writing the field directly still moves the handle: 9/10 of 1000 is 900 from the left edge.
    EXPECT_NEAR(handle->WindowCenter().x, 460.f + 900.f, 1e-2f);
    // Four reports from the drag plus one from SetValue. The 4 and the 9 must not appear.
    EXPECT_EQ(p->floats.size(), 5u);
    EXPECT_EQ(p->floats.back(), 7.f);
}

// A name field (window y 200..280) with its label and placeholder.
constexpr const char* kField = R"({
  "name": "Profile", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Receiver", "components": [{"type": "UiProbe"}]},
    {"name": "Name", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 80], "anchoredPosition": [0, 300]},
      {"type": "Image"},
      {"type": "InputField", "characterLimit": 6, "textComponent": "Name/Text", "placeholder": "Name/Placeholder",
       "caretColor": "#FF00FF",
       "onEndEdit": [{"target": "Receiver", "op": "TakeString"}],
       "onValueChanged": [{"target": "Receiver", "op": "Count"}]}],
     "children": [
       {"name": "Text", "components": [{"type": "Text", "alignment": "MiddleLeft", "color": "#000000"}]},
       {"name": "Placeholder", "components": [{"type": "Text", "text": "NAME", "alignment": "MiddleLeft"}]}]}
  ]})";

// Follows one field through two edits, the first ended by Return and the second by a press
// elsewhere. The strings and counts in the probe add up over the whole test, so an extra keystroke
// anywhere changes the later expectations.
TEST_F(UiTest, InputFieldTakesTypingUpToItsLimit) {
    GameObject* root = Build(kField);
    ASSERT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    UiProbe* p = Probe(root);
    auto* field = root->FindChild("Name")->GetComponent<InputField>();
    auto* label = root->FindChild("Name/Text")->GetComponent<Text>();
    auto* placeholder = root->FindChild("Name/Placeholder")->GetComponent<Text>();
    // Centre of the field: anchored 300 above the screen centre, and window y grows downwards, so
    // 540 - 300 = 240.
    const Vec2 at(960.f, 240.f);
    auto type = [&](const std::string& s) { Tick([&] { Input::AddText(s); }); };
    // Press and release go in separate Ticks, so that the four Backspaces below are four presses
    // and not one key held down.
    auto key = [&](KeyCode k) {
        Tick([&] { Input::SetKey(k, true); });
        Tick([&] { Input::SetKey(k, false); });
    };

    type("ignored"); // not focused yet
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(placeholder->enabled());
    Tap(-1, at);
    EXPECT_TRUE(field->isFocused());
    type("Zoë");
    type("Racer"); // six characters at most, counted as letters, not bytes
    // "Zoë" takes three of the six places, which leaves room for "Rac"; "er" is dropped. ë is two
    // bytes in UTF-8, so a limit counted in bytes would have stopped at "ZoëRa".
    EXPECT_EQ(field->text, "ZoëRac");
    Frames(1);
    EXPECT_EQ(label->text, "ZoëRac");
    EXPECT_FALSE(placeholder->enabled());
    // The caret shows while typing, in its own colour.
    bool caret = false;
    // Nothing else in this layout is given magenta, so a single vertex of that colour is enough to
    // prove the caret was drawn. The exact comparison works because its channels are just 0 and 1.
    for (const UiVertex& v : drawList().vertices) caret = caret || v.color == Color(1.f, 0.f, 1.f, 1.f);
    EXPECT_TRUE(caret);
    // Removes c, a, R and then ë. The last one must go as a whole letter; deleting a single byte
    // would leave broken UTF-8 behind "Zo".
    for (int i = 0; i < 4; ++i) key(KeyCode::Backspace);
    EXPECT_EQ(field->text, "Zo");
    key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(p->strings, std::vector<std::string>{"Zo"});
    // One notification for each of the two accepted inputs, however many letters each held, and
    // one for each Backspace. The text typed without focus and the Return key add none.
    EXPECT_EQ(p->counted, 2 + 4);
    type("x");
    EXPECT_EQ(field->text, "Zo");

    // A press anywhere else ends the edit too.
    Tap(0, at);
    // Focusing again keeps the old text, and the new letter is appended to it.
    type("e");
    // Well outside the field, which covers x 660..1260 and y 200..280.
    Tap(0, Vec2(100.f, 900.f));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(p->strings, (std::vector<std::string>{"Zo", "Zoe"}));

    // Number fields drop what is not part of a number.
    field->contentType = InputField::ContentType::DecimalNumber;
    // The letter and the second point are dropped, while the leading minus, the first point and
    // the digits stay. The result is six characters long, so it just fits the field's limit of 6.
    field->SetText("-12a.5.0");
    EXPECT_EQ(field->text, "-12.50");
}

// Three 100-wide toggles centred at window x 660, 960 and 1260. Auto has no group and can be
// switched off again; A and B share the group Modes, with A on at the start. Check is no raycast
// target, so it does not catch the taps meant for Auto.
constexpr const char* kToggles = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Receiver", "components": [{"type": "UiProbe"}]},
    {"name": "Modes", "components": [{"type": "ToggleGroup"}]},
    {"name": "Auto", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-300, 0]}, {"type": "Image"},
      {"type": "Toggle", "graphic": "Auto/Check", "onValueChanged": [{"target": "Receiver", "op": "TakeBool"}]}],
     "children": [{"name": "Check", "components": [{"type": "Image", "raycastTarget": false}]}]},
    {"name": "A", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [0, 0]}, {"type": "Image"},
      {"type": "Toggle", "isOn": true, "group": "Modes"}]},
    {"name": "B", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [300, 0]}, {"type": "Image"},
      {"type": "Toggle", "group": "Modes"}]}
  ]})";

// Covers a toggle on its own first, then the pair in a group, where turning one on must turn the
// other off whether a tap or code does it.
TEST_F(UiTest, TogglesFlipAndGroupsKeepOneOn) {
    GameObject* root = Build(kToggles);
    ASSERT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    UiProbe* p = Probe(root);
    auto* autoGet = root->FindChild("Auto")->GetComponent<Toggle>();
    auto* check = root->FindChild("Auto/Check")->GetComponent<Image>();
    auto* a = root->FindChild("A")->GetComponent<Toggle>();
    auto* b = root->FindChild("B")->GetComponent<Toggle>();
    Frames(1);
    // The check mark follows isOn from the start: Auto begins off, so its Image is disabled
    // although the layout does not say so.
    EXPECT_FALSE(check->enabled());
    Tap(-1, Vec2(660.f, 540.f));
    EXPECT_TRUE(autoGet->isOn);
    EXPECT_TRUE(check->enabled());
    Tap(-1, Vec2(660.f, 540.f));
    EXPECT_FALSE(autoGet->isOn);
    EXPECT_EQ(p->bools, (std::vector<bool>{true, false}));

    Tap(-1, Vec2(1260.f, 540.f));
    EXPECT_TRUE(b->isOn);
    EXPECT_FALSE(a->isOn);
    Tap(-1, Vec2(1260.f, 540.f)); // the one that is on stays on
    EXPECT_TRUE(b->isOn);
    // Setting it from code goes through the group too, so B gives way without a tap.
    a->SetIsOn(true);
    EXPECT_FALSE(b->isOn);
}

// A strip of level tiles, 2000 wide, in an 800-wide view (window x 560..1360).
constexpr const char* kStrip = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Receiver", "components": [{"type": "UiProbe"}]},
    {"name": "Levels", "components": [
      {"type": "RectTransform", "sizeDelta": [800, 300]}, {"type": "Image"},
      {"type": "ScrollRect", "content": "Levels/Viewport/Content", "viewport": "Levels/Viewport", "vertical": false}],
     "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"name": "Content", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [2000, 300]}],
         "children": [
           {"name": "Tile0", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
              "sizeDelta": [300, 300]}, {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Receiver", "op": "TakeInt", "int": 0}]}]},
           {"name": "Tile1", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
              "sizeDelta": [300, 300], "anchoredPosition": [350, 0]}, {"type": "Image"},
              {"type": "Button", "onClick": [{"target": "Receiver", "op": "TakeInt", "int": 1}]}]},
           {"name": "Tile2", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
              "sizeDelta": [300, 300], "anchoredPosition": [700, 0]}, {"type": "Image"},
              {"type": "Button", "onClick": [{"target": "Receiver", "op": "TakeInt", "int": 2}]}]},
           {"name": "Tile5", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
              "sizeDelta": [300, 300], "anchoredPosition": [1700, 0]}, {"type": "Image"},
              {"type": "Button", "onClick": [{"target": "Receiver", "op": "TakeInt", "int": 5}]}]}]}]}]}
  ]})";

// Each drag begins where the previous one left the content, so the steps depend on their order. A
// tile's left edge in the window is 560 + content x + tile x.
TEST_F(UiTest, ScrollViewDragsClampsAndClipsItsContent) {
    GameObject* root = Build(kStrip);
    ASSERT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    UiProbe* p = Probe(root);
    auto* content = root->FindChild("Levels/Viewport/Content")->GetComponent<RectTransform>();
    Frames(1);
    // Tile2 covers window x 1260..1560, but the view ends at 1360. Both points lie on the tile;
    // only the first lies inside the view.
    EXPECT_EQ(UiElementAt(Vec2(1300.f, 540.f)), root->FindChild("Levels/Viewport/Content/Tile2"));
    EXPECT_NE(UiElementAt(Vec2(1400.f, 540.f)), root->FindChild("Levels/Viewport/Content/Tile2")); // clipped
    Tap(0, Vec2(700.f, 540.f));
    EXPECT_EQ(p->ints, std::vector<int>{0});

    // A drag that starts on a tile scrolls and does not click it.
    Down(0, Vec2(1000.f, 540.f));
    MoveTo(0, Vec2(995.f, 540.f)); // under the drag threshold: nothing yet
    EXPECT_EQ(content->anchoredPosition.x, 0.f);
    // The offset counts from the press at 1000, not from where the threshold was passed: 600 -
    // 1000 = -400. The 20 pixels of vertical movement are ignored.
    MoveTo(0, Vec2(600.f, 560.f));
    EXPECT_NEAR(content->anchoredPosition.x, -400.f, 1e-3f);
    EXPECT_EQ(content->anchoredPosition.y, 0.f); // horizontal only
    // With the content at -400, Tile1 covers 510..810, so the release lands on the same tile as
    // the press. Only the drag keeps this from being a click.
    Up(0, Vec2(600.f, 560.f));
    EXPECT_EQ(p->ints, std::vector<int>{0});

    // Past the end it stops where the strip's end meets the view's.
    Down(0, Vec2(1000.f, 540.f));
    MoveTo(0, Vec2(-1000.f, 540.f));
    Up(0, Vec2(-1000.f, 540.f));
    // The drag asks for -400 - 2000 = -2400, but the lowest position is view width minus content
    // width: 800 - 2000 = -1200.
    EXPECT_NEAR(content->anchoredPosition.x, -1200.f, 1e-3f);
    // Tile5 now covers 560 - 1200 + 1700 = 1060 to 1360.
    Tap(0, Vec2(1200.f, 540.f)); // tile 5 has come into view
    EXPECT_EQ(p->ints, (std::vector<int>{0, 5}));
    // A second pointer id, pressed in the gap between Tile2 and Tile5, shows that scrolling needs
    // neither pointer 0 nor a tile under the press. The drag asks for +1200 and is stopped at 0.
    Down(1, Vec2(600.f, 540.f));
    MoveTo(1, Vec2(3000.f, 540.f));
    Up(1, Vec2(3000.f, 540.f));
    EXPECT_NEAR(content->anchoredPosition.x, 0.f, 1e-3f);
}

// Anchored to the bottom left corner, the stick covers window x 100..300 and y 780..980. Its
// centre is (200, 880) and its reach is 100 pixels.
constexpr const char* kStick = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [{"name": "Stick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [200, 200], "anchoredPosition": [100, 100]},
      {"type": "Image"}, {"type": "Joystick", "handle": "Stick/Knob"}],
    "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image"}]}]}]})";

// Compares the stick's own reading with the input axes at every step, then checks both ways of
// letting go: lifting the pointer and hiding the stick.
TEST_F(UiTest, JoystickWritesTheNamedAxes) {
    GameObject* root = Build(kStick);
    ASSERT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    auto* stick = root->FindChild("Stick")->GetComponent<Joystick>();
    auto* knob = root->FindChild("Stick/Knob")->GetComponent<RectTransform>();
    const Vec2 centre(200.f, 880.f);
    Down(0, centre);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    struct Step {
        Vec2 at;
        float h, v;
    };
    // Each axis is the offset from the centre divided by 100, with y flipped. An offset longer
    // than 1 is scaled back to length 1 with its direction kept: (300, 980) is 100 right and 100
    // down, length 141.4, hence 0.7071 and -0.7071.
    const Step steps[] = {
        {{250.f, 880.f}, 0.5f, 0.f},
        {{200.f, 830.f}, 0.f, 0.5f},   // up the screen is up
        {{500.f, 880.f}, 1.f, 0.f},    // held at the rim
        {{300.f, 980.f}, 0.7071f, -0.7071f},
    };
    for (const Step& s : steps) {
        MoveTo(0, s.at);
        EXPECT_NEAR(stick->Horizontal(), s.h, 1e-3f);
        EXPECT_NEAR(stick->Vertical(), s.v, 1e-3f);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.h, 1e-3f);
        EXPECT_NEAR(Input::GetAxis("Vertical"), s.v, 1e-3f);
    }
    // The knob stops at the rim with the value: 0.7071 of the 100-pixel reach.
    EXPECT_NEAR(knob->anchoredPosition.x, 70.71f, 1e-2f);
    Up(0, Vec2(300.f, 980.f));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
    EXPECT_EQ(knob->anchoredPosition, Vec2(0.f));
    // Hidden while held: back to the centre.
    Down(0, centre + Vec2(60.f, 0.f));
    // 60 pixels of 100 is 0.6. This makes sure the axis is off zero first; otherwise the check
    // after hiding would prove nothing.
    EXPECT_GT(Input::GetAxis("Horizontal"), 0.5f);
    // No release is sent and no frame is run, so hiding the stick must itself clear the axis, or
    // the input would stay stuck.
    root->FindChild("Stick")->SetActive(false);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
}

// A value written by code on a headless screen nobody reads: the fill is in
// its new place when read, and when the next frame is drawn.
TEST_F(UiTest, SliderValueSetByCodeShowsWhenReadOrDrawn) {
    Renderer::Get()->SetSkipsUnusedPlans(true);
    GameObject* root = Build(kSlider);
    auto* slider = root->FindChild("Volume")->GetComponent<Slider>();
    auto* fill = root->FindChild("Volume/Area/Fill")->GetComponent<RectTransform>();
    Frames(2);
    slider->value = 9.f;
    Frames(2);
    // Reading the bounds is what asks for the new place here: 9/10 of 1000.
    EXPECT_NEAR(fill->WindowBounds().z, 900.f, 1e-2f);
    // From here on the fill is not read before the drawing, so that the draw list alone has to
    // show the change from 9 to 3.
    slider->value = 3.f;
    Frames(2);
    // Asked for before the frame, so that this frame's plan is made although unused ones are
    // skipped.
    Renderer::Get()->RequestPlan();
    Frames(1);
    // Background, fill, handle: the fill's quad is the second.
    const UiDrawList& list = drawList();
    // Three quads of four vertices each. The fixed range 4..7 below relies on this count, so a
    // mismatch ends the test.
    ASSERT_EQ(list.vertices.size(), 12u);
    float lo = 1e9f;
    float hi = -1e9f;
    // Taking the smallest and largest x makes the check independent of the order of the quad's
    // corners. Value 3 must span 460 to 460 + 300.
    for (size_t v = 4; v < 8; ++v) {
        lo = std::min(lo, list.vertices[v].position.x);
        hi = std::max(hi, list.vertices[v].position.x);
    }
    EXPECT_NEAR(lo, 460.f, 1e-2f);
    EXPECT_NEAR(hi, 760.f, 1e-2f);
    Renderer::Get()->SetSkipsUnusedPlans(false);
}

} // namespace
} // namespace sr::uitest
