// ResultFlow: what the result screens, the in-level screens and the slider
// share: the progress record, the level's event tag, the next-level unlock
// rule, scene loads for this level, store links and the rewarded-video pattern
// (click, event, the waiting notice, then the video). Free functions; they hold
// nothing.
#pragma once

#include <functional>
#include <string>

#include "core/Constants.hpp"
#include "platform/engine/Handle.hpp"

class Prefs_Data;
class GameManager;

namespace ResultFlow {

Prefs_Data& Prefs();
GameManager& Flow();

// The mode's name and the current level number, as the level events carry them
// ("ZA_VEVIZE_21" "3").
std::string ModeName();
std::string LevelNumber();

// Unlocks the next level of the current mode unless this was a replay of an
// earlier level or the mode's last level.
void UnlockNextLevel();

// The gameplay scene of the current mode again (the current level as set).
void LoadGameScene(float delay);

void OpenOwnStorePage();
void OpenPromotion();

// The waiting notice, then a rewarded video; `reward` runs only when the
// video paid. It must check its own screen (a handle) before touching it.
void AskRewarded(const std::string& waitingText, const std::string& waitingHeading, std::function<void()> reward);

// The same for a screen's own reward: `onScreen(screen)` while the screen is
// still there, else `late()` (what the reward gives the player's record).
template <class Screen, class OnScreen, class Late>
void AskRewardedFor(Screen* screen, const std::string& waitingText, OnScreen onScreen, Late late) {
    sr::Handle<Screen> self(screen);
    AskRewarded(waitingText, Constants::WaitingHead, [self, onScreen, late] {
        if (Screen* s = self.Get(); s && !s->IsDestroying()) onScreen(*s);
        else late();
    });
}

// Coins into the balance (every coin display redraws).
void PayCoins(int amount);
// "You have received COINS." and the waiting notice a paid reward ends with.
void CoinsReceivedMessage();
void RewardGivenNotice();

// Sounds by the sound manager's field.
void PlayClick();
void PlayOption();

} // namespace ResultFlow
