// The garage, the level strip and the environment and country panels, pressed
// as a finger presses them.
#include "tests/menus/MenuTestKit.hpp"

#include "core/VehicleTrial.hpp"
#include "gameplay/GameplayController.hpp"
#include "menus/EnvironmentSelectionListner.hpp"
#include "menus/LevelSelectionListner.hpp"
#include "menus/VehicleSelCameraHandler.hpp"
#include "menus/VehicleSelectionListner.hpp"
#include "platform/engine/Application.hpp"
#include "platform/ui/UiSystem.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Texture.hpp"

using menutest::Menu;

namespace {

// Screen looks the panel up afresh on each call, so a test never holds a pointer from before a
// panel or scene change.
class Garage : public Menu {
protected:
    VehicleSelectionListner* Screen() const {
        sr::GameObject* o = game->Find("MenuCanvas/Garage");
        return o ? o->GetComponent<VehicleSelectionListner>() : nullptr;
    }
    // Through the sequence (mega-ramp mode) or straight from the main menu.
    void Open(bool fromMainMenu) {
        // The route matters beyond the first tap. From the main menu the garage is a shop without
        // a play button, and Back returns there; through mode selection, Play leads on to the
        // environment panel.
        if (fromMainMenu) {
            ASSERT_TRUE(Tap("MainMenu/Garage"));
        } else {
            ASSERT_TRUE(Tap("MainMenu/Start"));
            ASSERT_TRUE(Tap("ModeSelection/MegaRamp"));
        }
        ASSERT_EQ(Panel(), "Garage");
        ASSERT_NE(Screen(), nullptr);
    }
    // Browsing wraps, so tapping Next reaches every vehicle from any start, but the index must be
    // one of 0 to 4 or the loop never ends. A failed tap leaves this helper only, not the test
    // that called it.
    void ShowVehicle(int index) {
        while (Screen()->curVehicleIndex() != index) ASSERT_TRUE(Tap("Garage/Next"));
    }
};

class Levels : public Menu {
protected:
    LevelSelectionListner* Screen() const {
        sr::GameObject* o = game->Find("MenuCanvas/LevelSelection");
        return o ? o->GetComponent<LevelSelectionListner>() : nullptr;
    }
    // Tiles count from 0 and the numbers on them from 1, so Tile(3) is level 4.
    std::string Tile(int i) const { return "LevelSelection/Strip/Content/Tile_" + std::to_string(i); }
    // Goes straight to the last panel without pressing a mode button, so a test sets the game
    // mode, the selected level and the unlocked levels in the record before calling this.
    void Open() {
        Manager()->ShowUI(int(Manager()->uiList.size()) - 1);
        game->RunFrames(1);
        ASSERT_EQ(Panel(), "LevelSelection");
    }
};

} // namespace

// With five vehicles, Prev from 0 must give 4 and Next from 4 must give 0. Car3 then jumps without
// stepping through the ones between.
TEST_F(Garage, BrowsingWrapsAroundBothWays) {
    Open(false);
    EXPECT_EQ(Screen()->curVehicleIndex(), 0);
    ASSERT_TRUE(Tap("Garage/Prev"));
    EXPECT_EQ(Screen()->curVehicleIndex(), 4);
    EXPECT_TRUE(Shown("Garage/VehicleName"));
    EXPECT_EQ(Text("Garage/VehicleName"), "HYPERCAR");
    EXPECT_TRUE(game->Find("Stage/Turntable/Vehicle_4"));
    EXPECT_FALSE(game->Find("Stage/Turntable/Vehicle_0")) << "one vehicle on the stage at a time";
    ASSERT_TRUE(Tap("Garage/Next"));
    EXPECT_EQ(Screen()->curVehicleIndex(), 0);
    ASSERT_TRUE(Tap("Garage/Car3"));
    EXPECT_EQ(Screen()->curVehicleIndex(), 3);
    EXPECT_TRUE(Shown("Garage/Car3/Glow"));
    EXPECT_FALSE(Shown("Garage/Car0/Glow"));
}

