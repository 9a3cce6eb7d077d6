/*
 * Steps through the menu panels by index, with nearly all moves ending in ShowUI, which swaps the
 * visible panel and records it in curUiIndex and curUIObj. Awake has to run first, as it hides the
 * panels and opens panel 0. The directShowingShop flag is shared with the garage panel, which
 * reads it to choose its buttons and its way back.
 */
#include "menus/UIManager.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"

SR_DEFINE_CLASS(UIManager)

namespace {
// The panel the sequence skips while the sci-fi mode is chosen.
constexpr int kEnvironmentPanel = 3;
} // namespace

void UIManager::Describe(sr::ClassBuilder<UIManager>& c) {
    c.Op("ShowUI", &UIManager::ShowUI);
    c.Op("ShowNextUI", &UIManager::ShowNextUI);
    c.Op("ShowPrevUI", &UIManager::ShowPrevUI);
    c.Op("DirectShowShop", &UIManager::DirectShowShop);
    c.Op("DirectShowShopAfterLevelComplete", &UIManager::DirectShowShopAfterLevelComplete);
    c.Op("DirectShowMain", &UIManager::DirectShowMain);
    c.Op("Onclick", &UIManager::Onclick);
    c.Op("fakeloadingOn", &UIManager::fakeloadingOn);
    c.Op("fakeloadingOff", &UIManager::fakeloadingOff);
}

void UIManager::Reflect(sr::Reflector& r) {
    r("uiList", uiList);
    r("shopIndex", shopIndex);
    r("FakeLoading", FakeLoading);
}

UIManager* UIManager::Current() {
    sr::Engine* e = sr::Engine::Current();
    if (!e) return nullptr;
    for (const auto& root : e->ActiveScene().roots()) {
        // A manager that is being destroyed is passed over, as after ShowNextUI has left the menu.
        if (UIManager* m = root->GetComponentInChildren<UIManager>(true); m && !m->IsDestroying()) return m;
    }
    return nullptr;
}

void UIManager::Awake() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlayMusic_Menu();
    // Every panel starts hidden; ShowUI brings up one at a time.
    for (auto& panel : uiList) {
        // ShowUI hides just the panel held in curUIObj, so one left active here would stay visible
        // beside the first.
        if (sr::GameObject* p = panel.Get()) p->SetActive(false);
    }
    curUiIndex = 0;
    ShowUI(0);
}

void UIManager::ShowUI(int _index) {
    // An empty handle counts as a missing panel, so `next` below is not null.
    if (_index < 0 || _index >= int(uiList.size()) || !uiList[size_t(_index)]) {
        sr::Log::Warning("UIManager: no panel " + std::to_string(_index));
        return;
    }
    sr::GameObject* next = uiList[size_t(_index)].Get();
    sr::GameObject* before = curUIObj.Get();
    next->SetActive(true);
    // Showing the current panel again must not hide it, hence the comparison.
    if (before && before != next) before->SetActive(false);
    curUiIndex = _index;
    curUIObj.Reset(next);
}

void UIManager::ShowNextUI() {
    curUiIndex += 1;
    // In mode 2, stepping on from panel 2 gives 3, which becomes 4.
    if (Constantss::ModeNo == 2 && curUiIndex == kEnvironmentPanel) curUiIndex = kEnvironmentPanel + 1;
    if (curUiIndex < int(uiList.size())) {
        ShowUI(curUiIndex);
        return;
    }
    // Past the last panel: with six panels, index 5 becomes 6 and the game scene loads. Without a
    // DB the scene index is 2.
    const int scene = Toolbox::DB() ? Toolbox::DB()->Prefs().Get_LastSelectedGameModeSceneIndex() : 2;
    if (GameManager* gm = Toolbox::GameManager()) gm->Load_GameScene(true, scene, 5.f);
    sr::Destroy(&gameObject());
}

void UIManager::ShowPrevUI() {
    curUiIndex -= 1;
    // The same skip backwards: from panel 4 the index becomes 3, so the garage at shopIndex is
    // shown instead.
    if (Constantss::ModeNo == 2 && curUiIndex == kEnvironmentPanel) {
        curUiIndex = shopIndex;
        ShowUI(shopIndex);
    } else if (curUiIndex < 0) {
        // Already at the first panel: the index returns to 0 and the panel stays as it is.
        curUiIndex = 0;
    } else {
        ShowUI(curUiIndex);
    }
}

void UIManager::DirectShowShop() {
    // Set before ShowUI, because the garage reads the flag while it is being enabled.
    directShowingShop = true;
    ShowUI(shopIndex);
}

void UIManager::DirectShowShopAfterLevelComplete() {
    // With the flag cleared, the garage can offer its play button.
    directShowingShop = false;
    ShowUI(shopIndex);
}

void UIManager::DirectShowMain() {
    directShowingShop = false;
    ShowUI(0);
}

void UIManager::Onclick(const std::string& soundPath) {
    SoundsManager* s = Toolbox::Soundmanager();
    if (!s) return;
    if (auto clip = sr::Resources::Load<sr::AudioClip>(soundPath)) s->PlaySound(clip);
}

void UIManager::fakeloadingOn() {
    if (sr::GameObject* f = FakeLoading.Get()) f->SetActive(true);
}

void UIManager::fakeloadingOff() {
    if (sr::GameObject* f = FakeLoading.Get()) f->SetActive(false);
}
