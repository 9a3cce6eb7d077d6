/*
 * Runs the panel where the player picks a game mode, and ends the hint that belongs to a first
 * visit. A pick is stored through Choose before ShowNextUI moves the panel sequence on, so the
 * panels after it find the choice in place. Each time the panel is shown, OnEnable refreshes three
 * countdown texts, which coroutines rewrite every second; the daily reward and the free mode show
 * "Ready" instead once their time has come.
 */
#include "menus/ModeSelectionListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "menus/EnvironmentSelectionListner.hpp"
#include "menus/UIManager.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/UIAnimation.hpp"

SR_DEFINE_CLASS(ModeSelectionListner)
SR_DEFINE_CLASS(FirstTimeCheck)

namespace {
void Show(const sr::Handle<sr::GameObject>& o, bool show) {
    if (sr::GameObject* g = o.Get()) g->SetActive(show);
}
} // namespace

void ModeSelectionListner::Describe(sr::ClassBuilder<ModeSelectionListner>& c) {
    c.Op("OnPress_Mode1", &ModeSelectionListner::OnPress_Mode1);
    c.Op("OnPress_Mode2", &ModeSelectionListner::OnPress_Mode2);
    c.Op("OnPress_PlayBtn", &ModeSelectionListner::OnPress_PlayBtn);
    c.Op("OnPress_Mode3", &ModeSelectionListner::OnPress_Mode3);
    c.Op("OnPress_NewMode", &ModeSelectionListner::OnPress_NewMode);
    c.Op("OnPress_Back", &ModeSelectionListner::OnPress_Back);
    c.Op("OnPress_GetCoins", &ModeSelectionListner::OnPress_GetCoins);
    c.Op("OnPress_Store", &ModeSelectionListner::OnPress_Store);
    c.Op("OnPress_Settings", &ModeSelectionListner::OnPress_Settings);
    c.Op("OnPress_DailyReward", &ModeSelectionListner::OnPress_DailyReward);
    c.Op("OnPress_RateUs", &ModeSelectionListner::OnPress_RateUs);
    c.Op("OnPress_MoreGames", &ModeSelectionListner::OnPress_MoreGames);
    c.Op("OnPress_CP1", &ModeSelectionListner::OnPress_CP1);
    c.Op("CallFreeMode", &ModeSelectionListner::CallFreeMode);
    c.Op("Reward_Coins", &ModeSelectionListner::Reward_Coins);
    c.Op("DailyRewardTxtHandling", &ModeSelectionListner::DailyRewardTxtHandling);
    c.Op("FreeModeRewardTxtHandling", &ModeSelectionListner::FreeModeRewardTxtHandling);
    // StartCoroutine and StopCoroutine take these names as text, which the compiler does not
    // check: rename one and its strings must follow.
    c.Op("CR_TimeHandling", &ModeSelectionListner::CR_TimeHandling);
    c.Op("Mode_TimeHandling", &ModeSelectionListner::Mode_TimeHandling);
    c.Op("FreeMode_TimeHandling", &ModeSelectionListner::FreeMode_TimeHandling);
}

void ModeSelectionListner::Reflect(sr::Reflector& r) {
    MenuScreen::Reflect(r);
    r("dailyRewardTimeTxt", dailyRewardTimeTxt);
    r("ClassicModeOpenTimeTxt", ClassicModeOpenTimeTxt);
    r("FreeModeOpenTimeTxt", FreeModeOpenTimeTxt);
    r("ClassicTimeBG", ClassicTimeBG);
    r("ModeSelectionPanel", ModeSelectionPanel);
    r("imageBox", imageBox);
    r("scroll_gameObject", scroll_gameObject);
    r("CarGarage", CarGarage);
    r("FirstTimeImage", FirstTimeImage);
}

