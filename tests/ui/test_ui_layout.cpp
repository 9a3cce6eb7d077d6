// UI layout and drawing: canvas scaling and anchors at several window sizes,
// hit tests that follow them, element scale and rotation, localPosition kept in
// step with the layout, stacking of canvases and siblings, canvas groups and
// masks, image fills and text rasterisation as they reach the draw list.
#include <cmath>

#include "platform/render/Renderer.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "tests/ui/UiTestSupport.hpp"

namespace sr::uitest {
namespace {

// Three ways of placing a rectangle: Corner is pinned to one point, Banner stretches between two
// anchors, and Centre leaves anchors and pivot at their defaults, which put it in the middle. With
// stretched anchors sizeDelta is added to the anchored span, so -100 makes Banner 1920 - 100 =
// 1820 units wide. Anchored y grows upwards while window y grows downwards, so Corner's 20 above
// the bottom gives a top edge at 1080 - 20 - 100 = 960.
constexpr const char* kLayout = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Corner", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "sizeDelta": [200, 100], "anchoredPosition": [-20, 20]},
      {"type": "Image"}]},
    {"name": "Banner", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "sizeDelta": [-100, 120], "anchoredPosition": [0, -10]},
      {"type": "Image"}]},
    {"name": "Centre", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 100]},
      {"type": "Image"}]}
  ]})";

// Compares x, y, width and height one by one, so a failure names the component that is off. The
// tolerance of 0.02 leaves room for expected values that are written rounded to two decimals.
void ExpectBounds(const Vec4& got, const Vec4& want, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.02f) << what << " component " << i;
}

// Resizes one live canvas through several window sizes instead of building a new one for each, so
// a layout left over from the previous size would show up as wrong bounds or a wrong hit.
TEST_F(UiTest, AnchorsFollowTheWindowSizeAndHitTestsFollowTheAnchors) {
    GameObject* canvas = Build(kLayout);
    struct Row {
        int w, h;
        float scale;
        Vec4 corner, banner, centre; // window pixels: x, y, width, height
    };
    // The factors fit the geometric mean of width/1920 and height/1080. The last row tells this
    // from using one axis alone: 2400/1920 = 1.25 and 1080/1080 = 1, so the factor is sqrt(1.25) =
    // 1.118. Corner's margin of 20 then becomes 22.36 pixels and its width 223.61, which puts its
    // left edge at 2400 - 22.36 - 223.61 = 2154.03.
    const Row rows[] = {
        {1920, 1080, 1.f, {1700.f, 960.f, 200.f, 100.f}, {50.f, 10.f, 1820.f, 120.f}, {810.f, 490.f, 300.f, 100.f}},
        {1280, 720, 0.6667f, {1133.33f, 640.f, 133.33f, 66.67f}, {33.33f, 6.67f, 1213.33f, 80.f},
         {540.f, 326.67f, 200.f, 66.67f}},
        {2400, 1080, 1.1180f, {2154.03f, 945.84f, 223.61f, 111.80f}, {55.90f, 11.18f, 2288.20f, 134.16f},
         {1032.29f, 484.10f, 335.41f, 111.80f}},
    };
    for (const Row& r : rows) {
        const std::string size = std::to_string(r.w) + "x" + std::to_string(r.h);
        Screen::SetSize(r.w, r.h);
        Frames(1);
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), r.scale, 1e-3f) << size;
        // Pairs each child's name in kLayout with its column of the row, so one loop can check
        // them all. A name changed in the prefab has to change here as well, since FindChild looks
        // it up.
        const struct {
            const char* name;
            Vec4 want;
        } elements[] = {{"Corner", r.corner}, {"Banner", r.banner}, {"Centre", r.centre}};
        for (const auto& e : elements) {
            GameObject* o = canvas->FindChild(e.name);
            ExpectBounds(o->GetComponent<RectTransform>()->WindowBounds(), e.want, size + " " + e.name);
            // The probes sit two pixels either side of the top-left corner, close enough to catch
            // a hit area that is still scaled for another window size, yet further off than the
            // rounding in the table.
            const Vec2 inside(e.want.x + 2.f, e.want.y + 2.f);
            const Vec2 outside(e.want.x - 2.f, e.want.y - 2.f);
            EXPECT_EQ(UiElementAt(inside), o) << size << " " << e.name;
            // Only asks that this element is not the one hit, so the check does not depend on what
            // else may lie at that point.
            EXPECT_NE(UiElementAt(outside), o) << size << " " << e.name;
        }
    }
}

