/*
 * Runs the main menu, its profile panel and a timer that keeps reversing the rotation speed of the
 * scenery. Each show of the menu resets shared game state and starts the daily reward countdown, a
 * coroutine that hiding the menu stops. The name and picture live in PlayerPrefs; menu and panel
 * both read them on their first show, and after that the panel writes its changes straight into
 * the menu's widgets.
 */
#include "menus/MainMenuListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/HUDListner.hpp"
#include "menus/SceneryAnimators.hpp"
#include "menus/UIManager.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(MainMenuListner)
SR_DEFINE_CLASS(ProfileListenerScript)
SR_DEFINE_CLASS(MenuCameraHanlder)

namespace {
void Show(const sr::Handle<sr::GameObject>& o, bool show) {
    if (sr::GameObject* g = o.Get()) g->SetActive(show);
}
} // namespace

// ---------------------------------------------------------------- main menu

void MainMenuListner::Describe(sr::ClassBuilder<MainMenuListner>& c) {
    c.Op("OnPress_Start", &MainMenuListner::OnPress_Start);
    c.Op("OnPress_Profile", &MainMenuListner::OnPress_Profile);
    c.Op("OnPress_DailyReward", &MainMenuListner::OnPress_DailyReward);
    c.Op("OnPress_Store", &MainMenuListner::OnPress_Store);
    c.Op("OnPress_Settings", &MainMenuListner::OnPress_Settings);
    c.Op("OnPress_Quit", &MainMenuListner::OnPress_Quit);
    c.Op("OnPress_RateUs", &MainMenuListner::OnPress_RateUs);
    c.Op("OnPress_MoreGames", &MainMenuListner::OnPress_MoreGames);
    c.Op("OnPress_PrivacyPolicy", &MainMenuListner::OnPress_PrivacyPolicy);
    c.Op("OnPress_GetCoins", &MainMenuListner::OnPress_GetCoins);
    c.Op("OnPress_WatchVideo", &MainMenuListner::OnPress_WatchVideo);
    c.Op("OnPress_AdsScene", &MainMenuListner::OnPress_AdsScene);
    c.Op("Reward_Coins", &MainMenuListner::Reward_Coins);
    c.Op("DailyRewardTxtHandling", &MainMenuListner::DailyRewardTxtHandling);
    // The countdown is started and stopped by this string, so it must stay the same here, in
    // DailyRewardTxtHandling and in OnDisable.
    c.Op("CR_TimeHandling", &MainMenuListner::CR_TimeHandling);
}

void MainMenuListner::Reflect(sr::Reflector& r) {
    MenuScreen::Reflect(r);
    r("dailyRewardTimeTxt", dailyRewardTimeTxt);
    r("garage", garage);
    r("ProfilePanel", ProfilePanel);
    r("profile_pic", profile_pic);
    r("profile_name", profile_name);
    r("pls", pls);
    r("MenuAssert", MenuAssert);
}

void MainMenuListner::OnEnable() {
    // Once is enough for the name and picture, because ShowPicture and Next in the profile panel
    // update these same widgets on later changes.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (profile_name) profile_name->SetText(ProfileListenerScript::StoredName());
        if (ProfileListenerScript* p = pls.Get(); p && profile_pic) {
            // The size of the picture list goes in so that a saved index outside it falls back to
            // picture 0.
            profile_pic->sprite = p->Picture(ProfileListenerScript::StoredPicture(int(p->ListPics.size())));
        }
        HUDListner::gasInput = 0.f;
    }
    Constants::isCarPanelActive = true;
    // Every return to the menu puts the choice back to vehicle 0, whatever was selected before.
    if (DB* db = Toolbox::DB()) db->Prefs().lastSelectedVehicle = 0;
    // The time scale is global, so a value set elsewhere, such as 0 for a pause, would otherwise
    // carry over into the menu.
    sr::Time::SetTimeScale(1.f);
    Show(MenuAssert, true);
    UpdateTxts();
    DailyRewardTxtHandling();
    MenuScreen::OnEnable(); // Add_ActiveUI
    AdsManagerWrapper& ads = AdsManagerWrapper::Instance();
    // The flag is set along with the call, so coming back to the menu does not ask for a banner
    // that already counts as displayed. If none has loaded yet, the next show of the menu tries
    // again.
    if (ads.smallBannerLoaded && !ads.SmallBannerDisplayed) {
        ads.SmallBannerDisplayed = true;
        ads.ShowSmallBanner();
    }
}