TEST_F(Garage, BuyingNeedsTheWholePriceAndRedrawsEveryCoinText) {
    Open(false);
    ShowVehicle(1);
    ASSERT_EQ(Text("Garage/CostBG/Cost"), "500");
    // GoldCoins with a number sets the balance and doesn't add to it. This leaves it one coin
    // short of the price; the later call makes it exactly 500, and buying takes it to 0.
    Prefs().GoldCoins(499);
    ASSERT_TRUE(Tap("Garage/Next"));
    ASSERT_TRUE(Tap("Garage/Prev")); // the try button follows the balance shown with the vehicle
    EXPECT_TRUE(Shown("Garage/TryCar")) << "too few coins: the video is offered";
    // The press is accepted but changes neither the balance nor the ownership. It still counts as
    // one of the two logged events checked below.
    ASSERT_TRUE(Tap("Garage/Buy"));
    EXPECT_FALSE(Prefs().vehiclesUnlocked[1]);
    EXPECT_EQ(Prefs().goldCoins, 499);
    EXPECT_FALSE(Shown("Garage/Play"));

    Prefs().GoldCoins(500);
    ASSERT_TRUE(Tap("Garage/Buy"));
    EXPECT_TRUE(Prefs().vehiclesUnlocked[1]);
    EXPECT_EQ(Prefs().goldCoins, 0);
    EXPECT_EQ(Text("Garage/Coins/Amount"), "0");
    EXPECT_EQ(sr::AnalyticsFile::Count("VS_UnlockVehicle"), 2) << "logged whether or not it bought";
    // Owned: play, never a price, a lock or the video.
    for (const char* hidden : {"Garage/Buy", "Garage/TryCar", "Garage/CostBG", "Garage/LockPanel"}) {
        EXPECT_FALSE(Shown(hidden)) << hidden;
    }
    EXPECT_TRUE(Shown("Garage/Play"));
    EXPECT_TRUE(Shown("Garage/UnlockPanel"));
    // Leaving the vehicle and coming back draws it again from the record, so the owned look must
    // not depend on the purchase having just happened.
    ASSERT_TRUE(Tap("Garage/Next"));
    ASSERT_TRUE(Tap("Garage/Prev"));
    EXPECT_FALSE(Shown("Garage/CostBG"));
    EXPECT_FALSE(Shown("Garage/TryCar"));
}

// No coins means vehicle 2 can't be bought, which leaves the video as the offer. StartAds runs
// first so that a rewarded video is loaded by the time TryCar is tapped.
TEST_F(Garage, TheShopOnlyGarageNeverOffersPlayAndGoesBackToTheMainMenu) {
    Prefs().GoldCoins(0);
    StartAds();
    Open(true);
    EXPECT_TRUE(Manager()->directShowingShop);
    EXPECT_FALSE(Shown("Garage/Play")) << "an owned vehicle, but a shop only";
    ShowVehicle(2);
    ASSERT_TRUE(Shown("Garage/TryCar"));
    // A watched video lends the vehicle; still no play button here.
    ASSERT_TRUE(Tap("Garage/TryCar"));
    WatchVideo();
    ASSERT_TRUE(VehicleTrial::InForce(VehicleTrial::Source::Garage));
    // The trial remembers both the lent vehicle, 2, and the one selected before it, 0.
    EXPECT_EQ(VehicleSelectionListner::GarageUnlocked_curVehicleIndex, 2);
    EXPECT_EQ(VehicleSelectionListner::GaragePrevious_curVehicleIndex, 0);
    // During a trial the lent vehicle is marked unlocked just like a bought one, so this flag
    // alone doesn't tell the two apart.
    EXPECT_TRUE(Prefs().vehiclesUnlocked[2]);
    EXPECT_FALSE(Shown("Garage/Play"));
    EXPECT_FALSE(Shown("Garage/TryCar"));
    game->RunSeconds(3); // the dialogs over the garage close
    // Each Okay closes one dialog and the frame lets it go; the loop carries on until none is
    // found, and does nothing if they have already closed.
    while (game->Find("MessageTryCar")) {
        ASSERT_TRUE(game->Tap("MessageTryCar/Panel/Okay"));
        game->RunFrames(1);
    }
    ASSERT_TRUE(Tap("Garage/Back"));
    EXPECT_EQ(Panel(), "MainMenu");
}

TEST_F(Garage, AStoredVehicleOutsideTheListOpensOnVehicleZero) {
    // 5 is one past the last vehicle and -1 one before the first, so both edges are covered.
    for (int stored : {5, -1}) {
        Manager()->ShowUI(1);
        // Written while another panel is up, so the garage meets the bad value as it opens. It
        // must also put 0 back in the record, not just show vehicle 0.
        Prefs().lastSelectedVehicle = stored;
        Manager()->ShowUI(2);
        EXPECT_EQ(Screen()->curVehicleIndex(), 0) << stored;
        EXPECT_EQ(Prefs().lastSelectedVehicle, 0) << stored;
    }
}

