// The settings popup and the consent withdrawal it starts, pressed as a finger
// does; what it changes is checked on the sound manager, the ads and the
// store, also after the game is started again.
#include "core/DesktopSettings.hpp"
#include "gameplay/CameraFeel.hpp"
#include "menus/SettingsListner.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/sdk/Sdk.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/UiSystem.hpp"
#include "tests/menus/PopupsTestKit.hpp"

using popuptest::PopupTest;

namespace {

// The tests press the popup's controls and compare up to three views of each setting: the label or
// slider on screen, the live state in the sound sources, screen, quality and key bindings, and
// what is left after Restart. Most object paths are built from kGeneral, the panel behind the
// first tab. The consent test instead follows the banners through the withdrawal, with the
// settings popup open underneath until its last step.
constexpr const char* kGeneral = "Settings/Panel/General";

class Settings : public PopupTest {
protected:
    // ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper,
    // not the calling test.
    void Open() {
        gm().InstantiateUI_Settings();
        game->RunFrames(2);
        ASSERT_TRUE(Shown("Settings"));
    }
    float SliderValue(const std::string& row) const {
        return Popup(std::string(kGeneral) + "/" + row + "/Slider")->GetComponent<sr::Slider>()->value;
    }
    // A tap at a share of the slider's length, as a finger on the track.
    void TapSlider(const std::string& row, float share) {
        // Brings the layout up to date first, so the bounds read below are the current ones.
        sr::Engine::Get().GetSubsystem<sr::UiSystem>().LayoutNow();
        auto* area = Popup(std::string(kGeneral) + "/" + row + "/Slider/Area")->GetComponent<sr::RectTransform>();
        const sr::Vec4 b = area->WindowBounds();
        // The bounds hold a corner in x and y and the size in z and w. With x = 100, a width of
        // 200 and a share of 0.75 the tap lands at 100 + 150 = 250, halfway up the track.
        game->TapAt(b.x + share * b.z, b.y + 0.5f * b.w);
    }
    // The volume of the playing source itself, which can differ from the stored preference while a
    // switch is off.
    float MusicVolume() const { return sounds().musicSource->volume(); }
    float EffectsVolume() const { return sounds().soundSource->volume(); }
    void Key(sr::KeyCode k) {
        // The key is captured by value because the action is queued and runs later. Press and
        // release each get a frame, so the popup can see the key go down.
        game->game().QueueAction([k] { sr::Input::SetKey(k, true); });
        game->RunFrames(1);
        game->game().QueueAction([k] { sr::Input::SetKey(k, false); });
        game->RunFrames(1);
    }
};

} // namespace

TEST_F(Settings, SoundSwitchesAndVolumesActAtOnceAndAreKeptAcrossARestart) {
    Boot();
    Open();
    EXPECT_NEAR(SliderValue("MusicVolume"), 0.4f, 1e-4f) << "the sliders start at the sources' volumes";
    EXPECT_NEAR(SliderValue("SoundVolume"), 1.0f, 1e-4f);
    EXPECT_EQ(Text(std::string(kGeneral) + "/Music/Switch/State"), "ON");

    Tap(std::string(kGeneral) + "/Music/Switch");
    // Switching off silences the source and clears the flag, while the slider keeps 0.4 as the
    // chosen volume.
    EXPECT_EQ(MusicVolume(), 0.f);
    EXPECT_FALSE(prefs().gameAudio);
    EXPECT_EQ(Text(std::string(kGeneral) + "/Music/Switch/State"), "OFF");
    EXPECT_NEAR(SliderValue("MusicVolume"), 0.4f, 1e-4f) << "the switch leaves the slider alone";

    TapSlider("MusicVolume", 0.75f);
    // The tolerance allows for the tap's position on the track; the next check is tight because it
    // compares the stored volume with the playing one.
    EXPECT_NEAR(MusicVolume(), 0.75f, 0.03f) << "moving the slider makes the music audible again";
    EXPECT_NEAR(prefs().musicVolume, MusicVolume(), 1e-6f);
    TapSlider("SoundVolume", 0.25f);
    EXPECT_NEAR(EffectsVolume(), 0.25f, 0.03f);
    Tap(std::string(kGeneral) + "/Sound/Switch");
    EXPECT_EQ(EffectsVolume(), 0.f);
    EXPECT_FALSE(prefs().gameSound);
    // Read before the restart, to be compared with what the next start loads.
    const float music = prefs().musicVolume, effects = prefs().soundVolume;

    Restart(popuptest::kStart);
    EXPECT_FALSE(prefs().gameAudio);
    EXPECT_FALSE(prefs().gameSound);
    // Switch and volume are stored apart: the music switch comes back OFF, yet its source plays at
    // the stored volume of about 0.75.
    EXPECT_NEAR(MusicVolume(), music, 1e-6f) << "a start plays at the stored volumes";
    EXPECT_NEAR(EffectsVolume(), effects, 1e-6f);
    Open();
    EXPECT_EQ(Text(std::string(kGeneral) + "/Music/Switch/State"), "OFF");
    EXPECT_EQ(Text(std::string(kGeneral) + "/Sound/Switch/State"), "OFF");
    EXPECT_NEAR(SliderValue("MusicVolume"), music, 1e-4f);
}

