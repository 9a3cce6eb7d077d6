// The store, the low-coins and quit dialogs and the promotion icon, pressed as
// a finger does.
#include "menus/LowCoinVehicleBuy.hpp"
#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/ui/Image.hpp"
#include "services/AdIconHandler.hpp"
#include "services/AdIconsData.hpp"
#include "tests/menus/PopupsTestKit.hpp"

using popuptest::PopupTest;

namespace {
// Each test boots the game, creates a popup through gm(), runs two frames and then presses buttons
// by object path. Results are read back from the coin balance, the banner flags, the log and the
// list of opened URLs, so a test covers both the press and what it sets off. The fixture adds
// nothing to PopupTest; the last test uses no fixture, because it only checks how strings are
// parsed.
class Dialogs : public PopupTest {};
} // namespace

TEST_F(Dialogs, TheStoreSellsCoinsForAWatchedVideo) {
    Boot();
    prefs().GoldCoins(30);
    gm().InstantiateUI_Shop();
    game->RunFrames(2);
    EXPECT_EQ(Text("Store/Panel/Coins/Amount"), "30");
    Tap("Store/Panel/Pack1/Watch");
    EXPECT_TRUE(Shown("Waiting"));
    WatchVideo();
    // The starting balance plus the pack's reward: 30 + 1000 = 1030. The label must follow without
    // the store being opened again.
    EXPECT_EQ(prefs().GoldCoins(), 1030);
    EXPECT_EQ(Text("Store/Panel/Coins/Amount"), "1030");
    EXPECT_TRUE(game->LogContains("QX >> Store_COINS has been rewarded"));
}

TEST_F(Dialogs, TheLowCoinsPopupBuysNothingAndLeadsToTheStore) {
    Boot();
    prefs().GoldCoins(100);
    // A copy, not a reference, so the comparison at the end sets the vehicles owned before the
    // popup against those owned after it.
    const std::vector<bool> owned = prefs().vehiclesUnlocked;
    gm().Instantiate_LowCoinUnlockCar(3);
    game->RunFrames(2);
    auto* popup = Popup("LowCoinVehicleBuy")->GetComponent<LowCoinVehicleBuy>();
    EXPECT_EQ(popup->CurVehicle(), 3);
    Tap("LowCoinVehicleBuy/Panel/Unlock");
    game->RunFrames(1);
    EXPECT_FALSE(Shown("LowCoinVehicleBuy"));
    EXPECT_TRUE(Shown("Store"));
    EXPECT_EQ(prefs().GoldCoins(), 100);
    EXPECT_EQ(prefs().vehiclesUnlocked, owned);
}

TEST_F(Dialogs, QuitSavesTheRecordBeforeTheGameEnds) {
    Boot();
    gm().InstantiateUI_Quit();
    game->RunFrames(2);
    EXPECT_TRUE(Ads().isMBannerDisplayed) << "the quit dialog shows the medium banner";
    Tap("Quit/Panel/No");
    game->RunFrames(1);
    EXPECT_FALSE(Shown("Quit"));
    EXPECT_FALSE(Ads().isMBannerDisplayed);

    // Set only after the first dialog was dismissed, so no earlier save can hold 777 and finding
    // it after the kill proves a later one.
    prefs().GoldCoins(777);
    gm().InstantiateUI_Quit();
    game->RunFrames(2);
    Tap("Quit/Panel/Yes");
    EXPECT_TRUE(game->engine().quitRequested());
    // Killed right there, with no quit event: what was saved is all there is.
    game->Kill();
    ToMenu();
    EXPECT_EQ(prefs().GoldCoins(), 777);
}

