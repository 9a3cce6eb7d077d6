/*
 * Directs the flow between scenes and creates the game's screens on request. Start opens the
 * privacy screen on a first run, or initializes ads and later loads the menu on other runs. Screen
 * requests go through Create, which gives null when the prefab is missing, so the functions that
 * fill in text check for that. Add_ActiveUI and Remove_ActiveUI maintain the list of shown
 * screens, whose version number lets a coin refresh notice a change midway. The logging functions
 * build their lines on the stack and turn to the heap only for long ones.
 */
#include "core/GameManager.hpp"

#include <algorithm>
#include <cstdio>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/DesktopSettings.hpp"
#include "core/GameConfig.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "menus/DailyRewardListner.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Scene.hpp"
#include "results/MessageListner.hpp"
#include "results/QuitListner.hpp"
#include "results/WaitingListener.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "services/NotificationManager.hpp"

SR_DEFINE_CLASS(GameManager)

void GameManager::Describe(sr::ClassBuilder<GameManager>& c) {
    // Start and InstantiateUI_YouFail pass "delay", "delay2" and "ShowAd" to Invoke as text, so an
    // entry renamed here must be renamed there too.
    c.Op("delay", &GameManager::delay);
    c.Op("delay2", &GameManager::delay2);
    c.Op("ShowAd", &GameManager::ShowAd);
    c.Op("Load_MenuScene", &GameManager::Load_MenuScene);
    c.Op("InstantiateUI_PrivacyPolicy", &GameManager::InstantiateUI_PrivacyPolicy);
    c.Op("UpdateCoinsTxtHandling", &GameManager::UpdateCoinsTxtHandling);
}

void GameManager::Awake() {
    sr::Screen::SetSleepTimeout(sr::Screen::kNeverSleep);
    activeUiObjects.reserve(16); // the screens shown at once, with room: a drive's popups add none
}

// Toolbox::DB() is used unchecked, so the DB must exist and have loaded its record by now. A first
// run gets the privacy screen after 0.1 seconds, and neither ads nor the menu are started here;
// any other run initializes ads and loads the menu after 15 seconds.
void GameManager::Start() {
    activeUiObjects.clear();
    // Clearing counts as a change of the list, so a refresh in progress would stop.
    ++listVersion_;
    if (Toolbox::DB()->Prefs().firstRun) {
        Invoke("delay", 0.1f);
    } else {
        AdsManagerWrapper::Instance().Initialize();
        Invoke("delay2", 15.f);
    }
    // What the player keeps under keys of its own beside the record: the
    // daily reward cycle, and the display, quality and key choices.
    if (!Toolbox::DB()->Prefs().firstRun) DailyRewardListner::LoadCycle(Toolbox::DB()->Prefs());
    // Outside the firstRun test, so stored display and key choices apply on a first run as well.
    DesktopSettings::ApplyStored();
}

void GameManager::delay() { InstantiateUI_PrivacyPolicy(); }

void GameManager::delay2() {
    Analytics::LogEvent("UserInSplashScene");
    CR_LoadScene(Constants::sceneIndex_Menu, true, 0.f);
}

void GameManager::LateUpdate() {
    // The small banner goes up once, the first frame after it has loaded.
    AdsManagerWrapper& ads = AdsManagerWrapper::Instance();
    if (ads.smallBannerLoaded && !ads.SmallBannerDisplayed) {
        ads.SmallBannerDisplayed = true;
        ads.ShowSmallBanner();
    }
    QuitListner::HandleBackKey();
}

void GameManager::OnApplicationFocus(bool focused) {
    if (!focused) sr::Log::Info("Out of fucus");
}

// ---------------------------------------------------------------- scenes

void GameManager::CR_LoadScene(int _sceneIndex, bool, float) {
    // The loading screen is created before the scene is requested, so it exists when the change
    // begins.
    InstantiateUI_Loading();
    sr::SceneManager::LoadScene(_sceneIndex);
}

void GameManager::CR_LoadScene1(int _sceneIndex, bool _showLoading, float duration) {
    CR_LoadScene(_sceneIndex, _showLoading, duration);
}

// This and the next two functions end in CR_LoadScene, so each of them brings up the loading
// screen.
void GameManager::LoadLevel(int _index, bool) { CR_LoadScene(_index, false, 0.f); }
void GameManager::Load_MenuScene(bool) { CR_LoadScene(Constants::sceneIndex_Menu, false, 0.f); }
void GameManager::Load_GameScene(bool, int _gameSceneIndex, float delay) {
    CR_LoadScene1(_gameSceneIndex, false, delay);
}