// Bar keeps the default centre pivot and Pop has its pivot in the bottom-left corner, so a
// transform applied about the wrong point would shift the bounds of at least one of them.
TEST_F(UiTest, ScaleAndRotationApplyAboutThePivot) {
    GameObject* canvas = Build(R"({
      "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Bar", "rotation": [0, 0, 90], "components": [
          {"type": "RectTransform", "sizeDelta": [400, 50]}, {"type": "Image"}]},
        {"name": "Pop", "scale": [2, 2, 1], "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "sizeDelta": [100, 50], "anchoredPosition": [10, 10]},
          {"type": "Image"}]}
      ]})");
    Frames(1);
    // A 400x50 bar turned a quarter: 50 wide, 400 tall, about the screen centre.
    ExpectBounds(canvas->FindChild("Bar")->GetComponent<RectTransform>()->WindowBounds(),
                 Vec4(960.f - 25.f, 540.f - 200.f, 50.f, 400.f), "Bar");
    // The two probes tell the turned bar from the unturned one. This point is 180 above the
    // centre, within the turned half length of 200 but far outside the unturned half height of 25.
    EXPECT_EQ(UiElementAt(Vec2(960.f, 360.f)), canvas->FindChild("Bar"));
    // 140 to the right of the centre is inside the unturned bar's half length of 200 and outside
    // the turned bar's half width of 25, so a hit here would mean the rotation was ignored.
    EXPECT_EQ(UiElementAt(Vec2(1100.f, 540.f)), nullptr);
    // Doubled from its bottom-left pivot.
    ExpectBounds(canvas->FindChild("Pop")->GetComponent<RectTransform>()->WindowBounds(),
                 Vec4(10.f, 1080.f - 10.f - 100.f, 200.f, 100.f), "Pop");
    // Unscaled, Pop would cover x 10..110 and y 1020..1070. This point is inside only once both
    // sides have doubled to x 10..210 and y 970..1070.
    EXPECT_EQ(UiElementAt(Vec2(190.f, 1000.f)), canvas->FindChild("Pop"));
    // Scaled to nothing (a pop-up before it grows): not hit.
    canvas->FindChild("Pop")->transform().localScale = Vec3(0.f);
    // The point is five pixels in from the pivot corner at (10, 1070), so it was inside Pop both
    // at scale 1 and at scale 2. No frame runs after the scale is written: the hit test itself has
    // to notice the change.
    EXPECT_EQ(UiElementAt(Vec2(15.f, 1065.f)), nullptr);
}

// An element's place can be written through localPosition or through anchoredPosition, and the two
// differ by a constant offset set by anchors and pivots. Here it is -960, because Strip is
// anchored to the left edge of a 1920-wide canvas whose origin is its centre. The test writes one
// field, runs a frame and reads the other, in both directions.
TEST_F(UiTest, LocalPositionMovesTheElementAndReadsItsLayoutPlace) {
    GameObject* canvas = Build(R"({
      "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Strip", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
           "sizeDelta": [3000, 200], "anchoredPosition": [100, 0]}],
        "children": [{"name": "Tile", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "sizeDelta": [300, 200],
           "anchoredPosition": [150, 0]}, {"type": "Image"}]}]}]})");
    GameObject* strip = canvas->FindChild("Strip");
    auto* rt = strip->GetComponent<RectTransform>();
    // Relative to the canvas's centre pivot: the left edge is at -960.
    EXPECT_NEAR(strip->transform().localPosition.x, -960.f + 100.f, 1e-3f);
    // A strip scrolled by writing its local position, as level selection does.
    strip->transform().localPosition.x = -960.f + 100.f - 367.f;
    // The frame carries the written local position over into anchoredPosition: -1227 - (-960) =
    // -267. Layout must not put the old anchored value back over it, which is why localPosition is
    // read again below.
    Frames(1);
    EXPECT_NEAR(rt->anchoredPosition.x, 100.f - 367.f, 1e-3f);
    EXPECT_NEAR(strip->transform().localPosition.x, -960.f + 100.f - 367.f, 1e-3f);
    const Vec4 tile = canvas->FindChild("Strip/Tile")->GetComponent<RectTransform>()->WindowBounds();
    // Tile is centred 150 from Strip's left edge and is 300 wide, so its own left edge coincides
    // with Strip's. Its window x is therefore Strip's anchored x, which shows that children move
    // along with the written position.
    EXPECT_NEAR(tile.x, 100.f - 367.f, 1e-2f);
    // Anchored position writes win the same way.
    rt->anchoredPosition.x = 0.f;
    // The last write was to anchoredPosition, so now localPosition has to follow it. An anchored x
    // of 0 gives -960, without any trace of the earlier scroll.
    Frames(1);
    EXPECT_NEAR(strip->transform().localPosition.x, -960.f, 1e-3f);
}

