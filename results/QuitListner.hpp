// QuitListner: the quit dialog ("UI/Quit", GameManager::InstantiateUI_Quit),
// opened by the quit buttons of the main menu and the garage, and by Escape
// (a phone's Back) on the main menu (HandleBackKey). While it is up the
// medium banner shows. Yes writes the progress record to the store and then
// quits, so nothing is lost even where the system ends the process without
// a quit event; No closes it.
#pragma once

#include "core/ScreenBase.hpp"

class QuitListner : public ScreenBase {
    SR_CLASS(QuitListner, ScreenBase)
public:
    void OnEnable() override;
    // However it goes (No, or closed from outside), the medium banner goes with it.
    void OnDisable() override;
    void OnPress_Yes();
    void OnPress_No();
    void OnPress_CP1();

    // Run every frame by the flow manager: Escape on the menu scene opens the
    // dialog when the main menu panel is the screen on top (no popup over it)
    // and no quit dialog is up already.
    static void HandleBackKey();

    static void Describe(sr::ClassBuilder<QuitListner>& c);
};

// TopBannerListerner: the cross-promotion strip placed on a screen: CP opens
// the store page of another game of ours. No sound, no registration.
class TopBannerListerner : public sr::Component {
    SR_CLASS(TopBannerListerner, sr::Component)
public:
    void CP();
    static void Describe(sr::ClassBuilder<TopBannerListerner>& c);
};
