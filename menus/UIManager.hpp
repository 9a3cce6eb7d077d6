// UIManager: the menu scene's panel sequencer, on the menu canvas. It shows one
// panel of `uiList` at a time and steps forward and back through it; stepping
// past the last panel loads the gameplay scene and removes the menu canvas.
// The order the menu screens count on: 0 main menu, 1 mode selection, the
// garage at `shopIndex` (2), the environment panel at 3 (skipped while
// Constantss::ModeNo is 2), then the country panel, and level selection last.
// Each panel's own screen component registers with the flow manager when its
// panel is shown and leaves the list when it is hidden.
// Not for pop-up screens: GameManager creates those over the panels.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"

class UIManager : public sr::Component {
    SR_CLASS(UIManager, sr::Component)
public:
    std::vector<sr::Handle<sr::GameObject>> uiList;
    int curUiIndex = 0;
    sr::Handle<sr::GameObject> curUIObj;
    int shopIndex = 2;
    bool directShowingShop = false;
    sr::Handle<sr::GameObject> FakeLoading;

    bool DirectShowingShop() const { return directShowingShop; }
    void DirectShowingShop(bool value) { directShowingShop = value; }

    void Awake() override;

    // Shows panel `_index` and hides the one shown before. An index outside
    // the list logs one line and changes nothing.
    void ShowUI(int _index);
    void ShowNextUI();
    void ShowPrevUI();
    void DirectShowShop();
    void DirectShowShopAfterLevelComplete();
    void DirectShowMain();
    void Onclick(const std::string& soundPath); // a clip by resource path
    void fakeloadingOn();
    void fakeloadingOff();

    // The menu canvas's sequencer, when the menu scene is loaded.
    static UIManager* Current();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<UIManager>& c);
};