// The rectangles are nested around the screen centre with half widths of 200, 100 and 50. Stepping
// right from the centre leaves them one at a time and uncovers the next one below.
TEST_F(UiTest, TopmostTakesTheHitCanvasOrderThenLaterSiblings) {
    GameObject* low = Build(R"({"name": "Low", "components": [{"type": "Canvas", "sortOrder": 5}],
      "children": [{"name": "Back", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"}]},
                   {"name": "Front", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}]}]})");
    GameObject* high = Build(R"({"name": "High", "components": [{"type": "Canvas", "sortOrder": 9}],
      "children": [{"name": "Popup", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]},
                   {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [1000, 50], "anchoredPosition": [0, 300]},
                                                    {"type": "Image", "raycastTarget": false}]}]})");
    Frames(1);
    EXPECT_EQ(UiElementAt(Vec2(960.f, 540.f)), high->FindChild("Popup"));
    // 80 to the right is past Popup's half width of 50 but within Front's 100. Back covers this
    // point too, so Front wins by being the later sibling.
    EXPECT_EQ(UiElementAt(Vec2(960.f + 80.f, 540.f)), low->FindChild("Front"));
    EXPECT_EQ(UiElementAt(Vec2(960.f + 150.f, 540.f)), low->FindChild("Back"));
    EXPECT_EQ(UiElementAt(Vec2(960.f, 240.f)), nullptr); // the label takes no hits

    // Drawn bottom first: the lower canvas, each canvas in tree order.
    const UiDrawList& list = drawList();
    // Four images at four vertices each. Label is among them: raycastTarget takes it out of hit
    // tests, not out of drawing.
    ASSERT_EQ(list.vertices.size(), 16u);
    // Expected drawing order: Back, Front, Popup, Label. Label is 1000x50 and centred 300 above
    // the middle, so its top-left corner is (960 - 500, 240 - 25) = (460, 215).
    const Vec2 topLefts[] = {{760.f, 340.f}, {860.f, 440.f}, {910.f, 490.f}, {460.f, 215.f}};
    // A quad's first vertex is its top-left corner, so stepping by four reads one corner per
    // image, enough to tell which image was drawn at each place.
    for (size_t q = 0; q < 4; ++q) {
        EXPECT_NEAR(list.vertices[q * 4].position.x, topLefts[q].x, 1e-3f) << "quad " << q;
        EXPECT_NEAR(list.vertices[q * 4].position.y, topLefts[q].y, 1e-3f) << "quad " << q;
    }
}

// Face has two groups above it, on Panel and on Inner, while Under lies behind it outside both.
// That shows how nested groups combine and what is hit once they let presses through.
TEST_F(UiTest, CanvasGroupsFadeAndLetPressesThrough) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Under", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"}]},
        {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "CanvasGroup", "alpha": 0.5}],
         "children": [{"name": "Inner", "components": [{"type": "CanvasGroup", "alpha": 0.5}],
           "children": [{"name": "Face", "components": [{"type": "Image", "color": "#FF000080"}]}]}]}]})");
    Frames(1);
    GameObject* face = canvas->FindChild("Panel/Inner/Face");
    EXPECT_EQ(UiElementAt(Vec2(960.f, 540.f)), face); // no RectTransform: fills its parent
    const UiDrawList& list = drawList();
    // Two quads, Under first and Face second. Panel and Inner carry no graphic and add no
    // vertices, so index 4 is Face's first vertex.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_NEAR(list.vertices[4].color.a, 128.f / 255.f * 0.25f, 1e-3f); // both groups multiply
    // The fade lowers alpha alone and red stays at 1, so the vertex colour is not premultiplied by
    // its alpha.
    EXPECT_NEAR(list.vertices[4].color.r, 1.f, 1e-6f);

    // Only the outer group is switched, and Inner's own setting is not touched. That is enough to
    // take Face out of hit tests, so a group's setting reaches through the groups nested in it.
    canvas->FindChild("Panel")->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(UiElementAt(Vec2(960.f, 540.f)), canvas->FindChild("Under"));
    canvas->FindChild("Panel")->SetActive(false);
    // The draw list is filled by the frame, so hiding Panel has to be followed by one before the
    // vertices are counted. Only Under's quad is left.
    Frames(1);
    EXPECT_EQ(drawList().vertices.size(), 4u);
}

