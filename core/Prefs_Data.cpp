/*
 * Holds the rules that go beyond plain field access: coin sums that saturate, unlock and star
 * lookups by mode, and level choices that turn random past a limit. UnlockedOfMode and StarsOfMode
 * map a mode index to its array, and the methods built on them settle what an unknown mode
 * answers. Everything changes the record in memory, and nothing here saves it. A coin change also
 * reaches the shown screens through GameManager.
 */
#include "core/Prefs_Data.hpp"

#include <algorithm>
#include <climits>

#include "core/Constants.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Random.hpp"

Prefs_Data::Prefs_Data() {
    // One clock reading serves both dates, so they count from the same instant: 172,800 s (2 days)
    // and 900 s (15 minutes) ahead.
    const sr::LocalDateTime now = sr::Application::Now();
    classicMode_unlockDateTime = sr::LocalDateTime::FromEpochSeconds(now.ToEpochSeconds() + 2 * 86400);
    freeMode_unlockDateTime = sr::LocalDateTime::FromEpochSeconds(now.ToEpochSeconds() + 15 * 60);
}

// The balance is stored before the notice goes out, so a redraw that reads it finds the new value.
// Without a GameManager it is still stored.
void Prefs_Data::GoldCoins(int32_t value) {
    goldCoins = value;
    if (GameManager* gm = Toolbox::GameManager()) gm->UpdateCoinsTxtHandling();
}

