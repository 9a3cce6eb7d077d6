// The demo scene's canvas: it loads without a complaint, its title comes in,
// its button relabels the title and its slider follows a finger.
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "tests/ui/UiTestSupport.hpp"

namespace sr::uitest {
namespace {

TEST_F(UiTest, DemoSceneCanvasWorks) {
    ASSERT_TRUE(engine.LoadSceneFromFile("Demo", -1));
    for (std::string_view line : Log::Captured()) EXPECT_EQ(line.find("DemoUI"), std::string::npos) << line;
    GameObject* title = GameObject::Find("DemoUI/Title");
    ASSERT_NE(title, nullptr);
    Frames(60);
    EXPECT_NEAR(title->GetComponent<CanvasGroup>()->alpha, 1.f, 1e-4f);
    EXPECT_EQ(title->GetComponent<Text>()->text, "UI demo");

    Tap(0, Vec2(40.f + 180.f, 1080.f - 40.f - 60.f));
    EXPECT_EQ(title->GetComponent<Text>()->text, "Ready, set, go!");
    EXPECT_LT(title->GetComponent<CanvasGroup>()->alpha, 0.5f); // the intro plays again

    auto* volume = GameObject::Find("DemoUI/Volume")->GetComponent<Slider>();
    EXPECT_NEAR(volume->value, 0.6f, 1e-6f);
    Down(1, Vec2(1232.f + 0.25f * 616.f, 980.f));
    EXPECT_NEAR(volume->value, 0.25f, 1e-3f);
    Up(1, Vec2(1232.f + 0.25f * 616.f, 980.f));
}

} // namespace
} // namespace sr::uitest