// A steady screen keeps what it looked up and laid out; every change made
// between frames, by any route, still reaches the next hit test.
TEST_F(UiTest, HitTestsSeeComponentsAndValuesChangedOnASteadyScreen) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}],
        "children": [{"name": "Key", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]},
          {"type": "Image"}]}]}]})");
    GameObject* panel = canvas->FindChild("Panel");
    GameObject* key = canvas->FindChild("Panel/Key");
    const Vec2 centre(960.f, 540.f);
    // 150 to the right of the centre is inside Panel's half width of 200 and outside Key's 50, so
    // whatever is hit here is not Key until Key is widened further down.
    const Vec2 panelOnly(960.f + 150.f, 540.f);
    // Several unchanged frames let the screen settle first, so the edits below meet results that
    // are already kept rather than a first layout.
    Frames(3);
    EXPECT_EQ(UiElementAt(centre), key);
    EXPECT_EQ(UiElementAt(panelOnly), nullptr); // no graphic of its own

    // Components added and removed.
    auto* face = panel->AddComponent<Image>();
    // No frame has run since the component was added, so the hit test cannot rely on the next
    // frame to find new graphics.
    EXPECT_EQ(UiElementAt(panelOnly), panel);
    Destroy(face);
    EXPECT_EQ(UiElementAt(panelOnly), nullptr); // gone from hits at once
    Frames(1);
    EXPECT_EQ(UiElementAt(panelOnly), nullptr);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    // Key has not changed, but the new group on its parent lets presses through, and Panel has no
    // graphic left to take the hit instead.
    EXPECT_EQ(UiElementAt(centre), nullptr);
    Destroy(group);
    Frames(1);
    EXPECT_EQ(UiElementAt(centre), key);

    // Fields written directly: the element's size, the parent's place and scale.
    key->GetComponent<RectTransform>()->sizeDelta = Vec2(400.f, 50.f);
    // Key is now 400 wide and spans x 760..1160, which takes in x = 1110.
    EXPECT_EQ(UiElementAt(panelOnly), key);
    panel->GetComponent<RectTransform>()->anchoredPosition = Vec2(0.f, 300.f);
    // Panel moved up by 300, taking Key from window y 540 to 540 - 300 = 240. The old place has to
    // be empty as well as the new one filled.
    EXPECT_EQ(UiElementAt(centre), nullptr);
    EXPECT_EQ(UiElementAt(Vec2(960.f, 240.f)), key);
    panel->transform().localScale = Vec3(2.f, 2.f, 1.f);
    Frames(1);
    // Key is 400x50 in Panel's units, so Panel's scale doubles it to 800x100. Around the centre
    // (960, 240) that starts at x 960 - 400 = 560 and y 240 - 50 = 190.
    ExpectBounds(key->GetComponent<RectTransform>()->WindowBounds(), Vec4(560.f, 190.f, 800.f, 100.f), "doubled");
    key->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UiElementAt(Vec2(960.f, 240.f)), nullptr);
    key->GetComponent<Image>()->raycastTarget = true;
    key->SetActive(false);
    EXPECT_EQ(UiElementAt(Vec2(960.f, 240.f)), nullptr);
    key->SetActive(true);
    Screen::SetSize(1280, 720);
    // The canvas scale is now 2/3, so Key's centre moves from (960, 240) to (640, 160). The resize
    // is seen without a frame in between, like the field writes before it.
    EXPECT_EQ(UiElementAt(Vec2(640.f, 160.f)), key);
}

