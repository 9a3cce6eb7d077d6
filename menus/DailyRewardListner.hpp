// DailyRewardListner: the daily reward popup ("UI/DailyReward", opened by
// GameManager::Instantiate_DailyReward from the menu screens' daily reward
// buttons). A cycle of day indices 0..7 pays the coins of Constants::dailyReward
// once a day; two days chosen in the prefab (dynamicRewardDay1/2) give the first
// vehicle still locked in the garage instead. Claim collects the day that is
// due; while the next day is not due yet a rewarded video collects it early.
// Every collection restarts the 24-hour wait (Prefs_Data::nextDailyRewardTime)
// measured on the application clock.
//
// The cycle (day, the vehicle of the first vehicle day, the end of the wait)
// is kept across runs under keys of its own beside the progress record's,
// written whenever it changes and read back at start-up (LoadCycle, from the
// flow manager's start).
//
// A collection works on the progress record first (CollectOnRecord) and then
// redraws the popup, so a video reward that lands after the popup closed still
// pays, as the player watched it.
//
// Faults mended here:
//   - a vehicle day with no vehicle left to give (the garage changed since the
//     popup last looked) pays that day's coins, and its tile says so;
//   - a wait that cannot be read back or ends more than 24 hours from now (the
//     clock was turned back) makes the reward due now (ClampNextRewardTime).
#pragma once

#include <memory>
#include <vector>

#include "core/ScreenBase.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

class DailyRewardBtnListner;
class Prefs_Data;

class DailyRewardListner : public ScreenBase {
    SR_CLASS(DailyRewardListner, ScreenBase)
public:
    static constexpr int kTileWidth = 347;
    static constexpr int kTileSpacing = 20;

    sr::Handle<sr::Text> coinsTxt;
    sr::Handle<sr::GameObject> nextDayRewardVideoBtn;
    sr::Handle<sr::GameObject> buttonsParent;
    sr::Handle<sr::Image> dynamicRewardImg1;
    sr::Handle<sr::GameObject> dynamicRewardObj1;
    sr::Handle<sr::GameObject> inPlaceOfDynamicRewardObj1;
    sr::Handle<sr::Image> dynamicRewardImg2;
    sr::Handle<sr::GameObject> dynamicRewardObj2;
    sr::Handle<sr::GameObject> inPlaceOfDynamicRewardObj2;
    sr::Handle<sr::GameObject> claimBtn;
    sr::Handle<sr::GameObject> closeBtn;
    bool hasDynamicReward = false;
    std::vector<std::shared_ptr<sr::Texture>> dynamicRewardImages;

    int DynamicRewardDay1() const { return dynamicRewardDay1; }
    int DynamicRewardDay2() const { return dynamicRewardDay2; }

    // Buttons.
    void OnPress_Claim();
    void OnPress_WatchVideo();
    void OnPress_Close();
    void OnPress_Shop();

    void UpdateTxts();
    void RewardPlayerHandling();
    void NoRewardShowHandling();
    void HandleRewardedVideoBtn();
    void HandleDynamicRewardItems();
    void UpdateButtons();
    void IncrementDailyRewardDay();
    void UpdateNextDayRewardTime();
    void RewardPlayer(int _day);
    bool isDynamicRewardDay(int _day) const { return _day == dynamicRewardDay1 || _day == dynamicRewardDay2; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // What one collection needs to know of the popup; copied when a video is
    // asked for, so the reward can still be paid after the popup is gone.
    struct Cycle {
        int day1 = -1;
        int day2 = -1;
        bool hasDynamicReward = false;
    };
    // The record's part of a collection: the wait restarts, the due day pays
    // (coins, or a vehicle on a vehicle day), the cycle moves on. Returns the
    // vehicle given, or -1.
    static int CollectOnRecord(Prefs_Data& p, const Cycle& cycle);
    // Whether the reward can be collected now (the stored time has passed, or
    // it is not to be trusted).
    static bool IsDue(const sr::LocalDateTime& next, const sr::LocalDateTime& now);
    // A wait ending more than 24 hours from now becomes due now.
    static void ClampNextRewardTime(Prefs_Data& p);

    static constexpr const char* kKeyDailyRewardDay = "DailyRewardDay";
    static constexpr const char* kKeyDailyRewardVehicle = "DynamicDailyRewardItemNumber1";
    static constexpr const char* kKeyNextDailyRewardTime = "NextDailyRewardTime";
    // Reads the stored cycle into the record (a wait that cannot be read, or
    // ends more than a day ahead, makes the reward due); SaveCycle writes it.
    static void LoadCycle(Prefs_Data& p);
    static void SaveCycle(const Prefs_Data& p);

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<DailyRewardListner>& c);

private:
    [[maybe_unused]] bool isNextDayVideoReward = false; // nothing sets it
    int tileWidth = kTileWidth;
    int tileSpacing = kTileSpacing;
    int dynamicRewardDay1 = 3;
    int dynamicRewardDay2 = 7;
    std::vector<DailyRewardBtnListner*> rewardButtons; // visiting order of the last UpdateButtons; valid until it runs again

    Cycle CurrentCycle() const;
    // The picture of a vehicle, or null when the list has none for it.
    std::shared_ptr<sr::Texture> Picture(int vehicle) const;
};