void ModeSelectionListner::OnEnable() {
    sr::Log::Info("QX >> Player_In_ModeSelectionListener.");
    MenuScreen::OnEnable();
    // The visit is logged only for the first showing of this object; later showings go straight to
    // the countdowns.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (sr::PlayerPrefs::GetInt("FirstTimeInGame", 0) == 2) Show(FirstTimeImage, false);
        UpdateTxts();
        Event("User_In_Mode_Selection");
    }
    // Nothing else starts the countdowns: the screen does, each time it shows.
    DailyRewardTxtHandling();
    FreeModeRewardTxtHandling();
    // Stopping first keeps a single loop: the panel can be shown again while the loop of an
    // earlier showing has not been stopped, as OnDisable ends only CR_TimeHandling.
    StopCoroutine("Mode_TimeHandling");
    StartCoroutine("Mode_TimeHandling");
}

void ModeSelectionListner::OnDisable() {
    MenuScreen::OnDisable();
    StopCoroutine("CR_TimeHandling");
}

// Clearing directShowingShop matters to OnPress_Back: once a mode is picked, Back steps to the
// previous panel instead of jumping to the main one. The DB must exist by now.
void ModeSelectionListner::Choose(int gameMode) {
    Toolbox::DB()->Prefs().lastSelectedGameMode = gameMode;
    if (UIManager* m = Manager()) m->directShowingShop = false;
}

void ModeSelectionListner::OnPress_Mode1() {
    Click();
    Event("MS_VevuZizi_Play");
    Choose(1);
    Constantss::ModeNo = 1;
    freeMode = false;
    if (UIManager* m = Manager()) m->ShowNextUI();
}

void ModeSelectionListner::OnPress_Mode2() {
    Click();
    Event("MS_SciFi_Play");
    Choose(2);
    // Set along with the mode before ShowNextUI, since the next panel may read it as soon as it is
    // shown.
    EnvironmentSelectionListner::envir_no = 1;
    Constantss::ModeNo = 2;
    freeMode = false;
    if (UIManager* m = Manager()) m->ShowNextUI();
}

void ModeSelectionListner::OnPress_PlayBtn() {
    Click();
    Event("MS_Play");
    Choose(1);
    freeMode = false;
    if (UIManager* m = Manager()) m->ShowNextUI();
}

void ModeSelectionListner::OnPress_Mode3() {
    Click();
    Event("MS_FreeMode");
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_ModeLockedMessage(kLockedText, kLockedHeading);
}

void ModeSelectionListner::OnPress_NewMode(const std::string& newMode) {
    Event(newMode);
    Click();
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_ModeLockedMessage(kLockedText, kLockedHeading);
}

void ModeSelectionListner::OnPress_Back() {
    if (UIManager* m = Manager()) {
        if (m->directShowingShop) m->DirectShowMain();
        else m->ShowPrevUI();
    }
    // This panel may already be hidden here; the click and the event are static calls that do not
    // depend on it.
    Click();
    Event("MS_Back");
    Show(CarGarage, true);
}

// The video pays through the static PayRewardCoins and not through Reward_Coins, so the payment
// needs no live panel. Reward_Coins pays at once, without a video.
void ModeSelectionListner::OnPress_GetCoins() { FreeCoinsVideo("MS_GetCoins", "QX >> MS_COINS has been rewarded"); }
void ModeSelectionListner::Reward_Coins() { PayRewardCoins("QX >> MS_COINS has been rewarded"); }

void ModeSelectionListner::OnPress_Store() {
    OpenStore();
    Event("MS_Store");
}

void ModeSelectionListner::OnPress_Settings() {
    Click();
    Event("MS_Settings");
    OpenSettings();
}

void ModeSelectionListner::OnPress_DailyReward() {
    Event("MS_DailyReward");
    Click();
    OpenDailyReward();
}

void ModeSelectionListner::OnPress_RateUs() {
    Click();
    Event("MS_RateUs");
    OpenRateUs();
}

void ModeSelectionListner::OnPress_MoreGames() {
    Click();
    Event("MS_MoreGames");
    OpenMoreGames();
}

void ModeSelectionListner::OnPress_CP1() {
    Click();
    Event("MS_CP");
    sr::Application::OpenURL(GameConfig::Get().developerPageLink);
}