// View shows x 860..1060 of a child that spans x 460..1460, so the mask has to cut both what is
// drawn and what can be hit.
TEST_F(UiTest, RectMaskClipsDrawingAndHits) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "RectMask"}],
        "children": [{"name": "Wide", "components": [{"type": "RectTransform", "sizeDelta": [1000, 100]}, {"type": "Image"}]}]}]})");
    Frames(1);
    GameObject* wide = canvas->FindChild("View/Wide");
    EXPECT_EQ(UiElementAt(Vec2(960.f + 90.f, 540.f)), wide);
    // x = 1260 is within Wide but 200 pixels past the mask's right edge, so the rectangle alone
    // would report a hit.
    EXPECT_EQ(UiElementAt(Vec2(960.f + 300.f, 540.f)), nullptr); // drawn outside the mask: not there
    const UiDrawList& list = drawList();
    ASSERT_EQ(list.commands.size(), 1u);
    // The clip is x, y, width and height in window pixels, and here it is exactly View's
    // rectangle: 960 - 100 = 860 and 540 - 100 = 440, with sides of 200.
    const Vec4 clip = list.commands[0].clip;
    EXPECT_NEAR(clip.x, 860.f, 1e-3f);
    EXPECT_NEAR(clip.y, 440.f, 1e-3f);
    EXPECT_NEAR(clip.z, 200.f, 1e-3f);
    EXPECT_NEAR(clip.w, 200.f, 1e-3f);
}

// Both gauges show 0.25 but need different checks. The horizontal one is a single quad with known
// corners, while the radial one is cut into triangles whose number the test leaves open.
TEST_F(UiTest, ImageFillsShowTheirShare) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Gauge", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                      {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.25}]},
                   {"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [0, 300]},
                      {"type": "Image", "fillMethod": "Radial360", "fillOrigin": "Top", "fillAmount": 0.25}]}]})");
    Frames(1);
    const UiDrawList& list = drawList();
    // The gauge: a quarter of its width from the left, a quarter of the picture.
    ASSERT_GE(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[0].position.x, 860.f, 1e-3f);
    // The full image runs from x 860 to 1060, so a quarter ends at 860 + 0.25 * 200 = 910. The uv
    // ends at 0.25 too, so the picture is cut off rather than squeezed into the narrower quad.
    EXPECT_NEAR(list.vertices[1].position.x, 910.f, 1e-3f);
    EXPECT_NEAR(list.vertices[1].uv.x, 0.25f, 1e-6f);
    // The ring: a quarter turn clockwise from the top covers the top-right quadrant only.
    const Vec2 centre(960.f, 240.f);
    float area = 0.f;
    // The gauge's quad takes the first six indices, two triangles, and everything after them
    // belongs to the ring. Without this check an undrawn ring would skip the loop, and its absence
    // would show only as a zero area.
    ASSERT_GT(list.indices.size(), 6u);
    for (size_t i = 6; i + 2 < list.indices.size(); i += 3) {
        const Vec2 a = list.vertices[list.indices[i]].position;
        const Vec2 b = list.vertices[list.indices[i + 1]].position;
        const Vec2 c = list.vertices[list.indices[i + 2]].position;
        // Every corner has to lie right of the centre and above it, window y being smaller higher
        // up. A fill that starts elsewhere or runs anticlockwise would fail here even if its area
        // were right.
        for (Vec2 p : {a, b, c}) {
            EXPECT_GE(p.x, centre.x - 1e-3f);
            EXPECT_LE(p.y, centre.y + 1e-3f);
        }
        // Half the absolute cross product of two edges is the triangle's area whatever its
        // winding. The ring is 100x100, so its top-right quadrant adds up to 50 * 50 = 2500; gaps
        // would lower the sum and overlaps would raise it.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 50.f * 50.f, 1.f);

    // One gauge is changed through the setter and the other by writing the field, and both have to
    // reach the next frame's list. An amount of 0 emits no vertices at all, so the four that
    // remain are the full gauge.
    canvas->FindChild("Ring")->GetComponent<Image>()->SetFillAmount(0.f);
    canvas->FindChild("Gauge")->GetComponent<Image>()->fillAmount = 1.f;
    Frames(1);
    EXPECT_EQ(drawList().vertices.size(), 4u);
}

