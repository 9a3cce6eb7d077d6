// GameManager: the scene and screen flow. Switches scenes (always behind the
// loading screen), creates the pop-up screens from resources under "UI/" with
// their texts, keeps the list of screens now shown so a coin change can make
// each redraw its coin text, and answers a few shared questions. Lives on the
// persistent start-up object for the whole run; reached as Toolbox::GameManager().
//
// A screen whose resource is missing logs one missing-resource line and its
// creator returns null; callers go on without it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"

class GameManager : public sr::Component {
    SR_CLASS(GameManager, sr::Component)
public:
    std::vector<sr::Handle<sr::GameObject>> activeUiObjects;
    int levelsPlayed = 0;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override;

    // Start-up continuations (timed calls by name).
    void delay();
    void delay2();

    // Scene loads: each puts "UI/Loading" up, then asks for the scene; the load
    // happens at the end of this frame whatever the delay says.
    void CR_LoadScene(int _sceneIndex, bool _showLoading, float duration);
    void CR_LoadScene1(int _sceneIndex, bool _showLoading, float duration);
    void LoadLevel(int _index, bool _showLoading);
    void Load_MenuScene(bool _showLoading);
    void Load_GameScene(bool _showLoading, int _gameSceneIndex, float delay);

    // Screens.
    sr::GameObject* InstantiateUI_Loading();
    sr::GameObject* InstantiateUI_FakeLoading();
    void InstantiateUI_PrivacyPolicy();
    void Instantiate_DailyReward();
    void InstantiateUI_Shop();
    void InstantiateUI_Settings();
    void InstantiateUI_Quit();
    void InstantiateUI_Pause();
    void InstantiateUI_LevelComplete();
    void InstantiateUI_LevelFail();
    void InstantiateUI_YouFail();
    void Instantiate_YouWon();
    void InstantiateUI_Revive();
    void InstantiateUI_OutOfTime();
    void InstantiateUI_Blink();
    void Instantiate_Sure();
    void Instantiate_Waiting(const std::string& _str, const std::string& _heading);
    void Instantiate_Message(const std::string& _str, const std::string& _heading);
    void Instantiate_Message2(const std::string& _str, const std::string& _heading);
    void Instantiate_ModeLockedMessage(const std::string& _str, const std::string& _heading);
    void Instantiate_MessageTryCar(const std::string& _str, const std::string& _heading);
    void Instantiate_UnlockCarMsg(int _val);
    void Instantiate_CoinEffect();
    void InstantiateUI_Main();
    void InstantiateUI_HUD();
    void InstantiateUI_LanguagePanel();
    void InstantiateUI_ModeSelection();
    void InstantiateUI_RampMissionLevelSelection();
    void InstantiateUI_VehicleSelection();
    void InstantiateUI_RateUs();
    // Builds ahead, at a level's load, the screens its drive is sure to show
    // (and one coin effect per coin that shows one), so none is built mid-drive.
    void PrepareDriveScreens(int coinEffects, bool rateUs);
    void Instantiate_SufficientMessage(const std::string& _str, const std::string& _heading);
    void Instantiate_LowCoinUnlockCar(int _val);

    // Shown screens.
    void Add_ActiveUI(sr::GameObject* _obj);
    void Remove_ActiveUI(sr::GameObject* _obj);
    void UpdateCoinsTxtHandling();

    std::string Get_CurGameModeName() const;
    std::string Get_RateUsLink() const;
    void ShowAd();

    // Notification hooks: screens may call them; they do nothing, except the
    // daily reward reminder, scheduled for the end of the reward's wait
    // (NotificationManager: on this build a log line with its time).
    void NotificationsOpen(const std::string&) {}
    void InitializeNotificationCheck() {}
    void RegisterNotificationChannel() {}
    void ScheduleDailyRewardNotification();
    void UpdateDailyRewardNotification() {}
    void ScheduleTestNotification() {}
    void NotificationHandling() {}

    // Diagnostics.
    void Log(std::string_view str);
    void Log(const std::string&, const std::string&) {}
    void Log_Analytic(std::string_view str);
    void FBAnalytic_EventLevel_Started(std::string_view Mode, std::string_view level);
    void FBAnalytic_EventLevel_Complete(std::string_view Mode, std::string_view level);
    void FBAnalytic_EventLevel_Fail(std::string_view Mode, std::string_view level);
    void FBAnalytic_EventDesign(std::string_view eventName);
    void Permanent_Log(const std::string&) {}
    void Log_ImplementationError(const std::string&) {}

    static void Describe(sr::ClassBuilder<GameManager>& c);

private:
    sr::GameObject* Create(const char* uiName);
    uint64_t listVersion_ = 0; // changes whenever the screen list does
};