TEST_F(Settings, DisplayQualityAndKeysAreKeptUnderKeysOfTheirOwn) {
    Boot();
    Open();
    Tap(std::string(kGeneral) + "/FullScreen/Switch");
    EXPECT_TRUE(sr::Screen::fullScreen());
    EXPECT_EQ(Text(std::string(kGeneral) + "/ReducedMotion/Switch/State"), "OFF");
    Tap(std::string(kGeneral) + "/ReducedMotion/Switch");
    EXPECT_TRUE(CameraFeel::ReducedMotion());
    EXPECT_EQ(Text(std::string(kGeneral) + "/ReducedMotion/Switch/State"), "ON");
    EXPECT_EQ(Text(std::string(kGeneral) + "/ZoneWords/Switch/State"), "ON") << "zone words start on";
    Tap(std::string(kGeneral) + "/ZoneWords/Switch");
    // The default passed here is 1, so a 0 can only come from a value the switch has stored.
    EXPECT_EQ(sr::PlayerPrefs::GetInt(SettingsListner::kZoneWordsKey, 1), 0);
    EXPECT_EQ(Text(std::string(kGeneral) + "/ZoneWords/Switch/State"), "OFF");
    Tap(std::string(kGeneral) + "/Quality/Low");
    EXPECT_EQ(sr::QualitySettings::GetQualityLevel(), 0);
    // The frame marks the chosen quality level, so it must show on Low and not on High.
    EXPECT_TRUE(Shown(std::string(kGeneral) + "/Quality/Low/Frame"));
    EXPECT_FALSE(Shown(std::string(kGeneral) + "/Quality/High/Frame"));

    Tap("Settings/Panel/Tab1");
    EXPECT_FALSE(Shown(kGeneral));
    EXPECT_EQ(Text("Settings/Panel/Controls/Key0/Key/Label"), "W / Up Arrow") << "keys by the names a player reads";
    EXPECT_EQ(Text("Settings/Panel/Controls/Key5/Key/Label"), "Left Shift");
    Tap("Settings/Panel/Controls/Key0/Key");
    EXPECT_EQ(Text("Settings/Panel/Controls/Key0/Key/Label"), "PRESS A KEY...");
    // While a row waits for a key, Escape cancels the wait and is not bound itself, so Gas stays
    // on W.
    Key(sr::KeyCode::Escape);
    EXPECT_EQ(DesktopSettings::Key(DesktopSettings::Action::Gas), sr::KeyCode::W) << "Escape gives up";
    Tap("Settings/Panel/Controls/Key0/Key");
    // S belongs to Brake at this point. Giving it to Gas hands Gas's old W to Brake, so no key
    // serves two actions; the arrow keys in the second place stay where they are.
    Key(sr::KeyCode::S);
    EXPECT_EQ(Text("Settings/Panel/Controls/Key0/Key/Label"), "S / Up Arrow");
    EXPECT_EQ(Text("Settings/Panel/Controls/Key1/Key/Label"), "W / Down Arrow") << "the two actions swap keys";

    // The live full screen and quality values are changed behind the popup's back, so the checks
    // after the restart pass only if the stored choices are applied again.
    sr::Screen::SetFullScreen(false);
    sr::QualitySettings::SetQualityLevel(2);
    Restart(popuptest::kStart);
    EXPECT_TRUE(sr::Screen::fullScreen());
    EXPECT_EQ(sr::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(DesktopSettings::Key(DesktopSettings::Action::Gas), sr::KeyCode::S);
    EXPECT_EQ(DesktopSettings::Key(DesktopSettings::Action::Brake), sr::KeyCode::W);
    EXPECT_EQ(sr::PlayerPrefs::GetString("KeyBinding_Gas"), "S");
    EXPECT_TRUE(CameraFeel::ReducedMotion());
    Open();
    EXPECT_EQ(Text(std::string(kGeneral) + "/ReducedMotion/Switch/State"), "ON");
    EXPECT_EQ(Text(std::string(kGeneral) + "/ZoneWords/Switch/State"), "OFF");
    // The quality level is static state and the two keys are stored preferences, so they are reset
    // here to keep these choices out of later tests.
    sr::QualitySettings::SetQualityLevel(2);
    sr::PlayerPrefs::DeleteKey(CameraFeel::kReducedMotionKey);
    sr::PlayerPrefs::DeleteKey(SettingsListner::kZoneWordsKey);
}

TEST_F(Settings, WithdrawingConsentReopensThePrivacyDialogThreeSecondsLater) {
    Boot();
    // Both banners must be up before the withdrawal, or finding them hidden afterwards would prove
    // nothing.
    ASSERT_TRUE(game->RunUntil([] { return Ads().isSBannerDisplayed; }, 5.0)) << "the top banner is up";
    Open();
    ASSERT_TRUE(Ads().isMBannerDisplayed) << "the settings popup shows the medium banner";

    Tap("Settings/Panel/Withdraw");
    EXPECT_FALSE(Ads().isSBannerDisplayed);
    EXPECT_FALSE(Ads().isMBannerDisplayed);
    ASSERT_TRUE(Shown("Sure"));
    Tap("Sure/Panel/Yes");
    EXPECT_TRUE(Shown("Sure/LoadingPanel"));
    EXPECT_TRUE(game->LogContains("Analytic | Sure_Press_Yes"));
    EXPECT_EQ(sr::Sdk::Consent()->GetConsentStatus(), sr::ConsentStatus::Unknown) << "the SDK's answer is gone";
    // The two waits sit on either side of the three-second delay: nothing yet at 2.8 seconds, the
    // dialog open at 2.8 + 0.4 = 3.2.
    game->RunSeconds(2.8);
    EXPECT_FALSE(Shown("PrivacyPolicy"));
    game->RunSeconds(0.4);
    ASSERT_TRUE(Shown("PrivacyPolicy"));
    game->RunFrames(1);
    EXPECT_FALSE(Shown("Sure"));

    // Refusing stores the answer but still brings back both banners, the medium one because the
    // settings popup is still open.
    Tap("PrivacyPolicy/Panel/No");
    game->RunFrames(1);
    EXPECT_FALSE(prefs().userConsent);
    EXPECT_FALSE(Shown("PrivacyPolicy")) << "not the first run: the dialog closes, no menu reload";
    EXPECT_TRUE(Ads().isSBannerDisplayed) << "the banners are back";
    EXPECT_TRUE(Ads().isMBannerDisplayed);

    // Changing one's mind: No brings the banners back at once.
    Tap("Settings/Panel/Withdraw");
    // This answer skips the loading panel and the delay: one frame later the dialog is gone and
    // both banners are showing.
    Tap("Sure/Panel/No");
    game->RunFrames(1);
    EXPECT_FALSE(Shown("Sure"));
    EXPECT_TRUE(Ads().isSBannerDisplayed);
    EXPECT_TRUE(Ads().isMBannerDisplayed);
    EXPECT_TRUE(game->LogContains("Analytic | Sure_Press_No"));

    Tap("Settings/Panel/Close");
    game->RunFrames(1);
    EXPECT_FALSE(Ads().isMBannerDisplayed) << "closing settings takes the medium banner away";
}
