// The 3-2-1-GO: its figures, voices and camera shots, the hand-over to the
// driving buttons at GO, and that it keeps still while the vehicle panel is due.
#include "tests/gameplay/HudTestKit.hpp"

#include "core/Constants.hpp"
#include "gameplay/CountdownHandler.hpp"

using hudtest::PanelFlag;
using hudtest::Stage;

namespace {


// Which of "3", "2", "1", "GO" are shown, and which shot of CDCamera321.
std::string Shown(sr::GameObject& countdown) {
    std::string out;
    for (const char* f : {"3", "2", "1", "GO"}) {
        if (sr::GameObject* o = countdown.FindChild(f); o && o->activeSelf()) out += std::string(f) + " ";
    }
    sr::GameObject* rig = sr::GameObject::Find("CDCamera321");
    for (int i = 0; rig && i < rig->transform().childCount(); ++i) {
        if (rig->transform().GetChild(i)->gameObject().activeSelf()) out += "shot" + std::to_string(i);
    }
    return out;
}

TEST(HudCountdown, FiguresVoicesAndShots) {
    Stage s;
    PanelFlag noPanel(false);
    HUDListner* hud = s.PlaceHud();
    s.MakeCar(0.f, 100.f, sr::Vec3(0.f, 0.f, 50.f));
    s.Place("Prefabs/Gameplay/CountdownRig");
    sr::GameObject* countdown = s.game().FindAny("CountdownRig/Countdown");
    ASSERT_NE(countdown, nullptr);
    auto* handler = countdown->GetComponent<CountdownHandler>();
    ASSERT_EQ(handler->countdownObj.size(), 4u);
    hud->OnPress_Handbrake(); // as the start show's end does
    countdown->SetActive(true);
    s.Frame();
    EXPECT_FALSE(s.game().Find("HUD/Controls")) << "no driving buttons during the countdown";
    s.Frame();

    struct Step {
        const char* shown;
        const char* voice;
    };
    const Step steps[] = {{"3 shot0", "Audio/vo_three"}, {"2 shot1", "Audio/vo_two"}, {"1 shot2", "Audio/vo_one"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.shown);
        EXPECT_EQ(Shown(*countdown), st.shown);
        EXPECT_EQ(Stage::OneShots(st.voice), 1);
        EXPECT_FALSE(s.game().Find("HUD/Controls"));
        // The shot frames the car.
        sr::GameObject* rig = sr::GameObject::Find("CDCamera321");
        for (int i = 0; i < 3; ++i) {
            sr::GameObject* shot = &rig->transform().GetChild(i)->gameObject();
            if (!shot->activeSelf()) continue;
            const sr::Vec3 toCar = glm::normalize(sr::Vec3(0.f, 0.7f, 50.f) - shot->transform().position());
            EXPECT_GT(glm::dot(shot->transform().forward(), toCar), 0.95f);
        }
        s.Seconds(1.0);
    }
    // GO: the controls, the flash, the go sounds; every shot is off.
    EXPECT_EQ(Shown(*countdown), "GO ");
    EXPECT_TRUE(s.game().Find("HUD/Controls"));
    EXPECT_EQ(HUDListner::handbrakeInput, 0.f);
    EXPECT_TRUE(s.game().Find("Blink"));
    EXPECT_EQ(Stage::OneShots("Audio/countdown_bg"), 1);
    EXPECT_EQ(Stage::OneShots("Audio/vo_go"), 1);
    // A figure pops in from nothing over 0.7 s.
    sr::GameObject* go = countdown->FindChild("GO");
    EXPECT_LT(go->transform().localScale.x, 1.f);
    s.Seconds(0.75);
    EXPECT_FLOAT_EQ(go->transform().localScale.x, 1.f);
    EXPECT_FALSE(s.game().Find("Blink")) << "the flash is short";
    // One step later the countdown is gone.
    s.Seconds(0.3);
    EXPECT_EQ(s.game().FindAny("CountdownRig/Countdown"), nullptr);
    EXPECT_EQ(Stage::OneShots("Audio/vo_three"), 1) << "each voice once";
}

TEST(HudCountdown, NothingWhileTheVehiclePanelIsDue) {
    Stage s;
    PanelFlag panel(true);
    HUDListner* hud = s.PlaceHud();
    s.Place("Prefabs/Gameplay/CountdownRig");
    sr::GameObject* countdown = s.game().FindAny("CountdownRig/Countdown");
    countdown->SetActive(true);
    s.Seconds(5.0);
    EXPECT_EQ(Shown(*countdown), "");
    EXPECT_TRUE(s.game().Find("HUD/Controls")) << "the driving buttons stay as they are";
    EXPECT_EQ(Stage::OneShots("Audio/vo_three"), 0);
    (void)hud;
}

} // namespace
