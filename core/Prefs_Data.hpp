// Prefs_Data: the one in-memory record of what the player owns, has unlocked and
// has chosen. Owned by DB (on the persistent start-up object); everything else
// reaches it as Toolbox::DB()->Prefs() and changes it in place. Every coin change
// goes through GoldCoins(int), which makes the shown screens redraw their coin
// texts. Only DB moves it to and from the preference store.
//
// Per-mode fields and arrays: mode index 0 uses the _Mode1 ones, 1 _Mode2, 2 _Mode3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Application.hpp"

// A read and a write of a field under the name with a capital first letter.
#define PREFS_PROPERTY(Type, Name, field)          \
    const Type& Name() const { return field; }     \
    void Name(const Type& value) { field = value; }

class Prefs_Data {
public:
    Prefs_Data(); // first-run values; the date-times take the clock now

    bool gameAudio = true;
    bool gameSound = true;
    float soundVolume = 1.f;
    float musicVolume = 0.4f;
    int32_t goldCoins = 0;
    int32_t highScore = 0;
    std::string playerName;
    bool fbLoggedIn = false;
    bool soundMute = false;
    bool firstRun = true;
    bool tutorialShowed = false;
    bool appRated = false;
    bool userConsent = false;
    int32_t lastLevelStartAnimation = 0;
    int32_t lastSelectedGameMode = 0;
    int32_t lastSelectedLevel_Mode1 = 0;
    int32_t lastSelectedLevel_Mode2 = 0;
    int32_t lastSelectedLevel_Mode3 = 0;
    std::vector<bool> levelsUnlocked_Mode1;
    std::vector<int32_t> levelsStars_Mode1;
    std::vector<bool> levelsUnlocked_Mode3;
    std::vector<int32_t> levelsStars_Mode3;
    std::vector<bool> levelsUnlocked_Mode2;
    std::vector<int32_t> levelsStars_Mode2;
    bool mode2Unlocked = false;
    bool mode3Unlocked = false;
    int32_t lastSelectedVehicle = 0;
    std::vector<bool> vehiclesUnlocked;
    int32_t dailyRewardDay = 0;
    sr::LocalDateTime nextDailyRewardTime{1, 1, 1, 0, 0, 0}; // unset: the minimum date-time
    sr::LocalDateTime classicMode_unlockDateTime;
    sr::LocalDateTime freeMode_unlockDateTime;
    int32_t dynamicDailyRewardItemNumber1 = -1;
    int32_t scheduledNotificationId = -1;
    float engineTorque = 380.f;
    float brakeTorque = 75000.f;
    float maxspeed = 240.f;
    float engineInertia = 1.5f;
    float steeringSensitivity = 12.f;
    float downForce = 30.f;
    float sidewayFriction = 2.f;
    bool autoGetVal = false;