void Prefs_Data::AddGoldCoins(int64_t amount) {
    // Any amount past 2^40 saturates the balance either way; bounding it first
    // keeps the sum itself from overflowing.
    constexpr int64_t kFar = int64_t(1) << 40;
    const int64_t sum = int64_t(goldCoins) + std::clamp<int64_t>(amount, -kFar, kFar);
    // A balance of 2,147,483,600 plus 100 stops at 2,147,483,647. There is no floor at zero: 50
    // with an amount of -80 becomes -30, so a caller that spends coins must check the balance
    // first.
    GoldCoins(int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

std::vector<bool>* Prefs_Data::UnlockedOfMode(int mode) {
    switch (mode) {
    case 0: return &levelsUnlocked_Mode1;
    case 1: return &levelsUnlocked_Mode2;
    case 2: return &levelsUnlocked_Mode3;
    default: return nullptr;
    }
}

const std::vector<bool>* Prefs_Data::UnlockedOfMode(int mode) const {
    // Casting const away only lets both overloads share one switch; the other overload changes
    // nothing, and the result goes out as const again.
    return const_cast<Prefs_Data*>(this)->UnlockedOfMode(mode);
}

std::vector<int32_t>* Prefs_Data::StarsOfMode(int mode) {
    switch (mode) {
    case 0: return &levelsStars_Mode1;
    case 1: return &levelsStars_Mode2;
    case 2: return &levelsStars_Mode3;
    default: return nullptr;
    }
}

namespace {
// Gives the index just before the first locked entry, so later unlocked ones do not count: {true,
// true, false, true} gives 1. An empty list or a locked first entry gives -1.
int LastUnlocked(const std::vector<bool>& unlocked) {
    for (size_t i = 0; i < unlocked.size(); ++i) {
        if (!unlocked[i]) return int(i) - 1;
    }
    return int(unlocked.size()) - 1;
}
} // namespace

int Prefs_Data::Get_LastUnlockedLevelOfGameMode(int _mode) const {
    const std::vector<bool>* a = UnlockedOfMode(_mode);
    // An unknown mode answers 1, which callers cannot tell from a real level index.
    return a ? LastUnlocked(*a) : 1;
}

int Prefs_Data::Get_LastUnlockedLevelofCurrentGameMode() const {
    // Any mode index other than 0 and 1 reads the third mode's array.
    const int mode = lastSelectedGameMode == 0 || lastSelectedGameMode == 1 ? lastSelectedGameMode : 2;
    // The mapping above keeps mode within 0 to 2, so the pointer is never null here.
    return LastUnlocked(*UnlockedOfMode(mode));
}

int Prefs_Data::Get_LastSelectedLevelOfCurrentGameMode() const {
    switch (lastSelectedGameMode) {
    case 0: return lastSelectedLevel_Mode1;
    case 1: return lastSelectedLevel_Mode2;
    case 2: return lastSelectedLevel_Mode3;
    default: return 0;
    }
}

void Prefs_Data::Set_LastSelectedLevelOfCurrentGameMode(int _level) {
    int32_t* slot = nullptr;
    const char* event = nullptr;
    switch (lastSelectedGameMode) {
    case 0: slot = &lastSelectedLevel_Mode1; event = "GT_Level20Plus"; break;
    case 1: slot = &lastSelectedLevel_Mode2; event = "MR_Level20Plus"; break;
    case 2: slot = &lastSelectedLevel_Mode3; event = "SCIFI_Level20Plus"; break;
    default: return;
    }
    *slot = _level;
    // Level 49 is kept as given; from 50 on, a random level replaces it and the mode's event is
    // logged.
    if (_level >= 50) {
        *slot = sr::Random::Range(1, 18);
        Analytics::LogEvent(event);
    }
}

void Prefs_Data::Change_LastSelectedLevelOfCurrentGameMode(int _val) {
    int32_t* slot = nullptr;
    int wrap = 20;
    int randomMax = 17;
    switch (lastSelectedGameMode) {
    case 0: slot = &lastSelectedLevel_Mode1; break;
    case 1: slot = &lastSelectedLevel_Mode2; break;
    case 2: slot = &lastSelectedLevel_Mode3; wrap = 11; randomMax = 8; break;
    default: return;
    }
    *slot += _val;
    // In mode 0, level 19 plus 1 reaches the wrap of 20 and a random level is drawn instead; in
    // mode 2, 10 plus 1 already reaches its wrap of 11.
    if (*slot >= wrap) *slot = sr::Random::Range(1, randomMax + 1);
}

int Prefs_Data::Get_LengthOfLevelsOfCurrentGameMode() const {
    const std::vector<bool>* a = UnlockedOfMode(lastSelectedGameMode);
    return a ? int(a->size()) : 0;
}

void Prefs_Data::Unlock_NextLevelOfCurrentGameMode() {
    std::vector<bool>* a = UnlockedOfMode(lastSelectedGameMode);
    if (!a) return;
    // With nothing unlocked the last index is -1, so next is 0 and the first level opens.
    const size_t next = size_t(Get_LastUnlockedLevelOfGameMode(lastSelectedGameMode) + 1);
    // All unlocked already: there is no next entry to set.
    if (next < a->size()) (*a)[next] = true;
}

// An unknown mode or a level outside the array counts as locked.
bool Prefs_Data::Get_LevelUnlockStatusOfCurrentGameMode(int _level) const {
    const std::vector<bool>* a = UnlockedOfMode(lastSelectedGameMode);
    if (!a || _level < 0 || size_t(_level) >= a->size()) return false;
    return (*a)[size_t(_level)];
}

int Prefs_Data::Get_LevelStarsOfCurrentGameMode(int _level) const {
    const std::vector<int32_t>* a = const_cast<Prefs_Data*>(this)->StarsOfMode(lastSelectedGameMode);
    if (!a || _level < 0 || size_t(_level) >= a->size()) return 0;
    return (*a)[size_t(_level)];
}

// _val counts locked vehicles from 1: for {true, false, true, false}, 1 gives index 1 and 2 gives
// index 3. A _val below 1, or above the number still locked, gives -1.
int Prefs_Data::GetLockedItemIndex(int _val) const {
    for (size_t i = 0; i < vehiclesUnlocked.size(); ++i) {
        if (vehiclesUnlocked[i]) continue;
        if (_val == 1) return int(i);
        --_val;
    }
    return -1;
}

// An empty list also answers true.
bool Prefs_Data::AreAllCarsUnlocked() const {
    for (bool owned : vehiclesUnlocked) {
        if (!owned) return false;
    }
    return true;
}