void ModeSelectionListner::CallFreeMode() {
    GameManager* gm = Toolbox::GameManager();
    if (!gm) return;
    if (sr::GameObject* overlay = gm->InstantiateUI_FakeLoading()) sr::Destroy(overlay);
    gm->Load_GameScene(true, Toolbox::DB()->Prefs().Get_LastSelectedGameModeSceneIndex(), 3.f);
}

void ModeSelectionListner::DailyRewardTxtHandling() {
    // Stopped before the test so that "Ready" is not overwritten by a loop still running from
    // before.
    StopCoroutine("CR_TimeHandling");
    // At the exact second the reward counts as ready: with a target of 1000, 999 starts the loop
    // and 1000 shows "Ready".
    if (sr::Application::Now().ToEpochSeconds() >= Toolbox::DB()->Prefs().nextDailyRewardTime.ToEpochSeconds()) {
        if (dailyRewardTimeTxt) dailyRewardTimeTxt->SetText("Ready");
        return;
    }
    StartCoroutine("CR_TimeHandling");
}

void ModeSelectionListner::FreeModeRewardTxtHandling() {
    if (sr::Application::Now().ToEpochSeconds() < Toolbox::DB()->Prefs().freeMode_unlockDateTime.ToEpochSeconds()) {
        StopCoroutine("FreeMode_TimeHandling");
        StartCoroutine("FreeMode_TimeHandling");
    } else {
        if (FreeModeOpenTimeTxt) FreeModeOpenTimeTxt->SetText("Ready");
        StopCoroutine("FreeMode_TimeHandling");
    }
}

std::string ModeSelectionListner::Get_DailyRewardTimeString() const {
    return CountdownText(Toolbox::DB()->Prefs().nextDailyRewardTime, sr::Application::Now());
}
std::string ModeSelectionListner::Get_ClassicModeTimeString() const {
    return CountdownText(Toolbox::DB()->Prefs().classicMode_unlockDateTime, sr::Application::Now());
}
std::string ModeSelectionListner::Get_FreeModeTimeString() const {
    return CountdownText(Toolbox::DB()->Prefs().freeMode_unlockDateTime, sr::Application::Now());
}

sr::Routine ModeSelectionListner::CR_TimeHandling() {
    for (;;) {
        // The text is written before the wait, so the first value shows at once. The loop has no
        // end of its own: choosing between it and "Ready" is left to DailyRewardTxtHandling.
        if (dailyRewardTimeTxt) dailyRewardTimeTxt->SetText(Get_DailyRewardTimeString());
        co_await sr::WaitForSeconds{1.f};
    }
}

sr::Routine ModeSelectionListner::Mode_TimeHandling() {
    for (;;) {
        if (ClassicModeOpenTimeTxt) ClassicModeOpenTimeTxt->SetText(Get_ClassicModeTimeString());
        co_await sr::WaitForSeconds{1.f};
    }
}

sr::Routine ModeSelectionListner::FreeMode_TimeHandling() {
    for (;;) {
        // With 3725 s left this writes "1H 2M 5S", and a second later "1H 2M 4S".
        if (FreeModeOpenTimeTxt) FreeModeOpenTimeTxt->SetText(Get_FreeModeTimeString());
        co_await sr::WaitForSeconds{1.f};
    }
}

// ---------------------------------------------------------------- first-visit hint

void FirstTimeCheck::Describe(sr::ClassBuilder<FirstTimeCheck>& c) { c.Op("StopHint", &FirstTimeCheck::StopHint); }

void FirstTimeCheck::Start() {
    // The 1.5 s delay is set only while ModeFirstTime is 0; after StopHint has stored 1, later
    // starts schedule nothing.
    if (sr::PlayerPrefs::GetInt("ModeFirstTime", 0) == 0) Invoke("StopHint", 1.5f);
}

void FirstTimeCheck::StopHint() {
    // Only the animation component is switched off and the object stays; the flag is stored even
    // when there is no animation.
    if (auto* anim = gameObject().GetComponent<sr::UIAnimation>()) anim->SetEnabled(false);
    sr::PlayerPrefs::SetInt("ModeFirstTime", 1);
}