void MainMenuListner::OnDisable() {
    Show(MenuAssert, false);
    MenuScreen::OnDisable();
    // The countdown loop has no end of its own. It is stopped here and started again by
    // DailyRewardTxtHandling on the next show.
    StopCoroutine("CR_TimeHandling");
}

void MainMenuListner::OnPress_Start() {
    Click();
    if (UIManager* m = Manager()) m->ShowNextUI();
}

void MainMenuListner::OnPress_Profile() {
    Click();
    Event("MM_Profile");
    Show(ProfilePanel, true);
}

void MainMenuListner::OnPress_DailyReward() {
    Click();
    Event("MM_DailyRewards");
    OpenDailyReward();
}

void MainMenuListner::OnPress_Store() {
    Click();
    Event("MM_Store");
    OpenStore();
}

void MainMenuListner::OnPress_Settings() {
    Click();
    Event("MM_Settings");
    OpenSettings();
}

void MainMenuListner::OnPress_Quit() {
    Click();
    Event("MM_Quit");
    OpenQuit();
}

void MainMenuListner::OnPress_RateUs() {
    Click();
    Event("MM_RateUs");
    OpenRateUs();
}

void MainMenuListner::OnPress_MoreGames() {
    Click();
    Event("MM_MoreGames");
    OpenMoreGames();
}

void MainMenuListner::OnPress_PrivacyPolicy() {
    Click();
    Event("MM_Privacy");
    sr::Application::OpenURL(GameConfig::Get().privacyPolicyLink);
}

void MainMenuListner::OnPress_GetCoins() {
    // This screen's waiting dialog has its own text.
    FreeCoinsVideo("MM_GetCoins", "QX >> VS_COINS has been rewarded", Constants::WaitingTxt1);
}

void MainMenuListner::Reward_Coins() { PayRewardCoins("QX >> VS_COINS has been rewarded"); }

void MainMenuListner::OnPress_WatchVideo() { Click(); }

void MainMenuListner::OnPress_AdsScene() {
    if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(4, false);
}

// Chooses between "Ready" and a running countdown. The exact moment of the reward time already
// counts as ready. Without a DB the text stays as it is.
void MainMenuListner::DailyRewardTxtHandling() {
    DB* db = Toolbox::DB();
    if (!db) return;
    if (sr::Application::Now().ToEpochSeconds() >= db->Prefs().nextDailyRewardTime.ToEpochSeconds()) {
        if (dailyRewardTimeTxt) dailyRewardTimeTxt->SetText("Ready");
        StopCoroutine("CR_TimeHandling");
        return;
    }
    // Stopping first keeps a single countdown running when this is called again while one is
    // active; otherwise each call would add another loop writing the same text.
    StopCoroutine("CR_TimeHandling");
    StartCoroutine("CR_TimeHandling");
}

sr::Routine MainMenuListner::CR_TimeHandling() {
    for (;;) {
        // The text is written before the wait, so the remaining time shows at once and not a
        // second late.
        if (dailyRewardTimeTxt) dailyRewardTimeTxt->SetText(Get_DailyRewardTimeString());
        co_await sr::WaitForSeconds{1.f};
    }
}

std::string MainMenuListner::Get_DailyRewardTimeString() const {
    DB* db = Toolbox::DB();
    return db ? CountdownText(db->Prefs().nextDailyRewardTime, sr::Application::Now()) : std::string();
}

// ---------------------------------------------------------------- profile

void ProfileListenerScript::Describe(sr::ClassBuilder<ProfileListenerScript>& c) {
    c.Op("SelectPic", &ProfileListenerScript::SelectPic);
    c.Op("Next", &ProfileListenerScript::Next);
}