TEST_F(Garage, PlayStoresTheVehicleAndMovesOn) {
    // Unlocked before the garage opens, because a locked vehicle has no play button to tap.
    Prefs().vehiclesUnlocked[3] = true;
    Open(false);
    ShowVehicle(3);
    ASSERT_TRUE(Tap("Garage/Play"));
    // The panel change is given a fifth of a second before it is checked.
    game->RunSeconds(0.2);
    EXPECT_EQ(Prefs().lastSelectedVehicle, 3);
    EXPECT_EQ(Panel(), "Environment");
}

TEST_F(Levels, TileStatesStarsAndTheOneVideoOffer) {
    Prefs().lastSelectedGameMode = 1;
    // Game mode 1 keeps its levels in the fields ending in Mode2. This is a reference to the live
    // record, so open[3] further down shows what the video unlocked.
    auto& open = Prefs().levelsUnlocked_Mode2;
    std::fill(open.begin(), open.end(), false);
    // Levels 1 to 3 are open, so the first locked one, level 4, should be the only one with a
    // video offer.
    open[0] = open[1] = open[2] = true;
    Prefs().levelsStars_Mode2[1] = 2;
    Prefs().levelsStars_Mode2[6] = 3; // a locked level's stars do not show
    StartAds();
    Open();
    const int tiles = int(Screen()->content->transform().childCount());
    EXPECT_EQ(tiles, Prefs().Get_LengthOfLevelsOfCurrentGameMode());
    // Collects level numbers, not tile indexes, from all the tiles, so a second offer anywhere on
    // the strip would make the comparison fail.
    auto offers = [&] {
        std::vector<int> out;
        for (int i = 0; i < tiles; ++i) {
            if (Shown(Tile(i) + "/WatchVideo")) out.push_back(i + 1);
        }
        return out;
    };
    EXPECT_EQ(offers(), std::vector<int>{4});
    EXPECT_EQ(Text(Tile(0) + "/Number"), "1");
    EXPECT_EQ(Text(Tile(0) + "/Status"), "LEVEL");
    EXPECT_EQ(Text(Tile(3) + "/Status"), "LOCKED");
    // Stars count from 0 as well: two stars light Star0 and Star1 and leave Star2 dark.
    EXPECT_TRUE(Shown(Tile(1) + "/Stars/Star1"));
    EXPECT_FALSE(Shown(Tile(1) + "/Stars/Star2"));
    EXPECT_FALSE(Shown(Tile(6) + "/Stars"));

    // A watched video opens tile 4; tile 5 offers it next.
    ASSERT_TRUE(Tap(Tile(3) + "/WatchVideo"));
    WatchVideo();
    EXPECT_TRUE(open[3]);
    EXPECT_EQ(offers(), std::vector<int>{5});
    EXPECT_TRUE(game->LogContains("QX >> UNLOCK_NEXT_LEVEL has been rewarded"));
}

TEST_F(Levels, TheStripOpensAtTheSelectedLevel) {
    Prefs().lastSelectedGameMode = 1;
    for (int s : {0, 5}) {
        Prefs().lastSelectedLevel_Mode2 = s;
        // Going back to the main menu first makes the next Open a new opening, which places the
        // strip again for the level just stored.
        Manager()->ShowUI(0);
        Open();
        game->RunFrames(1);
        const sr::Vec3 at = Screen()->content->transform().localPosition;
        // Level index 0 leaves the strip unmoved. Index 5 shifts it left by 1865, which is 373 for
        // each of the five tiles passed.
        EXPECT_FLOAT_EQ(at.x, s == 0 ? 0.f : -1865.f) << s;
        EXPECT_FLOAT_EQ(at.y, 0.f) << s;
        EXPECT_TRUE(Shown(Tile(s) + "/Outline")) << s;
        EXPECT_TRUE(Shown(Tile(s))) << "on screen where tile 0 sits otherwise";
    }
}

TEST_F(Levels, TappingAnOpenTileSelectsItAndLoadsTheLevelALockedOneDoesNothing) {
    Prefs().lastSelectedGameMode = 1;
    Prefs().lastSelectedLevel_Mode2 = 0;
    Open();
    // The locked tile has to be tapped first, since tapping the open one leaves the menu scene.
    ASSERT_TRUE(Tap(Tile(1)));
    EXPECT_EQ(menutest::SceneIndex(), 1) << "level 2 is locked on a fresh record";
    ASSERT_TRUE(Tap(Tile(0)));
    game->RunFrames(2);
    // The event carries the index from 0, so level 1 logs UserPressedLevelNo_0.
    EXPECT_EQ(sr::AnalyticsFile::Count("UserPressedLevelNo_0"), 1);
    EXPECT_EQ(menutest::SceneIndex(), 2);
}

