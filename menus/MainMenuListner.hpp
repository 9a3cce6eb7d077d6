// MainMenuListner: the main menu, panel 0 of the menu sequence and the hub of
// the front end: coin total, the player's name and picture, the daily reward
// countdown, Start (on to mode selection) and the buttons for the profile, the
// pop-ups, the free-coins video and the outside links.
// Every visit selects vehicle 0 again and makes the next gameplay scene open
// on its vehicle panel.
//
// ProfileListenerScript: the profile panel: a typed name ("ProfileName") and a
// picture from a fixed set ("ProfileInfo"), both kept in the preference store
// and mirrored on the main menu. A stored picture outside the set shows
// picture 0.
//
// MenuCameraHanlder: turns the menu scenery the other way every 7.5 s.
#pragma once

#include <vector>

#include "menus/MenuScreen.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"

class ProfileListenerScript;

class MainMenuListner : public MenuScreen {
    SR_CLASS(MainMenuListner, MenuScreen)
public:
    // Set by the result screens' Home buttons.
    static inline bool backtoMenu = false;

    sr::Handle<sr::Text> dailyRewardTimeTxt;
    sr::Handle<sr::GameObject> garage;
    sr::Handle<sr::GameObject> ProfilePanel;
    sr::Handle<sr::Image> profile_pic;
    sr::Handle<sr::Text> profile_name;
    sr::Handle<ProfileListenerScript> pls;
    sr::Handle<sr::GameObject> MenuAssert;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Start();
    void OnPress_Profile();
    void OnPress_DailyReward();
    void OnPress_Store();
    void OnPress_Settings();
    void OnPress_Quit();
    void OnPress_RateUs();
    void OnPress_MoreGames();
    void OnPress_PrivacyPolicy();
    void OnPress_GetCoins();
    void OnPress_WatchVideo();
    void OnPress_AdsScene();
    void Reward_Coins();
    void DailyRewardTxtHandling();
    sr::Routine CR_TimeHandling();
    std::string Get_DailyRewardTimeString() const;

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<MainMenuListner>& c);

private:
    bool shownOnce_ = false;
};

class ProfileListenerScript : public ScreenBase {
    SR_CLASS(ProfileListenerScript, ScreenBase)
public:
    static constexpr const char* kNameKey = "ProfileName";
    static constexpr const char* kPictureKey = "ProfileInfo";

    sr::Handle<sr::Image> ProfilePic;
    std::vector<sr::Handle<sr::Image>> ListPics;
    std::vector<sr::Handle<sr::GameObject>> borders;
    sr::Handle<sr::GameObject> ProfilePanel;
    sr::Handle<sr::InputField> name;
    sr::Handle<MainMenuListner> mm;

    ProfileListenerScript() { registers = false; }
    void OnEnable() override;

    void SelectPic(int i);
    void Next();

    // The stored name ("NAME" when none) and picture index (0 when none or
    // outside the set of `count` pictures).
    static std::string StoredName();
    static int StoredPicture(int count);
    // The picture `i` of the set, or null.
    std::shared_ptr<sr::Texture> Picture(int i) const;

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<ProfileListenerScript>& c);

private:
    void ShowPicture(int i);
    bool shownOnce_ = false;
};

class MenuCameraHanlder : public sr::Component {
    SR_CLASS(MenuCameraHanlder, sr::Component)
public:
    static constexpr float kSwitchSeconds = 7.5f;
    sr::Handle<sr::GameObject> c1, c2, player, sp;

    void Start() override;
    void CameraSwitch();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<MenuCameraHanlder>& c);

private:
    int temp = 0;
};