// ---------------------------------------------------------------- screens

namespace {

// "UI/<name>" without a string on the heap (a screen can come up mid-drive).
struct ScreenPath {
    char text[96];
    std::string_view view;
    // view points into this object's own buffer: use it only while the object lives, and do not
    // copy the object, as the copy's view would still point at the first one.
    explicit ScreenPath(const char* uiName) {
        const int n = std::snprintf(text, sizeof text, "%s%s", Constants::folderPath_UI, uiName);
        // snprintf returns the length it needed, not what it wrote. A path needing 120 characters
        // gives a view of 95, the most that fits beside the terminator; a negative result gives an
        // empty view.
        view = std::string_view(text, n < 0 ? 0 : std::min(size_t(n), sizeof text - 1));
    }
};

} // namespace

sr::GameObject* GameManager::Create(const char* uiName) {
    const ScreenPath path(uiName);
    auto prefab = sr::Resources::Load<sr::Prefab>(path.view);
    return prefab ? sr::Instantiate(prefab) : nullptr;
}

void GameManager::PrepareDriveScreens(int coinEffects, bool rateUs) {
    // The countdown's flash, the finish banner and the screen after it, and a
    // coin effect for each coin of the level that shows one.
    const auto prepare = [](const char* uiName, int count) {
        const ScreenPath path(uiName);
        sr::Prepare(sr::Resources::Load<sr::Prefab>(path.view), count);
    };
    // The names must be the ones the Instantiate functions pass to Create, or a different prefab
    // would be prepared from the one shown later.
    prepare(Constants::uiName_Blink, 1);
    prepare(Constants::YouWon, 1);
    // Only one of these two screens follows the finish, so the caller's choice decides which one
    // is prepared.
    prepare(rateUs ? Constants::uiName_RateUs : Constants::uiName_LevelComplete, 1);
    // The result screens' trial offers show a car's picture.
    if (DB* db = Toolbox::DB()) VehicleThumbnails::KeepOffers(db->Prefs());
    if (coinEffects > 0) prepare(Constants::uiCoinEffect, coinEffects);
}

// The two loading screens are returned to the caller and may be null; the void functions below
// drop the pointer.
sr::GameObject* GameManager::InstantiateUI_Loading() { return Create(Constants::uiName_Loading); }
sr::GameObject* GameManager::InstantiateUI_FakeLoading() { return Create(Constants::uiName_FakeLoading); }
void GameManager::InstantiateUI_PrivacyPolicy() { Create(Constants::uiName_PrivacyPolicy); }
void GameManager::Instantiate_DailyReward() { Create(Constants::uiName_DailyReward); }
void GameManager::InstantiateUI_Shop() { Create(Constants::uiName_Store); }
void GameManager::InstantiateUI_Settings() { Create(Constants::uiName_Settings); }
void GameManager::InstantiateUI_Quit() { Create(Constants::uiName_Quit); }
void GameManager::InstantiateUI_Pause() { Create(Constants::uiName_Pause); }
void GameManager::InstantiateUI_LevelComplete() { Create(Constants::uiName_LevelComplete); }
void GameManager::InstantiateUI_LevelFail() { Create(Constants::uiName_LevelFail); }

void GameManager::InstantiateUI_YouFail() {
    Create(Constants::uiName_YouFail);
    // The ad is scheduled on this component, not on the screen just created.
    Invoke("ShowAd", 3.f);
}

void GameManager::Instantiate_YouWon() { Create(Constants::YouWon); }
void GameManager::InstantiateUI_Revive() { Create(Constants::uiName_Revive); }
void GameManager::InstantiateUI_OutOfTime() { Create(Constants::uiName_OutOfTime); }
void GameManager::InstantiateUI_Blink() { Create(Constants::uiName_Blink); }
void GameManager::Instantiate_Sure() { Create(Constants::uiName_Sure); }

void GameManager::Instantiate_Waiting(const std::string& _str, const std::string& _heading) {
    if (sr::GameObject* o = Create(Constants::uiName_Waiting)) {
        if (auto* w = o->GetComponentInChildren<WaitingListener>(true)) w->UpdateTxt(_str, _heading);
    }
}

