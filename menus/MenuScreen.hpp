// MenuScreen: what every menu panel shares: it registers with the flow manager
// while shown (so coin changes reach its "UpdateTxts"), writes the coin total,
// plays the click and logs the button's event, runs the free-coins rewarded
// video, opens the shared links and pop-ups, and moves the panel sequence
// through the UIManager above it.
// Pop-ups that do not exist yet (daily reward, store, settings, quit) are
// asked of the flow manager all the same: a missing screen resource logs one
// line and nothing opens.
#pragma once

#include <string>

#include "core/ScreenBase.hpp"
#include "platform/engine/Application.hpp"
#include "platform/ui/Text.hpp"

class UIManager;

class MenuScreen : public ScreenBase {
    SR_CLASS(MenuScreen, ScreenBase)
public:
    sr::Handle<sr::Text> coinsTxt;

    // The coin total in decimal into coinsTxt.
    void UpdateTxts();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<MenuScreen>& c);

    // "{0}H {1}M {2}S" for the time left until `target` (hours include whole
    // days; every part signed, so a time past reads negative).
    static std::string CountdownText(const sr::LocalDateTime& target, const sr::LocalDateTime& now);

protected:
    UIManager* Manager() const;
    static void Click();
    static void ClickOption();
    static void Event(const std::string& name);
    // The free-coins video: event, option click, waiting dialog, then the
    // video; the reward logs `rewardLine`, pays 1000 coins and plays the coin
    // effect, also when the screen is gone by then.
    static void FreeCoinsVideo(const std::string& event, const std::string& rewardLine,
                               const std::string& waitingText = "Waiting For AD to Load");
    static void PayRewardCoins(const std::string& rewardLine);
    static void OpenRateUs();
    static void OpenMoreGames();
    static void OpenDailyReward();
    static void OpenStore();
    static void OpenSettings();
    static void OpenQuit();
};