TEST_F(Dialogs, PromotionIconsRotateAndOpenOnlyWebLinks) {
    Boot();
    AdIconHandler* promos = Toolbox::AdIconHandler();
    // Entry 1 is read below, so a shorter list has to end the test here.
    ASSERT_GE(promos->GameLinks.size(), 2u);
    gm().InstantiateUI_Shop();
    game->RunFrames(2);
    const std::string icon = "Store/Panel/MoreGames/Icon";
    // Looks the image up again on each call, so every check sees the sprite shown at that moment.
    auto sprite = [&] { return Popup(icon)->GetComponent<sr::Image>()->sprite; };
    EXPECT_EQ(sprite(), promos->GameIcon[0]);
    game->RunSeconds(5.1);
    EXPECT_EQ(sprite(), promos->GameIcon[1]);
    Tap(icon);
    ASSERT_FALSE(sr::Application::openedUrls().empty());
    EXPECT_EQ(sr::Application::openedUrls().back(), promos->GameLinks[1]) << "the press opens the game on screen";

    // Hidden and shown again: it goes on from the icon it showed.
    Popup(icon)->SetActive(false);
    // Time spent hidden must not move the rotation on: after these 12 seconds icon 1 is still
    // expected, and icon 0 only after another 5.1 visible seconds.
    game->RunSeconds(12.0);
    game->FindAny(icon)->SetActive(true);
    game->RunFrames(1);
    EXPECT_EQ(sprite(), promos->GameIcon[1]);
    game->RunSeconds(5.1);
    EXPECT_EQ(sprite(), promos->GameIcon[0]);

    // The quit dialog's strip promotes the first game of the list.
    gm().InstantiateUI_Quit();
    game->RunFrames(2);
    Tap("Quit/Panel/TopBanner");
    EXPECT_EQ(sr::Application::openedUrls().back(), promos->GameLinks[0]);
    Tap("Quit/Panel/No");

    // A link that is not a web address is never opened.
    const size_t opened = sr::Application::openedUrls().size();
    // The icon was last seen showing entry 0, so that is the link to replace for the next tap to
    // use it.
    promos->GameLinks[0] = "intent://details?id=com.example#Intent;end";
    Tap(icon);
    EXPECT_EQ(sr::Application::openedUrls().size(), opened);
    EXPECT_TRUE(game->LogContains("OpenURL refused"));
}

TEST_F(Dialogs, EscapeOnTheMainMenuAsksBeforeQuitting) {
    Boot();
    // Needs the menu scene's main menu panel (the menus module).
    if (!sr::ClassRegistry::Find("MainMenuListner")) GTEST_SKIP() << "no main menu in this build";
    // Handles in activeUiObjects can be empty, hence the null check. The component is matched by
    // class name, which needs no header from the menus module.
    auto mainMenuShown = [] {
        for (const auto& h : gm().activeUiObjects) {
            sr::GameObject* o = h.Get();
            if (!o) continue;
            for (const auto& c : o->components()) {
                if (c->GetClass().name == "MainMenuListner") return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(game->RunUntil(mainMenuShown, 5.0));
    // A frame runs after the press and another after the release, so the game sees the key held
    // for a frame and the next call starts from a released key.
    auto escape = [&] {
        game->game().QueueAction([] { sr::Input::SetKey(sr::KeyCode::Escape, true); });
        game->RunFrames(1);
        game->game().QueueAction([] { sr::Input::SetKey(sr::KeyCode::Escape, false); });
        game->RunFrames(1);
    };
    gm().InstantiateUI_Settings();
    game->RunFrames(2);
    escape();
    EXPECT_FALSE(Shown("Quit")) << "a popup over the main menu takes the key";
    // Escape may or may not have closed the settings popup; either way it has to be gone before
    // the second press can reach the main menu.
    if (Shown("Settings")) Tap("Settings/Panel/Close");
    game->RunFrames(2);
    escape();
    EXPECT_TRUE(Shown("Quit"));
    EXPECT_FALSE(game->engine().quitRequested()) << "only the dialog's Yes quits";
}

TEST(Promotions, IdentifiersComeFromTheIconFileName) {
    // The identifier is the file name up to its last dot, without the query:
    // com.example.game.png?size=128 gives com.example.game. Dots in the host do not count, so a
    // name with no extension gives an empty identifier.
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example.com/icons/com.example.game.png?size=128", "com.example.game"},
        {"https://cdn.example.com/icons/com.example.game.png", "com.example.game"},
        {"Sprites/Promo/two.png", "two"},
        {"https://cdn.example.com/icons/noextension", ""},
        {"", ""},
    };
    for (const auto& [link, id] : cases) EXPECT_EQ(AdIconsData(link).appIdentifier, id) << link;
    for (const char* web : {"https://a.example/x", "http://a.example/x"}) EXPECT_TRUE(AdIconHandler::IsWebLink(web));
    for (const char* other : {"market://details?id=x", "javascript:alert(1)", "file:///etc/passwd", ""})
        EXPECT_FALSE(AdIconHandler::IsWebLink(other)) << other;
}
