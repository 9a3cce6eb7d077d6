// The menu scene as a player walks it: the panel sequence forward and back,
// the main menu's profile, the mode buttons, and keys and a pad in place of a
// pointer.
#include "tests/menus/MenuTestKit.hpp"

#include "menus/EnvironmentSelectionListner.hpp"
#include "menus/MainMenuListner.hpp"
#include "menus/ModeSelectionListner.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/ui/FocusNavigator.hpp"
#include "platform/ui/InputField.hpp"

using menutest::Menu;

namespace {
// True once the event has been counted at least once since SetUp cleared the capture. It doesn't
// tell one press from several, so a test that needs the exact number calls Count itself.
bool Logged(const std::string& event) { return sr::AnalyticsFile::Count(event) > 0; }
} // namespace

// Only the mode is chosen with a button. After that the test steps through UIManager directly, so
// no vehicle, sky or level has to be picked to move on. Each case ends on the main menu, where the
// next one starts.
TEST_F(Menu, TheSequenceSkipsTheEnvironmentPanelOnlyInTheSciFiMode) {
    EXPECT_EQ(Panel(), "MainMenu");
    struct Case {
        const char* modeButton;
        std::vector<std::string> forward; // the panels after mode selection
    };
    const Case cases[] = {
        {"ModeSelection/MegaRamp", {"Garage", "Environment", "Country", "LevelSelection"}},
        {"ModeSelection/SciFi", {"Garage", "Country", "LevelSelection"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Tap("MainMenu/Start"));
        EXPECT_EQ(Panel(), "ModeSelection");
        ASSERT_TRUE(Tap(c.modeButton)) << c.modeButton;
        // The mode button has already opened the first expected panel, so seen starts with it and
        // the loop starts at 1. That makes three steps for MegaRamp and two for SciFi; one step
        // more would leave the menu scene.
        std::vector<std::string> seen{Panel()};
        for (size_t i = 1; i < c.forward.size(); ++i) {
            Manager()->ShowNextUI();
            seen.push_back(Panel());
        }
        EXPECT_EQ(seen, c.forward) << c.modeButton;
        // Back the same way, down to the main menu, and no further.
        std::vector<std::string> back;
        // One step fewer than there are panels, so the walk back from LevelSelection stops at
        // Garage.
        for (size_t i = 0; i + 1 < c.forward.size(); ++i) {
            Manager()->ShowPrevUI();
            back.push_back(Panel());
        }
        // Adding one to rbegin drops LevelSelection, where the walk back begins. For SciFi,
        // Garage, Country, LevelSelection becomes Country, Garage.
        std::vector<std::string> expected(c.forward.rbegin() + 1, c.forward.rend());
        EXPECT_EQ(back, expected) << c.modeButton;
        // From Garage the first call reaches ModeSelection and the second MainMenu. The third has
        // nowhere to go and must leave the index at 0 rather than below it.
        Manager()->ShowPrevUI();
        Manager()->ShowPrevUI();
        Manager()->ShowPrevUI();
        EXPECT_EQ(Panel(), "MainMenu");
        EXPECT_EQ(Manager()->curUiIndex, 0);
    }
}

// Jumps straight to the last entry of uiList, so a single ShowNextUI runs off the end of the
// sequence.
TEST_F(Menu, PastTheLastPanelTheGameplaySceneLoadsAndTheMenuCanvasGoes) {
    Manager()->ShowUI(int(Manager()->uiList.size()) - 1);
    Manager()->ShowNextUI();
    // The scene change gets two frames to land before the active scene and the current manager are
    // read.
    game->RunFrames(2);
    EXPECT_EQ(menutest::SceneIndex(), 2);
    EXPECT_EQ(UIManager::Current(), nullptr);
}

// The three presses build on each other: the mode number and the sky are static values that going
// back doesn't reset, so each check depends on what the earlier buttons left behind.
TEST_F(Menu, ModeButtonsSetTheModeTheMenusModeNumberAndTheSky) {
    ASSERT_TRUE(Tap("MainMenu/Start"));
    ASSERT_TRUE(Tap("ModeSelection/SciFi"));
    EXPECT_EQ(Prefs().lastSelectedGameMode, 2);
    EXPECT_EQ(Constantss::ModeNo, 2);
    EXPECT_EQ(EnvironmentSelectionListner::envir_no, 1);
    EXPECT_FALSE(ModeSelectionListner::freeMode);
    EXPECT_TRUE(Logged("MS_SciFi_Play"));

    // Back, then the mega-ramp button: the sky choice stays, the number does not.
    ASSERT_TRUE(Tap("Garage/Back"));
    EXPECT_EQ(Panel(), "ModeSelection");
    ASSERT_TRUE(Tap("ModeSelection/MegaRamp"));
    EXPECT_EQ(Prefs().lastSelectedGameMode, 1);
    EXPECT_EQ(Constantss::ModeNo, 1);
    EXPECT_EQ(EnvironmentSelectionListner::envir_no, 1);

    // Play after sci-fi keeps the number (the environment stays skipped).
    ASSERT_TRUE(Tap("Garage/Back"));
    // SciFi is pressed again because MegaRamp left the mode number at 1. With 2 restored, the last
    // check can tell a kept number from one that Play wrote.
    ASSERT_TRUE(Tap("ModeSelection/SciFi"));
    ASSERT_TRUE(Tap("Garage/Back"));
    ASSERT_TRUE(Tap("ModeSelection/Play"));
    // The two mode values part here: the stored game mode becomes 1, while the number that steers
    // the panel sequence remains 2.
    EXPECT_EQ(Prefs().lastSelectedGameMode, 1);
    EXPECT_EQ(Constantss::ModeNo, 2);
}

TEST_F(Menu, TheFreeModeIsAlwaysLockedWithItsMessage) {
    // Opens all levels of the mode that the message talks about, so the lock is shown not to
    // depend on progress. The size is read before assign rewrites the vector, so its length stays
    // the same.
    Prefs().levelsUnlocked_Mode2.assign(Prefs().levelsUnlocked_Mode2.size(), true);
    ASSERT_TRUE(Tap("MainMenu/Start"));
    ASSERT_TRUE(Tap("ModeSelection/FreeMode"));
    EXPECT_EQ(Panel(), "ModeSelection");
    ASSERT_NE(game->Find("ModeLockedMessage"), nullptr);
    EXPECT_EQ(game->Text("ModeLockedMessage/Panel/Body"), "PLAY 8 LEVELS OF LAST MODE TO UNLOCK THIS MODE,");
    EXPECT_EQ(game->Text("ModeLockedMessage/Panel/Heading"), "LOCKED");
    // The dialog is on top: the mode buttons under it take no tap.
    ASSERT_TRUE(Tap("ModeSelection/MegaRamp"));
    // Tap returned true although the dialog covers the button, so its result doesn't prove that
    // the button was pressed. The unchanged panel does.
    EXPECT_EQ(Panel(), "ModeSelection");
    // The dialog isn't under MenuCanvas, so this goes through the game's own Tap with a full path.
    // That call runs no frame afterwards, hence the one below.
    ASSERT_TRUE(game->Tap("ModeLockedMessage/Panel/Okay"));
    game->RunFrames(1);
    EXPECT_EQ(game->Find("ModeLockedMessage"), nullptr);
}

TEST_F(Menu, TheProfileNameAndPictureSurviveARestart) {
    EXPECT_EQ(Text("MainMenu/Profile/Name"), "NAME");
    ASSERT_TRUE(Tap("MainMenu/Profile"));
    ASSERT_TRUE(Shown("MainMenu/ProfilePanel"));
    EXPECT_EQ(Text("MainMenu/ProfilePanel/Box/Name"), "NAME");
    ASSERT_TRUE(Tap("MainMenu/ProfilePanel/Box/Pic2"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Shown("MainMenu/ProfilePanel/Box/Pic" + std::to_string(i) + "/Border"), i == 2) << i;
    }
    auto* pic = game->Find("MenuCanvas/MainMenu/Profile/Picture")->GetComponent<sr::Image>();
    auto* chosen = game->Find("MenuCanvas/MainMenu/ProfilePanel/Box/Pic2")->GetComponent<sr::Image>();
    // Sprites are compared by pointer, so both images must share the same loaded sprite and not
    // just look alike.
    EXPECT_EQ(pic->sprite, chosen->sprite) << "the main menu's picture changes at once";

    // Typing the name, as a player does after tapping the field.
    ASSERT_TRUE(Tap("MainMenu/ProfilePanel/Box/Name"));
    auto* field = game->Find("MenuCanvas/MainMenu/ProfilePanel/Box/Name")->GetComponent<sr::InputField>();
    ASSERT_TRUE(field->isFocused());
    // Four presses empty the field, because NAME has four letters. Key releases the key in a frame
    // of its own, so each pass counts as a new press.
    for (int i = 0; i < 4; ++i) Key(sr::KeyCode::Backspace);
    game->game().QueueAction([] { sr::Input::AddText("Ann"); });
    game->RunFrames(1);
    ASSERT_TRUE(Tap("MainMenu/ProfilePanel/Box/Okay"));
    EXPECT_FALSE(Shown("MainMenu/ProfilePanel"));
    EXPECT_EQ(Text("MainMenu/Profile/Name"), "Ann");

    Restart();
    EXPECT_EQ(Text("MainMenu/Profile/Name"), "Ann");
    ASSERT_TRUE(Tap("MainMenu/Profile"));
    EXPECT_EQ(Text("MainMenu/ProfilePanel/Box/Name"), "Ann");
    // The earlier pointers belong to objects of the run that ended, so both images are looked up
    // again after the restart.
    pic = game->Find("MenuCanvas/MainMenu/Profile/Picture")->GetComponent<sr::Image>();
    chosen = game->FindAny("MenuCanvas/MainMenu/ProfilePanel/Box/Pic2")->GetComponent<sr::Image>();
    EXPECT_EQ(pic->sprite, chosen->sprite);
}

TEST_F(Menu, AStoredPictureOutsideTheSetShowsPictureZero) {
    // 9 lies outside Pic0 to Pic3. It is written before the restart, so the next boot is the one
    // that meets it.
    sr::PlayerPrefs::SetInt("ProfileInfo", 9);
    Restart();
    auto* pic = game->Find("MenuCanvas/MainMenu/Profile/Picture")->GetComponent<sr::Image>();
    auto* first = game->FindAny("MenuCanvas/MainMenu/ProfilePanel/Box/Pic0")->GetComponent<sr::Image>();
    // Without this check two missing sprites would compare equal and the test would pass with no
    // picture at all.
    ASSERT_NE(pic->sprite, nullptr);
    EXPECT_EQ(pic->sprite, first->sprite);
}

TEST_F(Menu, EveryVisitToTheMainMenuSelectsVehicleZeroAndTheVehiclePanel) {
    // Both values are first moved away from the expected ones, and ShowUI(1) leaves the main menu,
    // so the checks pass only if the new visit writes 0 and true.
    Prefs().lastSelectedVehicle = 3;
    Constants::isCarPanelActive = false;
    Manager()->ShowUI(1);
    Manager()->DirectShowMain();
    EXPECT_EQ(Prefs().lastSelectedVehicle, 0);
    EXPECT_TRUE(Constants::isCarPanelActive);
}

TEST_F(Menu, KeysAndAPadMoveAVisibleFocusPressAndGoBack) {
    sr::FocusNavigator& nav = game->engine().GetSubsystem<sr::FocusNavigator>();
    EXPECT_FALSE(nav.showing());
    // This first key only brings up the focus; it doesn't move it on from Start.
    Key(sr::KeyCode::DownArrow);
    ASSERT_TRUE(nav.showing());
    EXPECT_EQ(nav.focused()->gameObject().name, "Start") << "the first key shows the focus on the main button";
    Key(sr::KeyCode::Return);
    EXPECT_EQ(Panel(), "ModeSelection");

    // The new panel's first key finds its main button; then the arrows go
    // to the nearest button that way.
    Key(sr::KeyCode::UpArrow);
    // The focus is checked for null before its name is read, since the panel has just changed.
    ASSERT_NE(nav.focused(), nullptr);
    EXPECT_EQ(nav.focused()->gameObject().name, "Play");
    Key(sr::KeyCode::UpArrow);
    EXPECT_EQ(nav.focused()->gameObject().name, "SciFi");
    Key(sr::KeyCode::LeftArrow);
    EXPECT_EQ(nav.focused()->gameObject().name, "MegaRamp");
    Key(sr::KeyCode::RightArrow);
    EXPECT_EQ(nav.focused()->gameObject().name, "SciFi");
    Key(sr::KeyCode::JoystickA); // the pad's A
    EXPECT_EQ(Panel(), "Garage");
    // Number 2 identifies the press as SciFi's: SetUp set it to 0, and MegaRamp would have made it
    // 1.
    EXPECT_EQ(Constantss::ModeNo, 2);

    Key(sr::KeyCode::JoystickB); // the pad's B: back one panel
    EXPECT_EQ(Panel(), "ModeSelection");
    // A dialog on top takes the keys: Escape closes it, not the panel.
    ASSERT_TRUE(Tap("ModeSelection/FreeMode"));
    ASSERT_NE(game->Find("ModeLockedMessage"), nullptr);
    Key(sr::KeyCode::Escape);
    // Key has already run two frames; the dialog gets one more to go away before it is looked for.
    game->RunFrames(1);
    EXPECT_EQ(game->Find("ModeLockedMessage"), nullptr);
    EXPECT_EQ(Panel(), "ModeSelection");
    // The same key now reaches the panel, because no dialog is left to take it.
    Key(sr::KeyCode::Escape);
    EXPECT_EQ(Panel(), "MainMenu");

    // A tap hides the frame again.
    ASSERT_TRUE(Tap("MainMenu/Start"));
    EXPECT_FALSE(nav.showing());
}