namespace {
// The listener type is a parameter because the try-car message is filled through a different class
// from the other messages. A null object or a missing listener ends the call with no text set.
template <class Listener>
void FillMessage(sr::GameObject* o, const std::string& text, const std::string& heading) {
    if (!o) return;
    if (auto* m = o->GetComponentInChildren<Listener>(true)) m->UpdateTxt(text, heading);
}
} // namespace

void GameManager::Instantiate_Message(const std::string& _str, const std::string& _heading) {
    FillMessage<MessageListner>(Create(Constants::uiName_Message), _str, _heading);
}
void GameManager::Instantiate_Message2(const std::string& _str, const std::string& _heading) {
    FillMessage<MessageListner>(Create(Constants::uiName_Message2), _str, _heading);
}
void GameManager::Instantiate_ModeLockedMessage(const std::string& _str, const std::string& _heading) {
    FillMessage<MessageListner>(Create(Constants::uiName_ModeLockedMessage), _str, _heading);
}
void GameManager::Instantiate_MessageTryCar(const std::string& _str, const std::string& _heading) {
    FillMessage<MessageTryCarListner>(Create(Constants::uiName_MessageTryCar), _str, _heading);
}
void GameManager::Instantiate_SufficientMessage(const std::string& _str, const std::string& _heading) {
    FillMessage<MessageListner>(Create(Constants::uiName_SufficientMessage), _str, _heading);
}

void GameManager::Instantiate_UnlockCarMsg(int _val) {
    if (sr::GameObject* o = Create(Constants::uiName_UnlockCarMsg)) {
        if (auto* u = o->GetComponentInChildren<UnlockMsgListner>(true)) u->EnableProduct(_val);
    }
}

// The sound does not depend on the effect: it plays even if the prefab could not be created, and
// is skipped only when there is no sound manager.
void GameManager::Instantiate_CoinEffect() {
    Create(Constants::uiCoinEffect);
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->coinEffect);
}

void GameManager::InstantiateUI_Main() { Create(Constants::uiName_Main); }
void GameManager::InstantiateUI_HUD() { Create(Constants::uiName_HUD); }
void GameManager::InstantiateUI_LanguagePanel() { Create(Constants::uiName_LanguagePanel); }
void GameManager::InstantiateUI_ModeSelection() { Create(Constants::uiName_ModeSelection); }
void GameManager::InstantiateUI_RampMissionLevelSelection() { Create(Constants::uiName_RampMissionLevelSelection); }
void GameManager::InstantiateUI_VehicleSelection() { Create(Constants::uiName_VehicleSelection); }
void GameManager::InstantiateUI_RateUs() { Create(Constants::uiName_RateUs); }

void GameManager::Instantiate_LowCoinUnlockCar(int _val) {
    // The low-coins screen takes its vehicle through its "SetVehicleIndex" operation.
    if (sr::GameObject* o = Create(Constants::uiName_LowCoinVehicleBuy)) o->BroadcastMessage("SetVehicleIndex", _val);
}

// ---------------------------------------------------------------- shown screens

void GameManager::Add_ActiveUI(sr::GameObject* _obj) {
    // The list holds handles instead of bare pointers, which is how the coin refresh can tell that
    // a screen is gone. Nothing stops duplicates: a screen added twice has two entries.
    activeUiObjects.emplace_back(_obj);
    ++listVersion_;
}

// Removes the first match only, so a screen added twice must be removed twice. An object that is
// not listed changes neither the list nor its version.
void GameManager::Remove_ActiveUI(sr::GameObject* _obj) {
    for (auto it = activeUiObjects.begin(); it != activeUiObjects.end(); ++it) {
        if (it->Is(_obj)) {
            activeUiObjects.erase(it);
            ++listVersion_;
            // Leaves at once, because erase has invalidated the iterator.
            return;
        }
    }
}

void GameManager::UpdateCoinsTxtHandling() {
    // A screen whose handler opens or closes screens changes the list under us:
    // the refresh ends there, as does one that meets a screen already gone.
    const uint64_t version = listVersion_;
    for (size_t i = 0; i < activeUiObjects.size(); ++i) {
        sr::GameObject* o = activeUiObjects[i].Get();
        if (!o) return;
        o->SendMessage("UpdateTxts", {}, false);
        // Checked before the next index is used, since entries may have shifted. If the second of
        // three screens closes itself in its handler, the version has moved on by one and the
        // third gets no message in this pass.
        if (listVersion_ != version) return;
    }
}

// ---------------------------------------------------------------- answers

