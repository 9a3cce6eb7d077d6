// Screen element animation: UIAnimation's intro, loop and outro (and what a
// disabled one does), and the UI tweens screens use directly.
#include "platform/engine/Time.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UIAnimation.hpp"
#include "platform/ui/UiTween.hpp"
#include "tests/ui/UiTestSupport.hpp"

namespace sr::uitest {
namespace {

std::string Panel(const std::string& animation, bool enabled = true) {
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Receiver", "components": [{"type": "UiProbe"}]},
        {"name": "Panel", "components": [
          {"type": "RectTransform", "sizeDelta": [400, 300], "anchoredPosition": [0, 100]}, {"type": "Image"},
          {"type": "UIAnimation", "enabled": )" +
           std::string(enabled ? "true" : "false") + ", " + animation + R"(,
           "onOutroComplete": [{"target": "Receiver", "op": "Count"}]}]}]})";
}

constexpr const char* kFadeSlide = R"("intro": {"fade": true, "slide": "Left", "duration": 0.5, "ease": "Linear"},
  "outro": {"fade": true, "scale": 0.5, "duration": 0.25, "ease": "Linear"})";

struct Pose {
    float alpha;
    float x;
    float scale;
};

Pose PoseOf(GameObject* panel) {
    return {panel->GetComponent<CanvasGroup>()->alpha, panel->GetComponent<RectTransform>()->anchoredPosition.x,
            panel->transform().localScale.x};
}

TEST_F(UiTest, IntroFadesAndSlidesInThenOutroHidesTheElement) {
    GameObject* root = Build(Panel(kFadeSlide));
    ASSERT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    GameObject* panel = root->FindChild("Panel");
    UiProbe* p = Probe(root);
    struct Row {
        int frames; // from the start
        Pose pose;
    };
    // From off the left edge of the canvas (1920 to the left), transparent.
    const Row intro[] = {{0, {0.f, -1920.f, 1.f}}, {15, {0.5f, -960.f, 1.f}}, {30, {1.f, 0.f, 1.f}}, {40, {1.f, 0.f, 1.f}}};
    int frame = 0;
    for (const Row& r : intro) {
        Frames(r.frames - frame);
        frame = r.frames;
        const Pose got = PoseOf(panel);
        EXPECT_NEAR(got.alpha, r.pose.alpha, 1e-3f) << "frame " << r.frames;
        EXPECT_NEAR(got.x, r.pose.x, 0.1f) << "frame " << r.frames;
    }
    EXPECT_FALSE(panel->GetComponent<UIAnimation>()->isPlaying());

    bool done = false;
    panel->GetComponent<UIAnimation>()->PlayOutro([&] { done = true; });
    Frames(9); // 0.15 s of 0.25
    EXPECT_NEAR(PoseOf(panel).alpha, 0.4f, 1e-3f);
    EXPECT_NEAR(PoseOf(panel).scale, 0.7f, 1e-3f);
    EXPECT_TRUE(panel->activeSelf());
    Frames(6);
    EXPECT_TRUE(done);
    EXPECT_EQ(p->counted, 1);
    EXPECT_FALSE(panel->activeSelf());
    // Hidden, it is back at rest for the next show, which plays the intro again.
    EXPECT_NEAR(PoseOf(panel).scale, 1.f, 1e-6f);
    panel->SetActive(true);
    EXPECT_NEAR(PoseOf(panel).alpha, 0.f, 1e-6f);
    EXPECT_NEAR(PoseOf(panel).x, -1920.f, 0.1f);
    Frames(30);
    EXPECT_NEAR(PoseOf(panel).x, 0.f, 0.1f);
}

TEST_F(UiTest, DisabledAnimationShowsAtOnceAndHidesAtOnce) {
    GameObject* root = Build(Panel(kFadeSlide, false));
    GameObject* panel = root->FindChild("Panel");
    EXPECT_NEAR(PoseOf(panel).alpha, 1.f, 1e-6f);
    EXPECT_NEAR(PoseOf(panel).x, 0.f, 1e-6f);
    panel->GetComponent<UIAnimation>()->PlayOutro();
    EXPECT_EQ(Probe(root)->counted, 1);
    EXPECT_FALSE(panel->activeSelf());

    // Switched off half-way through its intro (a first-visit hint): at rest at once.
    GameObject* again = Build(Panel(kFadeSlide));
    GameObject* hint = again->FindChild("Panel");
    Frames(10);
    EXPECT_LT(PoseOf(hint).alpha, 0.9f);
    hint->GetComponent<UIAnimation>()->SetEnabled(false);
    EXPECT_NEAR(PoseOf(hint).alpha, 1.f, 1e-6f);
    EXPECT_NEAR(PoseOf(hint).x, 0.f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(PoseOf(hint).x, 0.f, 1e-3f);
}

TEST_F(UiTest, LoopPulsesWhileShown) {
    GameObject* root = Build(Panel(R"("intro": {"enabled": false},
      "loop": {"enabled": true, "scale": 1.2, "duration": 0.5, "ease": "Linear"})"));
    GameObject* panel = root->FindChild("Panel");
    const float expected[] = {1.1f, 1.2f, 1.1f, 1.f, 1.1f};
    for (float e : expected) {
        Frames(15);
        EXPECT_NEAR(panel->transform().localScale.x, e, 1e-3f);
    }
    // Removed mid-pulse: its tween goes with it.
    Destroy(root);
    Frames(5);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(UiTest, UiTweensFadeMoveAndDieWithTheirElement) {
    GameObject* root = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Plane", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image"}],
        "children": [{"name": "Trail", "components": [{"type": "Image", "color": [1, 1, 1, 0.5]}]}]},
        {"name": "Ring", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": "Radial360"}]}]})");
    GameObject* plane = root->FindChild("Plane");
    auto* rect = plane->GetComponent<RectTransform>();
    // The airplane's flight: anchored x to -200 over 8 s after 0.1 s.
    UiTween::MoveX(rect, -200.f, 8.f).SetDelay(0.1f);
    UiTween::Alpha(plane, 0.f, 1.f); // no group: every graphic of the subtree, each from its own alpha
    UiTween::FillAmount(root->FindChild("Ring")->GetComponent<Image>(), 0.f, 2.f);
    Frames(30); // 0.5 s
    EXPECT_NEAR(plane->GetComponent<Image>()->color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(root->FindChild("Plane/Trail")->GetComponent<Image>()->color.a, 0.25f, 1e-3f);
    EXPECT_NEAR(root->FindChild("Ring")->GetComponent<Image>()->fillAmount, 0.75f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(rect->anchoredPosition.x, -200.f * 0.9f / 8.f, 1e-2f);
    EXPECT_NEAR(plane->transform().localPosition.x, rect->anchoredPosition.x, 1e-3f); // read back through the layout
    Destroy(plane);
    Frames(2);
    EXPECT_EQ(Tween::ActiveCount(), 1); // the ring's fill goes on
}

} // namespace
} // namespace sr::uitest
