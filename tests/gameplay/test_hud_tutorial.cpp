// The tutorial that opens the drive: its steps on the first level, its end
// starting the level's clock, and the level's own panel taking the HUD's place.
#include "tests/gameplay/HudTestKit.hpp"

#include "core/SoundsManager.hpp"
#include "gameplay/TutorialListner.hpp"
#include "platform/audio/AudioSource.hpp"

using hudtest::Stage;

namespace {

TEST(HudTutorial, WithoutStepsTheClockStartsAtOnce) {
    Stage s;
    s.prefs().lastSelectedLevel_Mode1 = 4;
    HUDListner* hud = s.PlaceHud();
    hud->SetTime(60);
    sr::Time::SetTimeScale(0.5f);
    hud->ShowTutorial();
    s.Frame();
    EXPECT_TRUE(hud->timerRunning());
    EXPECT_FALSE(s.game().Find("HUD/TutorialPanel")) << "the panel hides itself";
    EXPECT_EQ(sr::Time::timeScale(), 1.f);
}

TEST(HudTutorial, StepsOnTheFirstLevelThenTheClock) {
    Stage s;
    s.prefs().lastSelectedLevel_Mode1 = 0;
    HUDListner* hud = s.PlaceHud();
    SoundsManager* sounds = Toolbox::Soundmanager();
    const float music = sounds->musicSource->volume();
    hud->SetTime(60);
    sr::GameObject* panel = s.game().FindAny("HUD/TutorialPanel");
    ASSERT_NE(panel, nullptr);
    auto* tutorial = panel->GetComponent<TutorialListner>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->steps.size(), 4u);
    // The HUD's own texts: one heading and one body per step, none empty.
    ASSERT_EQ(tutorial->stepDescriptionHeadingVal.size(), tutorial->steps.size());
    ASSERT_EQ(tutorial->stepDescriptionBodyVal.size(), tutorial->steps.size());
    for (size_t i = 0; i < tutorial->steps.size(); ++i) {
        EXPECT_FALSE(tutorial->stepDescriptionHeadingVal[i].empty()) << i;
        EXPECT_FALSE(tutorial->stepDescriptionBodyVal[i].empty()) << i;
    }
    // Texts of this test's own, so a step showing another step's text, or a
    // heading in the body, shows.
    const std::vector<std::string> headings{"H-steer", "H-pedals", "H-nitrous", "H-clock"};
    const std::vector<std::string> bodies{"B-steer", "B-pedals", "B-nitrous", "B-clock"};
    tutorial->stepDescriptionHeadingVal = headings;
    tutorial->stepDescriptionBodyVal = bodies;
    hud->ShowTutorial();
    s.Frame();
    ASSERT_TRUE(s.game().Find("HUD/TutorialPanel"));
    EXPECT_NEAR(sounds->musicSource->volume(), std::max(0.f, music - 0.5f), 1e-5f);

    for (size_t i = 0; i < tutorial->steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_FALSE(hud->timerRunning());
        for (size_t j = 0; j < tutorial->steps.size(); ++j) EXPECT_EQ(tutorial->steps[j]->activeSelf(), i == j);
        EXPECT_EQ(s.game().Text("HUD/TutorialPanel/Description/Heading"), headings[i]);
        EXPECT_EQ(s.game().Text("HUD/TutorialPanel/Description/Body"), bodies[i]);
        ASSERT_TRUE(s.game().Click("HUD/TutorialPanel/Description/Okay"));
        s.Frame();
    }
    EXPECT_EQ(s.game().LogCount("Tutorial_Press_Okay"), 4);
    EXPECT_TRUE(hud->timerRunning());
    EXPECT_FALSE(s.game().Find("HUD/TutorialPanel"));
    EXPECT_NEAR(sounds->musicSource->volume(), s.prefs().musicVolume, 1e-5f);
    s.Seconds(1.05);
    EXPECT_EQ(hud->time, 59);
}

TEST(HudTutorial, TheLevelsOwnPanelTakesTheHudsPlace) {
    Stage s;
    s.prefs().lastSelectedLevel_Mode1 = 0;
    HUDListner* hud = s.PlaceHud();
    sr::GameObject* level = sr::GameObject::Create("TestLevel");
    sr::GameObject* panel = sr::GameObject::Create("Tutorial", &level->transform());
    panel->SetActive(false);
    panel->AddComponent<TutorialListner>(); // a level whose tutorial has no steps
    hud->ShowTutorial();
    s.Frame();
    EXPECT_FALSE(s.game().Find("HUD/TutorialPanel")) << "the HUD's own panel stays hidden";
    EXPECT_TRUE(panel->GetComponent<TutorialListner>()->ended());
    EXPECT_TRUE(hud->timerRunning());
}

} // namespace