std::string GameManager::Get_CurGameModeName() const {
    switch (Toolbox::DB()->Prefs().lastSelectedGameMode) {
    case 0: return Constants::gameModeName_Mode1;
    case 1: return Constants::gameModeName_Mode2;
    default: return Constants::gameModeName_Mode3;
    }
}

// The identifier comes from sr::Application, not from GameConfig's packageIdentifier.
std::string GameManager::Get_RateUsLink() const { return Constants::link_StoreInitial() + sr::Application::identifier(); }

void GameManager::ShowAd() { AdsManagerWrapper::Instance().ShowInterstitial(); }

// The time is read from the record at the moment of the call, so nextDailyRewardTime must be set
// first.
void GameManager::ScheduleDailyRewardNotification() {
    constexpr int kDailyRewardNotification = 1;
    NotificationManager::Schedule(kDailyRewardNotification, "Sky Ramps", "Your daily reward is ready!",
                                  Toolbox::DB()->Prefs().nextDailyRewardTime);
}

// ---------------------------------------------------------------- diagnostics

namespace {

// An analytics line put together on the stack ("Analytic | " and the parts,
// spaces in names made underscores); a line too long for it goes to the heap.
class AnalyticLine {
public:
    AnalyticLine() { Add("Analytic | "); }
    // Underscoring is chosen for each part: "A B" becomes "A_B" only where the caller asks for it.
    // Returning the object lets the callers chain parts on a temporary, which lives until Write
    // has finished.
    AnalyticLine& Add(std::string_view s, bool underscored = false) {
        for (char c : s) Put(underscored && c == ' ' ? '_' : c);
        return *this;
    }
    // A non-empty long_ holds the whole line, including what was in the buffer first, so exactly
    // one of the two is written.
    void Write() const { sr::Log::Info(long_.empty() ? std::string_view(buf_, n_) : std::string_view(long_)); }

private:
    // The 193rd character finds the buffer full: the 192 stored ones are copied to long_ and it is
    // appended there, as are all later ones. The prefix takes 11 characters, so 181 remain before
    // the heap is used.
    void Put(char c) {
        if (!long_.empty() || n_ == sizeof buf_) {
            if (long_.empty()) long_.assign(buf_, n_);
            long_ += c;
            return;
        }
        buf_[n_++] = c;
    }
    char buf_[192];
    size_t n_ = 0;
    std::string long_;
};

} // namespace

void GameManager::Log(std::string_view str) {
    // Put together on the stack: a trigger in the middle of a drive logs here.
    constexpr std::string_view kPrefix = "<color=green> LOG -> </color>";
    char line[256];
    // The prefix has 29 characters, so a text of up to 227 fits in the buffer; a longer one is
    // joined on the heap and nothing is cut.
    if (kPrefix.size() + str.size() > sizeof line) {
        sr::Log::Info(std::string(kPrefix) + std::string(str));
        return;
    }
    std::copy(kPrefix.begin(), kPrefix.end(), line);
    std::copy(str.begin(), str.end(), line + kPrefix.size());
    // The length is passed explicitly because the buffer has no terminator.
    sr::Log::Info(std::string_view(line, kPrefix.size() + str.size()));
}
// The text goes in as given, spaces included, unlike in FBAnalytic_EventDesign.
void GameManager::Log_Analytic(std::string_view str) { AnalyticLine().Add(str).Write(); }

// Mode "A B" with level "3" gives "Analytic | Level_started_Mode_A_B_Level_3". Only the mode has
// its spaces replaced; the level is added unchanged. The two functions below work in the same way.
void GameManager::FBAnalytic_EventLevel_Started(std::string_view Mode, std::string_view level) {
    AnalyticLine().Add("Level_started_Mode_").Add(Mode, true).Add("_Level_").Add(level).Write();
}
void GameManager::FBAnalytic_EventLevel_Complete(std::string_view Mode, std::string_view level) {
    AnalyticLine().Add("Level_complete_Mode_").Add(Mode, true).Add("_Level_").Add(level).Write();
}
void GameManager::FBAnalytic_EventLevel_Fail(std::string_view Mode, std::string_view level) {
    AnalyticLine().Add("Level_Fail_Mode_").Add(Mode, true).Add("_Level_").Add(level).Write();
}
// Spaces are replaced throughout the event name, while those in the "Analytic | " prefix stay, as
// the constructor added it separately.
void GameManager::FBAnalytic_EventDesign(std::string_view eventName) { AnalyticLine().Add(eventName, true).Write(); }