TEST_F(Menu, AnEnvironmentTapFramesItMovesOnAndPicksTheLevelsSky) {
    Manager()->ShowUI(3);
    ASSERT_TRUE(Tap("Environment/Env2"));
    EXPECT_EQ(EnvironmentSelectionListner::envir_no, 2);
    EXPECT_EQ(Panel(), "Country") << "no further tap needed";
    // The tap has already moved on to Country, so the environment panel is opened again to see
    // which of its five frames is lit.
    Manager()->ShowUI(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown("Environment/Frame" + std::to_string(i)), i == 2) << i;
    // A choice outside the five is ignored, and the panel still moves on.
    auto* env = game->Find("MenuCanvas/Environment")->GetComponent<EnvironmentSelectionListner>();
    // No button sends 7, so the handler is called directly.
    env->OnPress_Select(7);
    EXPECT_EQ(EnvironmentSelectionListner::envir_no, 2);
    EXPECT_EQ(Panel(), "Country");
    // A known value other than the default shows that the -1 below leaves the choice alone rather
    // than resetting it.
    CountrySelectionListner::count_no = 4;
    game->Find("MenuCanvas/Country")->GetComponent<CountrySelectionListner>()->OnPress_Select(-1);
    EXPECT_EQ(CountrySelectionListner::count_no, 4);

    // The drive that follows has that sky.
    Manager()->ShowUI(int(Manager()->uiList.size()) - 1);
    Manager()->ShowNextUI();
    game->RunFrames(5);
    ASSERT_EQ(menutest::SceneIndex(), 2);
    auto* settings = sr::RenderSettings::Current();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->skybox, nullptr);
    EXPECT_EQ(settings->skybox->path, "Materials/Sky_2");
}

TEST_F(Menu, ACountryTapStaysAndAFlagStartedAfterwardsShowsIt) {
    Manager()->ShowUI(4);
    ASSERT_TRUE(Tap("Country/Flag19"));
    EXPECT_EQ(CountrySelectionListner::count_no, 19);
    EXPECT_EQ(Panel(), "Country");
    EXPECT_TRUE(Shown("Country/Frame19"));
    EXPECT_FALSE(Shown("Country/Frame0"));
    // Created after the tap, because the flag takes its picture from the country chosen when it
    // starts; the next frame lets it start.
    sr::GameObject* flag = sr::Instantiate("Prefabs/Menu/Flag");
    game->RunFrames(1);
    auto* cloth = flag->FindChild("Cloth")->GetComponent<sr::MeshRenderer>();
    ASSERT_NE(cloth->material, nullptr);
    ASSERT_NE(cloth->material->texture, nullptr);
    EXPECT_EQ(cloth->material->texture->path, "Sprites/Flags/Flag_19");
    EXPECT_NE(cloth->material->texture->PixelAt(10, 10), 0u) << "painted from its data";
}

TEST_F(Garage, AFingerDraggedAcrossTheStageTurnsTheOrbitCamera) {
    Open(false);
    auto* orbit = game->Find("Main Camera")->GetComponent<VehicleSelCameraHandler>();
    ASSERT_NE(orbit, nullptr);
    // The camera must be at rest first, or its own movement on opening could be mistaken for the
    // drag.
    game->RunSeconds(1); // settled
    const float yawBefore = orbit->x;
    const sr::Vec2 from(float(sr::Screen::width()) * 0.5f, float(sr::Screen::height()) * 0.45f);
    // Confirms that the starting point lies on the drag surface and not on a button, which would
    // take the press instead.
    sr::GameObject* hit = sr::UiElementAt(from);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "DragSurface");
    game->game().QueueAction([from] { sr::Input::PointerDown(3, from); });
    game->RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
        // Each position is measured from the starting point, not from the last move: 20 pixels at
        // first, 200 after ten frames. Down, move and up all use pointer 3, so they form one drag.
        game->game().QueueAction([from, i] { sr::Input::PointerMove(3, from + sr::Vec2(20.f * float(i), 0.f)); });
        game->RunFrames(1);
    }
    game->game().QueueAction([from] { sr::Input::PointerUp(3, from + sr::Vec2(200.f, 0.f)); });
    game->RunFrames(1);
    EXPECT_GT(orbit->x - yawBefore, 20.f) << "200 pixels to the right turn the view";
    EXPECT_EQ(Panel(), "Garage") << "a drag presses nothing";
    // The drag changes the orbit angle at once, while the camera itself catches up over later
    // frames. Its direction is therefore read now and again a second later.
    const sr::Vec3 look = game->Find("Main Camera")->transform().forward();
    game->RunSeconds(1);
    EXPECT_GT(glm::length(game->Find("Main Camera")->transform().forward() - look), 0.01f) << "the camera follows";
}