// The texture's version stands for the number of the picture: it has to stay put while nothing
// changes and grow when the text does. Sizes are compared with each other instead of with fixed
// numbers, so the test does not hang on exact font metrics.
TEST_F(UiTest, TextRasterisesOnceUntilItChanges) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Speed", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
                      {"type": "Text", "text": "120 km/h", "fontSize": 40, "color": "#FFCC00", "shadow": true}]},
                   {"name": "Story", "components": [{"type": "RectTransform", "sizeDelta": [120, 400]},
                      {"type": "Text", "text": "Jump the ramps before the clock runs out", "fontSize": 30,
                       "alignment": "UpperLeft"}]}]})");
    Frames(1);
    auto* speed = canvas->FindChild("Speed")->GetComponent<Text>();
    ASSERT_NE(speed->texture(), nullptr);
    // A texture can exist and still hold no real text, so its width is checked before the other
    // sizes are measured against it.
    ASSERT_GT(speed->texture()->width, 40) << "no font? check fonts-dejavu-core";
    EXPECT_EQ(speed->DebugText(), "120 km/h");
    const uint64_t version = speed->texture()->version;
    const int oneLine = speed->texture()->height;
    Frames(3);
    EXPECT_EQ(speed->texture()->version, version); // unchanged text: no new picture
    // The label and its shadow, tinted by the colour.
    const UiDrawList& list = drawList();
    ASSERT_GE(list.vertices.size(), 8u);
    // The shadow's quad is drawn first so that it lies under the label, which puts the label at
    // vertex 4. Its green is 0xCC = 204, and 204 / 255 = 0.8.
    EXPECT_NEAR(list.vertices[4].color.g, 0.8f, 1e-3f);
    EXPECT_NEAR(list.vertices[0].color.a, 0.5f, 1e-3f);
    // Some glyph pixels are opaque.
    const auto& px = speed->texture()->pixels();
    int opaque = 0;
    // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 visits just
    // the alpha values.
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 200 ? 1 : 0;
    EXPECT_GT(opaque, 50);

    speed->SetText("121 km/h");
    Frames(1);
    EXPECT_GT(speed->texture()->version, version);
    // A long line in a narrow box wraps onto several lines.
    auto* story = canvas->FindChild("Story")->GetComponent<Text>();
    ASSERT_NE(story->texture(), nullptr);
    // oneLine was measured at font size 40, so 30/40 scales it to Story's size. Being taller than
    // two such lines means at least a third line. The multiplication comes first to keep the
    // integer division from rounding early.
    EXPECT_GT(story->texture()->height, 2 * oneLine * 30 / 40);
    // At 1920x1080 the canvas scale is 1, so the box's 120 units are also 120 pixels and the
    // wrapped picture has to fit in them.
    EXPECT_LE(story->texture()->width, 120);
    // A larger window rasterises at its larger pixel size.
    Screen::SetSize(3840, 2160);
    Frames(1);
    // The canvas scale is now 2, so the line should be about twice as tall. Asking for more than
    // one and a half times leaves room for font rounding while still ruling out the old raster
    // being stretched.
    EXPECT_GT(speed->texture()->height, oneLine * 3 / 2);
}

// A big raster of a text switched off itself goes with it and comes back the
// same when the text shows again; a small one, or one hidden with its screen,
// stays.
TEST_F(UiTest, BigTextRastersGoWhenTheirTextIsSwitchedOff) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Figure", "components": [{"type": "RectTransform", "sizeDelta": [600, 250]},
                      {"type": "Text", "text": "3", "fontSize": 200, "bold": true}]},
                   {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]},
                      {"type": "Text", "text": "NITRO", "fontSize": 20}]},
                   {"name": "Screen", "children": [{"name": "Banner", "components": [
                      {"type": "RectTransform", "sizeDelta": [600, 250]},
                      {"type": "Text", "text": "2", "fontSize": 200, "bold": true}]}]}]})");
    auto* figure = canvas->FindChild("Figure")->GetComponent<Text>();
    auto* label = canvas->FindChild("Label")->GetComponent<Text>();
    auto* banner = canvas->FindChild("Screen/Banner")->GetComponent<Text>();
    Frames(1);
    ASSERT_NE(figure->texture(), nullptr);
    ASSERT_NE(label->texture(), nullptr);
    const int w = figure->texture()->width, h = figure->texture()->height;
    // Makes sure that Figure's raster is large enough to count as big. Below the limit it would be
    // kept while off, and the null check further down would test the wrong case.
    ASSERT_GE(size_t(w) * size_t(h), Text::kKeptWhileOffTexels) << "no font? check fonts-dejavu-core";
    // A copy, not a reference, because the texture it comes from is gone by the time the pixels
    // are compared.
    const std::vector<uint8_t> shown = figure->texture()->pixels();
    // Figure and Label are switched off on their own objects, while Banner stays active under a
    // Screen that is switched off. Banner uses the same font size and box as Figure, so what
    // differs is where the switch was thrown.
    for (const char* o : {"Figure", "Label", "Screen"}) canvas->FindChild(o)->SetActive(false);
    Frames(1);
    EXPECT_EQ(figure->texture(), nullptr);
    EXPECT_NE(label->texture(), nullptr) << "a small raster stays";
    EXPECT_NE(banner->texture(), nullptr) << "hidden with its screen";
    for (const char* o : {"Figure", "Label", "Screen"}) canvas->FindChild(o)->SetActive(true);
    Frames(1);
    ASSERT_NE(figure->texture(), nullptr);
    EXPECT_EQ(figure->texture()->width, w);
    EXPECT_EQ(figure->texture()->height, h);
    // Byte for byte the same picture, so dropping the raster costs only the work of making it
    // again.
    EXPECT_EQ(figure->texture()->pixels(), shown);
}

