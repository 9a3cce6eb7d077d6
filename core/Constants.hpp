// The game's process-wide flags, fixed values and shared reporting operations.
//   Constants  flags and constants every layer reads, and the shared level and
//              shop analytics events (to the analytics SDK and the engine's sink)
//   Constantss the menus' own game-mode choice
//   Constant   the analytics-ready gate and the gated design event
//   Logging    a plain pass-through to the log
// Values fixed here are the game's rules; the addresses and identifiers that are
// settings live in resources/Config/game.json (GameConfig.hpp).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdk.hpp"

class Constants {
public:
    // True: the next gameplay scene opens on its vehicle panel instead of the level.
    static inline bool isCarPanelActive = true;
    static constexpr std::array<int, 7> dailyReward{50, 120, 200, 260, 400, 550, 750};

    static constexpr const char* folderPath_UI = "UI/";
    static constexpr const char* folderPath_Scriptables = "ScriptableObj/";
    static constexpr const char* folderPath_Scriptables_Levels_Mode1 = "Levels_Mode1/";
    static constexpr const char* folderPath_Scriptables_Levels_Mode2 = "Levels_Mode2/";
    static constexpr const char* folderPath_Scriptables_Levels_Mode3 = "Levels_Mode3/";
    static constexpr const char* gameModeName_Mode1 = "ZA_VEVIZE_21";
    static constexpr const char* gameModeName_Mode2 = "RODA_ZIDOZ_21";
    static constexpr const char* gameModeName_Mode3 = "SCIFI_MODE_21";
    static constexpr int gameModeIndex_Mode1 = 0;
    static constexpr int gameModeIndex_Mode2 = 1;
    static constexpr int gameModeIndex_Mode3 = 2;
    static constexpr int sceneIndex_Menu = 1;
    static constexpr int sceneIndex_GameMode1 = 2;
    static constexpr int sceneIndex_GameMode2 = 2;
    static constexpr int sceneIndex_GameMode3 = 2;
    static constexpr int reviveCoinsCost = 100;
    static constexpr int outOfTime_CoinsTimeCost = 100;
    static constexpr int outOfTime_CoinsTimeReward = 30;
    static constexpr int rewardedVideo_TimeReward = 60;
    static constexpr int rewardedVideo_StoreCoinReward = 1000;
    static constexpr int mode2UnlockAfterLevels = 8;
    static constexpr float slowmoEffectTimeVal = 0.4f;
    static constexpr float delay_LevelComplete = 0.f;
    static constexpr const char* WaitingHead = "Loading";
    static constexpr const char* WaitingTxt = "Waiting For AD to Load";
    static constexpr const char* WaitingHead1 = "Reward";
    static constexpr const char* WaitingTxt1 = "Rewarded Given successfully";
    static constexpr const char* WaitingHead2 = "Loading";
    static constexpr const char* WaitingTxt2 = "Waiting to Server Respond";

    // Screen names: resources under folderPath_UI.
    static constexpr const char* uiName_Main = "Main";
    static constexpr const char* uiName_HUD = "HUD";
    static constexpr const char* uiName_Loading = "Loading";
    static constexpr const char* uiName_FakeLoading = "FakeLoading";
    static constexpr const char* uiName_PrivacyPolicy = "PrivacyPolicy";
    static constexpr const char* uiName_DailyReward = "DailyReward";
    static constexpr const char* uiName_Store = "Store";
    static constexpr const char* uiName_Settings = "Settings";
    static constexpr const char* uiName_Quit = "Quit";
    static constexpr const char* uiName_Pause = "Pause";
    static constexpr const char* uiName_LevelComplete = "LevelComplete";
    static constexpr const char* uiName_LevelFail = "LevelFail";
    static constexpr const char* uiName_YouFail = "YouFail";
    static constexpr const char* uiName_Revive = "Revive";
    static constexpr const char* uiName_OutOfTime = "OutOfTime";
    static constexpr const char* uiName_Blink = "Blink";
    static constexpr const char* uiName_Sure = "Sure";
    static constexpr const char* uiName_Waiting = "Waiting";
    static constexpr const char* uiName_Message = "Message";
    static constexpr const char* uiName_Message2 = "Message2";
    static constexpr const char* uiName_ModeLockedMessage = "ModeLockedMessage";
    static constexpr const char* uiName_MessageTryCar = "MessageTryCar";
    static constexpr const char* uiName_UnlockCarMsg = "UnlockCarMsg";
    static constexpr const char* uiName_LanguagePanel = "LanguagePanel";
    static constexpr const char* uiName_ModeSelection = "ModeSelection";
    static constexpr const char* uiName_RampMissionLevelSelection = "RampMissionLevelSelection";
    static constexpr const char* uiName_VehicleSelection = "VehicleSelection";
    static constexpr const char* uiName_RateUs = "RateUs";
    static constexpr const char* uiName_SufficientMessage = "SufficeintMessage";
    static constexpr const char* uiName_LowCoinVehicleBuy = "LowCoinVehicleBuy";
    static constexpr const char* uiCoinEffect = "CoinsEffect";
    static constexpr const char* YouWon = "YouWon";

    // The app store's app-details address prefix (a setting: GameConfig).
    static std::string link_StoreInitial();

    // Shared reporting operations.
    static void LogEvent(const std::string& Message);
    static void OpenShopEventLog();
    static void MissionOrLevelStartedEventLog(const std::string& GameMode, int LevelNumber);
    static void MissionOrLevelCompletedEventLog(const std::string& GameMode, int LevelNumber);
    static void MissionOrLevelFailEventLog(const std::string& GameMode, int LevelNumber);
    static void ItemPurchaseEventLog(const std::string& ItemName, int ItemPrice);
    static void DesignEvent(const std::string& str);
    static void LogDesignEvent(const std::string& eventName);
};

class Constantss {
public:
    // 0 at start, 1 or 2 after the mode selection's mode buttons.
    static inline int ModeNo = 0;
};

class Constant {
public:
    // Opens once the analytics SDK reports it is ready (OpenAnalyticsGate); gates
    // LogDesignEvent and the ad revenue event.
    static inline bool analyticsReady = false;
    static inline bool firstAppOpenShown = false;
    // At most this many events wait for the gate; past it the oldest is dropped
    // with a log line (an SDK that never gets ready must not eat the memory).
    static constexpr size_t kMaxHeldEvents = 1000;

    // ":" and "." become "_"; logged and sent at once while the gate is open,
    // held in order until it opens otherwise.
    static void LogDesignEvent(std::string eventName);
    // The same gate for an event with parameters (sent as given, no renaming).
    static void LogGatedEvent(const std::string& name, std::vector<sr::AnalyticsParam> params);
    // Opens the gate and sends every held event, oldest first.
    static void OpenAnalyticsGate();
    // Forgets held events and closes the gate (a new game).
    static void ResetAnalyticsGate();
    static size_t HeldEventCount();
};

class Logging {
public:
    static void Log(const std::string& message);
};

// The analytics SDK's event calls, for the game's own code.
namespace Analytics {
void LogEvent(const std::string& name);
} // namespace Analytics
