/*
 * Asks before quitting, decides when the Back key may bring up that question, and opens a promoted
 * game from the banner strip. HandleBackKey is static and runs without a dialog: it walks the game
 * manager's list of active UI objects to find out whether the main menu is on top. The dialog
 * itself ties the medium banner to its own enable and disable.
 */
#include "results/QuitListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Scene.hpp"
#include "services/AdIconHandler.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(QuitListner)
SR_DEFINE_CLASS(TopBannerListerner)

void QuitListner::Describe(sr::ClassBuilder<QuitListner>& c) {
    c.Op("OnPress_Yes", &QuitListner::OnPress_Yes);
    c.Op("OnPress_No", &QuitListner::OnPress_No);
    c.Op("OnPress_CP1", &QuitListner::OnPress_CP1);
}

void QuitListner::OnEnable() {
    ScreenBase::OnEnable();
    AdsManagerWrapper::Instance().ShowMediumBanner();
}

void QuitListner::OnDisable() {
    ScreenBase::OnDisable();
    AdsManagerWrapper::Instance().HideMediumBanner();
}

void QuitListner::OnPress_Yes() {
    PlayClick();
    Analytics::LogEvent("QuitPress_Yes");
    // The progress record is saved first and the preference store after it, both before Quit, as
    // nothing after that call can be relied on to run.
    if (DB* db = Toolbox::DB()) db->SavePrefs();
    sr::PlayerPrefs::Save();
    sr::Application::Quit();
}

void QuitListner::OnPress_No() {
    PlayClick();
    Analytics::LogEvent("QuitPress_No");
    AdsManagerWrapper::Instance().HideMediumBanner();
    CloseScreen();
}

void QuitListner::OnPress_CP1() {
    PlayClick();
    sr::Application::OpenURL(GameConfig::Get().developerPageLink);
}

namespace {

// Climbs to the topmost ancestor; an object without a parent is its own root. `o` must not be
// null.
sr::GameObject* RootOf(sr::GameObject* o) {
    while (o->parent()) o = o->parent();
    return o;
}

// Compares the exact class name, so a derived class doesn't match, and passes over components
// already being destroyed.
bool HasClass(const sr::GameObject& o, const char* className) {
    for (const auto& c : o.components()) {
        if (c->GetClass().name == className && !c->IsDestroying()) return true;
    }
    return false;
}

} // namespace

// The order of activeUiObjects decides the outcome. With the menu followed by a panel under the
// same root, menuRoot stays set and the dialog opens; with the menu followed by a popup under
// another root, menuRoot is cleared and the key does nothing here. An object listed before the
// menu has no effect, unless it is a live quit dialog.
void QuitListner::HandleBackKey() {
    if (!sr::Input::GetKeyDown(sr::KeyCode::Escape)) return;
    if (sr::SceneManager::GetActiveScene().buildIndex != Constants::sceneIndex_Menu) return;
    GameManager* gm = Toolbox::GameManager();
    if (!gm) return;
    // The main menu panel shown, and nothing registered after it but parts of
    // the same menu canvas: popups are roots of their own.
    sr::GameObject* menuRoot = nullptr;
    // A popup closing this frame (Escape pressed its Close) still counts: it took the key.
    for (const auto& h : gm->activeUiObjects) {
        sr::GameObject* o = h.Get();
        if (!o || !o->activeInHierarchy()) continue;
        // A quit dialog that is itself closing isn't matched here, but while still active under
        // its own root it clears menuRoot below, so the same key press doesn't open a new one.
        if (HasClass(*o, "QuitListner")) return;
        if (HasClass(*o, "MainMenuListner")) {
            menuRoot = RootOf(o);
        } else if (menuRoot && RootOf(o) != menuRoot) {
            menuRoot = nullptr; // a popup over the main menu takes the key
        }
    }
    if (menuRoot) gm->InstantiateUI_Quit();
}

void TopBannerListerner::Describe(sr::ClassBuilder<TopBannerListerner>& c) { c.Op("CP", &TopBannerListerner::CP); }

void TopBannerListerner::CP() {
    const AdIconHandler* list = Toolbox::AdIconHandler();
    // Takes the first link that the handler accepted; without a handler, or with an empty list,
    // the general link from the settings is opened.
    if (list && !list->GameLinks.empty()) sr::Application::OpenURL(list->GameLinks.front());
    else sr::Application::OpenURL(GameConfig::Get().moreGamesLink);
}