// Each font style is one open font set to the size asked for: texts of other
// sizes rasterised in between leave a text's picture as it was.
TEST_F(UiTest, TextsOfManySizesRasteriseAsEachAlone) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Small", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
                      {"type": "Text", "text": "Lap 2", "fontSize": 20}]},
                   {"name": "Big", "components": [{"type": "RectTransform", "sizeDelta": [600, 200]},
                      {"type": "Text", "text": "Lap 2", "fontSize": 48, "bold": true}]},
                   {"name": "Wide", "components": [{"type": "RectTransform", "sizeDelta": [600, 200]},
                      {"type": "Text", "text": "Lap 2", "fontSize": 64}]}]})");
    auto* small = canvas->FindChild("Small")->GetComponent<Text>();
    auto* big = canvas->FindChild("Big")->GetComponent<Text>();
    auto* wide = canvas->FindChild("Wide")->GetComponent<Text>();
    // Both larger texts are off before the frame that rasterises Small, so the reference picture
    // is taken without their sizes in play.
    canvas->FindChild("Big")->SetActive(false);
    canvas->FindChild("Wide")->SetActive(false);
    Frames(1);
    ASSERT_NE(small->texture(), nullptr);
    ASSERT_GT(small->texture()->width, 10) << "no font? check fonts-dejavu-core";
    const int w = small->texture()->width, h = small->texture()->height;
    const std::vector<uint8_t> alone = small->texture()->pixels();

    canvas->FindChild("Big")->SetActive(true);
    canvas->FindChild("Wide")->SetActive(true);
    Frames(1);
    ASSERT_NE(wide->texture(), nullptr);
    // 48 / 20 is 2.4, so a factor of 2 leaves some slack for rounding. This also confirms that the
    // larger sizes really were rasterised before Small is made again.
    EXPECT_GT(big->texture()->height, h * 2);
    EXPECT_GT(wide->texture()->height, big->texture()->height);
    // Rasterised again after the larger sizes of both styles.
    small->SetText("Lap 3");
    // The frame between the two changes makes the different text get its own picture. Without it
    // the text would be back at its old value before anything looked, and the first raster could
    // simply have been kept.
    Frames(1);
    small->SetText("Lap 2");
    Frames(1);
    EXPECT_EQ(small->texture()->width, w);
    EXPECT_EQ(small->texture()->height, h);
    // Wide shares Small's regular style and Big uses the bold one. If a size set for either leaked
    // into Small's raster, the pixels would differ even where width and height happened to match.
    EXPECT_EQ(small->texture()->pixels(), alone);
}

} // namespace
// A headless game draws nothing: no list is filled and no text is rasterised
// until something (the stats overlay, a screenshot) asks for a picture.
TEST_F(UiTest, NoTextPicturesWhileNothingDrawsTheFrame) {
    GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
                      {"type": "Text", "text": "Level 3", "fontSize": 40}]}]})");
    auto* label = canvas->FindChild("Label")->GetComponent<Text>();
    Renderer::Get()->SetSkipsUnusedPlans(true);
    Frames(2);
    // The text is active and laid out on a visible canvas, so the missing texture comes from the
    // skipped drawing and not from the text being hidden.
    EXPECT_EQ(label->texture(), nullptr);
    EXPECT_TRUE(drawList().commands.empty());
    // The request has to come before the frame that is to answer it. That one frame then
    // rasterises the text and fills the list, with skipping still switched on.
    Renderer::Get()->RequestPlan();
    Frames(1);
    ASSERT_NE(label->texture(), nullptr);
    EXPECT_FALSE(drawList().commands.empty());
    Renderer::Get()->SetSkipsUnusedPlans(false);
}

} // namespace sr::uitest
