// The ways out of the two result screens: home and garage go to the menu
// scene (home also tells the main menu it was asked for), the shop opens its
// screen over them, and the level complete screen's replay keeps the level.
#include <gtest/gtest.h>

#include "menus/MainMenuListner.hpp"
#include "tests/results/ResultsTestKit.hpp"

using resultstest::Stage;

TEST(ResultButtons, HomeGarageAndShopFromBothResultScreens) {
    struct Case {
        void (GameManager::*open)();
        std::string root, button;
        int scene;       // the scene after the tap (2: still the level)
        bool backToMenu; // MainMenuListner's flag
        bool screenStays;
    };
    const Case cases[] = {
        {&GameManager::InstantiateUI_LevelComplete, "LevelComplete", "Buttons/Home", 1, true, false},
        {&GameManager::InstantiateUI_LevelComplete, "LevelComplete", "Buttons/Garage", 1, false, false},
        {&GameManager::InstantiateUI_LevelComplete, "LevelComplete", "Buttons/Shop", 2, false, true},
        {&GameManager::InstantiateUI_LevelComplete, "LevelComplete", "Buttons/Restart", 2, false, false},
        {&GameManager::InstantiateUI_LevelFail, "LevelFail", "Buttons/Home", 1, true, false},
        {&GameManager::InstantiateUI_LevelFail, "LevelFail", "Buttons/Garage", 1, false, false},
        {&GameManager::InstantiateUI_LevelFail, "LevelFail", "Buttons/Shop", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + "/" + c.button);
        Stage s({.level = 3}, false);
        MainMenuListner::backtoMenu = false;
        s.gc().Lives(1);
        ASSERT_NE(s.Open(c.open, c.root), nullptr);
        const int loads = s.SceneLoads();
        sr::Log::ClearCapture();
        ASSERT_TRUE(s.game().Tap(c.root + "/Panel/" + c.button));
        s.game().RunFrames(1);
        EXPECT_EQ(sr::Engine::Get().ActiveScene().buildIndex, c.scene);
        EXPECT_EQ(s.SceneLoads() > loads, c.scene != 2 || c.button == "Buttons/Restart");
        EXPECT_EQ(MainMenuListner::backtoMenu, c.backToMenu);
        EXPECT_EQ(s.prefs().lastSelectedLevel_Mode1, 3) << "the level stays chosen";
        if (c.screenStays) {
            EXPECT_NE(s.game().FindAny(c.root), nullptr);
            EXPECT_NE(s.game().FindAny("Store"), nullptr) << "the shop opens over the screen";
        }
    }
    MainMenuListner::backtoMenu = false;
}