void ProfileListenerScript::Reflect(sr::Reflector& r) {
    r("ProfilePic", ProfilePic);
    r("ListPics", ListPics);
    r("borders", borders);
    r("ProfilePanel", ProfilePanel);
    r("name", name);
    r("mm", mm);
}

// Only a name that was never saved gives "NAME"; an empty name that was saved comes back empty.
std::string ProfileListenerScript::StoredName() {
    return sr::PlayerPrefs::HasKey(kNameKey) ? sr::PlayerPrefs::GetString(kNameKey) : std::string("NAME");
}

// With 8 pictures a stored 9 logs a warning and gives 0. With an empty list the default 0 is
// returned without a warning, so 0 is not proof that a picture exists; Picture checks again.
int ProfileListenerScript::StoredPicture(int count) {
    const int i = sr::PlayerPrefs::GetInt(kPictureKey, 0);
    if (i < 0 || i >= count) {
        if (i != 0) sr::Log::Warning("Profile: stored picture " + std::to_string(i) + " is not in the set; showing picture 0");
        return 0;
    }
    return i;
}

// Gives null for an index outside the list and for an entry that is not set, so callers may pass
// an index unchecked.
std::shared_ptr<sr::Texture> ProfileListenerScript::Picture(int i) const {
    if (i < 0 || i >= int(ListPics.size()) || !ListPics[size_t(i)]) return nullptr;
    return ListPics[size_t(i)]->sprite;
}

// Keeps the panel, the main menu and the borders in step. Every border is written, so the frame of
// the previous choice goes off as the new one comes on.
void ProfileListenerScript::ShowPicture(int i) {
    if (ProfilePic) ProfilePic->sprite = Picture(i);
    if (MainMenuListner* m = mm.Get(); m && m->profile_pic) m->profile_pic->sprite = Picture(i);
    for (size_t j = 0; j < borders.size(); ++j) Show(borders[j], int(j) == i);
}

void ProfileListenerScript::OnEnable() {
    if (shownOnce_) return;
    shownOnce_ = true;
    // Filling the field with the stored name is not an edit by the player, so it is done without
    // raising the field's change event.
    if (sr::InputField* f = name.Get()) f->SetTextWithoutNotify(StoredName());
    ShowPicture(StoredPicture(int(ListPics.size())));
}

void ProfileListenerScript::SelectPic(int i) {
    PlayClick();
    // Checked before saving, so a bad index from a button never reaches PlayerPrefs and the
    // current picture stays.
    if (i < 0 || i >= int(ListPics.size())) {
        sr::Log::Warning("Profile: no picture " + std::to_string(i));
        return;
    }
    sr::PlayerPrefs::SetInt(kPictureKey, i);
    ShowPicture(i);
}

// The typed name is saved only at this point, while SelectPic saves a picture as soon as it is
// tapped.
void ProfileListenerScript::Next() {
    PlayClick();
    const std::string typed = name ? name->text : std::string();
    sr::PlayerPrefs::SetString(kNameKey, typed);
    if (MainMenuListner* m = mm.Get(); m && m->profile_name) m->profile_name->SetText(typed);
    Show(ProfilePanel, false);
}

// ---------------------------------------------------------------- menu camera

void MenuCameraHanlder::Describe(sr::ClassBuilder<MenuCameraHanlder>& c) {
    c.Op("CameraSwitch", &MenuCameraHanlder::CameraSwitch);
}

void MenuCameraHanlder::Reflect(sr::Reflector& r) {
    r("c1", c1);
    r("c2", c2);
    r("player", player);
    r("sp", sp);
}

// The first call comes without delay and the rest every kSwitchSeconds. The method is found by its
// name, so the string must match the one in Describe.
void MenuCameraHanlder::Start() { InvokeRepeating("CameraSwitch", 0.f, kSwitchSeconds); }

// Switches no camera: it flips RotateAround::speed between 12 and -12, which reverses the
// direction. The speed is static and so shared by everything that reads it. `temp` remembers the
// next step: 0 means 12 comes next, 1 means -12.
void MenuCameraHanlder::CameraSwitch() {
    if (temp == 0) {
        RotateAround::speed = 12.f;
        temp = 1;
    } else {
        RotateAround::speed = -12.f;
        temp = 0;
    }
}