    PREFS_PROPERTY(bool, GameAudio, gameAudio)
    PREFS_PROPERTY(bool, GameSound, gameSound)
    PREFS_PROPERTY(float, SoundVolume, soundVolume)
    PREFS_PROPERTY(float, MusicVolume, musicVolume)
    const int32_t& GoldCoins() const { return goldCoins; }
    // Stores the balance, then every shown screen redraws its coin text.
    void GoldCoins(int32_t value);
    // Adds (or with a negative amount takes) coins through the setter; the
    // balance stops at the ends of its range instead of wrapping round.
    void AddGoldCoins(int64_t amount);
    PREFS_PROPERTY(int32_t, HighScore, highScore)
    PREFS_PROPERTY(std::string, PlayerName, playerName)
    PREFS_PROPERTY(bool, FbLoggedIn, fbLoggedIn)
    PREFS_PROPERTY(bool, SoundMute, soundMute)
    PREFS_PROPERTY(bool, FirstRun, firstRun)
    PREFS_PROPERTY(bool, TutorialShowed, tutorialShowed)
    PREFS_PROPERTY(bool, AppRated, appRated)
    PREFS_PROPERTY(bool, UserConsent, userConsent)
    PREFS_PROPERTY(int32_t, LastLevelStartAnimation, lastLevelStartAnimation)
    PREFS_PROPERTY(int32_t, LastSelectedGameMode, lastSelectedGameMode)
    PREFS_PROPERTY(int32_t, LastSelectedLevel_Mode1, lastSelectedLevel_Mode1)
    PREFS_PROPERTY(int32_t, LastSelectedLevel_Mode2, lastSelectedLevel_Mode2)
    PREFS_PROPERTY(int32_t, LastSelectedLevel_Mode3, lastSelectedLevel_Mode3)
    PREFS_PROPERTY(std::vector<bool>, LevelsUnlocked_Mode1, levelsUnlocked_Mode1)
    PREFS_PROPERTY(std::vector<int32_t>, LevelsStars_Mode1, levelsStars_Mode1)
    PREFS_PROPERTY(std::vector<bool>, LevelsUnlocked_Mode2, levelsUnlocked_Mode2)
    PREFS_PROPERTY(std::vector<int32_t>, LevelsStars_Mode2, levelsStars_Mode2)
    PREFS_PROPERTY(std::vector<bool>, LevelsUnlocked_Mode3, levelsUnlocked_Mode3)
    PREFS_PROPERTY(std::vector<int32_t>, LevelsStars_Mode3, levelsStars_Mode3)
    PREFS_PROPERTY(bool, Mode2Unlocked, mode2Unlocked)
    PREFS_PROPERTY(bool, Mode3Unlocked, mode3Unlocked)
    PREFS_PROPERTY(int32_t, LastSelectedVehicle, lastSelectedVehicle)
    PREFS_PROPERTY(std::vector<bool>, VehiclesUnlocked, vehiclesUnlocked)
    PREFS_PROPERTY(int32_t, DailyRewardDay, dailyRewardDay)
    PREFS_PROPERTY(sr::LocalDateTime, NextDailyRewardTime, nextDailyRewardTime)
    PREFS_PROPERTY(sr::LocalDateTime, ClassicMode_UnlockDateTime, classicMode_unlockDateTime)
    PREFS_PROPERTY(sr::LocalDateTime, FreeMode_UnlockDateTime, freeMode_unlockDateTime)
    PREFS_PROPERTY(int32_t, DynamicDailyRewardItemNumber1, dynamicDailyRewardItemNumber1)
    PREFS_PROPERTY(int32_t, ScheduledNotificationId, scheduledNotificationId)
    PREFS_PROPERTY(float, EngineTorque, engineTorque)
    PREFS_PROPERTY(float, BrakeTorque, brakeTorque)
    PREFS_PROPERTY(float, Maxspeed, maxspeed)
    PREFS_PROPERTY(float, EngineInertia, engineInertia)
    PREFS_PROPERTY(float, SteeringSensitivity, steeringSensitivity)
    PREFS_PROPERTY(float, DownForce, downForce)
    PREFS_PROPERTY(float, SidewayFriction, sidewayFriction)
    PREFS_PROPERTY(bool, AutoGetVal, autoGetVal)

    // Derived operations; all act on lastSelectedGameMode unless they take a mode.
    int Get_LastUnlockedLevelofCurrentGameMode() const;
    int Get_LastUnlockedLevelOfGameMode(int _mode) const;
    int Get_LastSelectedLevelOfCurrentGameMode() const;
    void Set_LastSelectedLevelOfCurrentGameMode(int _level);
    void Change_LastSelectedLevelOfCurrentGameMode(int _val);
    int Get_LengthOfLevelsOfCurrentGameMode() const;
    int Get_LastSelectedGameModeSceneIndex() const { return 2; }
    void Unlock_NextLevelOfCurrentGameMode();
    bool Get_LevelUnlockStatusOfCurrentGameMode(int _level) const;
    int Get_LevelStarsOfCurrentGameMode(int _level) const;
    int GetLockedItemIndex(int _val) const;
    bool AreAllCarsUnlocked() const;

    // The current mode's arrays (null for a mode index other than 0, 1, 2).
    std::vector<bool>* UnlockedOfMode(int mode);
    const std::vector<bool>* UnlockedOfMode(int mode) const;
    std::vector<int32_t>* StarsOfMode(int mode);
};

#undef PREFS_PROPERTY
