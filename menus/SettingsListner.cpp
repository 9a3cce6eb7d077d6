/*
 * Fills the settings controls from the live sound, screen and preference state, then passes each
 * change straight to the system that owns it and refreshes the matching labels. Controls are
 * filled without notifying, so opening the popup does not count as a change by the player. Key
 * rebinding is a small state machine around rebinding_: a button press starts the wait, Update
 * looks for the key, and SetRebinding is the one place that moves between the states. The Show
 * methods redraw from current state, so they must run after that state has changed.
 */
#include "menus/SettingsListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/DesktopSettings.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/CameraFeel.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Reflect.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(SettingsListner)

using Action = DesktopSettings::Action;

void SettingsListner::Describe(sr::ClassBuilder<SettingsListner>& c) {
    c.Op("OnPress_Music", &SettingsListner::OnPress_Music);
    c.Op("OnPress_Sound", &SettingsListner::OnPress_Sound);
    c.Op("OnSoundSliderValueChange", &SettingsListner::OnSoundSliderValueChange);
    c.Op("OnMusicSliderValueChange", &SettingsListner::OnMusicSliderValueChange);
    c.Op("OnPress_PrivacyPolicy", &SettingsListner::OnPress_PrivacyPolicy);
    c.Op("OnPress_RateUs", &SettingsListner::OnPress_RateUs);
    c.Op("OnPress_Withdraw", &SettingsListner::OnPress_Withdraw);
    c.Op("OnPress_Language", &SettingsListner::OnPress_Language);
    c.Op("OnPress_Close", &SettingsListner::OnPress_Close);
    c.Op("OnPress_FullScreen", &SettingsListner::OnPress_FullScreen);
    c.Op("OnPress_VSync", &SettingsListner::OnPress_VSync);
    c.Op("OnPress_ReducedMotion", &SettingsListner::OnPress_ReducedMotion);
    c.Op("OnPress_ZoneWords", &SettingsListner::OnPress_ZoneWords);
    c.Op("OnPress_Quality", &SettingsListner::OnPress_Quality);
    c.Op("OnPress_Rebind", &SettingsListner::OnPress_Rebind);
    c.Op("OnPress_Page", &SettingsListner::OnPress_Page);
}

void SettingsListner::Reflect(sr::Reflector& r) {
    r("soundSlider", soundSlider);
    r("musicSlider", musicSlider);
    r("versionTxt", versionTxt);
    r("musicToggle", musicToggle);
    r("soundToggle", soundToggle);
    r("fullScreenToggle", fullScreenToggle);
    r("vSyncToggle", vSyncToggle);
    r("reducedMotionToggle", reducedMotionToggle);
    r("zoneWordsToggle", zoneWordsToggle);
    r("qualityFrames", qualityFrames);
    r("keyTexts", keyTexts);
    r("pages", pages);
    r("tabFrames", tabFrames);
    r("closeButton", closeButton);
}

void SettingsListner::OnEnable() {
    ScreenBase::OnEnable();
    // The banner is tied to the popup being enabled; OnDisable hides it again however the popup
    // goes away.
    AdsManagerWrapper::Instance().ShowMediumBanner();
}

void SettingsListner::OnDisable() {
    ScreenBase::OnDisable();
    AdsManagerWrapper::Instance().HideMediumBanner();
}

void SettingsListner::Start() {
    SoundsManager* s = Toolbox::Soundmanager();
    // The sliders take the volume from the audio sources themselves, not from the stored record.
    // Setting them with notification could run the change handlers, which write the volume back to
    // that record.
    if (soundSlider && s && s->soundSource) soundSlider->SetValueWithoutNotify(s->soundSource->volume());
    if (musicSlider && s && s->musicSource) musicSlider->SetValueWithoutNotify(s->musicSource->volume());
    if (versionTxt) versionTxt->SetText("V" + sr::Application::version());
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(p.gameAudio);
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(p.gameSound);
    if (fullScreenToggle) fullScreenToggle->SetIsOnWithoutNotify(sr::Screen::fullScreen());
    if (vSyncToggle) vSyncToggle->SetIsOnWithoutNotify(sr::Screen::vSync());
    if (reducedMotionToggle) reducedMotionToggle->SetIsOnWithoutNotify(CameraFeel::ReducedMotion());
    // A missing key reads as 1, so the zone words start switched on.
    if (zoneWordsToggle) zoneWordsToggle->SetIsOnWithoutNotify(sr::PlayerPrefs::GetInt(kZoneWordsKey, 1) != 0);
    ShowQuality();
    ShowKeys();
    // The labels are derived from each toggle's isOn, so this has to follow the toggle setup
    // above.
    ShowSwitches();
    OnPress_Page(0);
}

void SettingsListner::Update() {
    if (rebinding_ < 0) return;
    // Escape is tested before the scan and returns, so it cancels the wait and can never be bound
    // to an action.
    if (sr::Input::GetKeyDown(sr::KeyCode::Escape)) {
        SetRebinding(-1);
        return;
    }
    // The scan runs over the key codes from A up to but not including JoystickA, so it depends on
    // the order of that enum. If two keys go down in the same frame, the lower code is the one
    // tried.
    for (int k = int(sr::KeyCode::A); k < int(sr::KeyCode::JoystickA); ++k) {
        if (!sr::Input::GetKeyDown(sr::KeyCode(k))) continue;
        // When SetKey refuses the key, rebinding_ keeps its value and the popup goes on waiting in
        // the next frame.
        if (DesktopSettings::SetKey(Action(rebinding_), sr::KeyCode(k))) SetRebinding(-1);
        return;
    }
}

// ---------------------------------------------------------------- sound

void SettingsListner::OnPress_Music(bool _val) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Set_MusicStatus(_val);
    ShowSwitches();
}

void SettingsListner::OnPress_Sound(bool _val) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Set_SoundStatus(_val);
    ShowSwitches();
}

void SettingsListner::OnSoundSliderValueChange(float _val) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Set_SoundVolume(_val);
    // The record is updated even when there is no sound manager to apply the volume to.
    Toolbox::DB()->Prefs().soundVolume = _val;
}

void SettingsListner::OnMusicSliderValueChange(float _val) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Set_MusicVolume(_val);
    Toolbox::DB()->Prefs().musicVolume = _val;
}

// ---------------------------------------------------------------- links and consent

void SettingsListner::OnPress_PrivacyPolicy() {
    Analytics::LogEvent("Settings_Press_PrivacyPolicy");
    PlayClick();
    sr::Application::OpenURL(GameConfig::Get().privacyPolicyLink);
}

void SettingsListner::OnPress_RateUs() {
    Analytics::LogEvent("Settings_Press_RateUs");
    PlayClick();
    if (GameManager* gm = Toolbox::GameManager()) sr::Application::OpenURL(gm->Get_RateUsLink());
}

void SettingsListner::OnPress_Withdraw() {
    Analytics::LogEvent("Settings_Press_Withdraw");
    PlayClick();
    // Both banners are hidden before the confirmation dialog is created, so they are asked to go
    // before the consent question appears.
    AdsManagerWrapper::Instance().HideMediumBanner();
    AdsManagerWrapper::Instance().HideSmallBannerEvent();
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Sure();
}

void SettingsListner::OnPress_Language() {
    PlayClick();
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_LanguagePanel();
}

void SettingsListner::OnPress_Close() {
    Analytics::LogEvent("Settings_Press_Close");
    PlayClick();
    CloseScreen();
}

// ---------------------------------------------------------------- display and keys

void SettingsListner::OnPress_FullScreen(bool _val) {
    DesktopSettings::SetFullScreen(_val);
    ShowSwitches();
}

void SettingsListner::OnPress_ReducedMotion(bool _val) {
    // The choice is stored as 1 or 0 under CameraFeel's own key, with no direct call to any
    // camera.
    sr::PlayerPrefs::SetInt(CameraFeel::kReducedMotionKey, _val ? 1 : 0);
    ShowSwitches();
}

void SettingsListner::OnPress_ZoneWords(bool _val) {
    sr::PlayerPrefs::SetInt(kZoneWordsKey, _val ? 1 : 0);
    ShowSwitches();
}

void SettingsListner::OnPress_VSync(bool _val) {
    DesktopSettings::SetVSync(_val);
    ShowSwitches();
}

void SettingsListner::OnPress_Page(int _page) {
    // An index outside the list leaves the current page and any key wait as they are.
    if (_page < 0 || size_t(_page) >= pages.size()) return;
    // Leaving the page drops a pending key choice. Otherwise the next key pressed on another page
    // would be bound, and the Close button would stay disabled.
    if (rebinding_ >= 0) SetRebinding(-1);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]) pages[i]->SetActive(int(i) == _page);
        // The tab list may be shorter than the page list; pages beyond its end simply have no
        // frame to light.
        if (i < tabFrames.size() && tabFrames[i]) tabFrames[i]->SetActive(int(i) == _page);
    }
}

void SettingsListner::ShowSwitches() {
    for (sr::Toggle* t : {musicToggle.Get(), soundToggle.Get(), fullScreenToggle.Get(), vSyncToggle.Get(),
                         reducedMotionToggle.Get(), zoneWordsToggle.Get()}) {
        if (!t) continue;
        // The label is looked up by the child name "State", so a toggle without that child, or
        // without a Text on it, is skipped.
        sr::Transform* label = t->transform().Find("State");
        sr::Text* text = label ? label->gameObject().GetComponent<sr::Text>() : nullptr;
        if (text) text->SetText(t->isOn ? "ON" : "OFF");
    }
}

void SettingsListner::OnPress_Quality(int _level) {
    PlayClick();
    DesktopSettings::SetQuality(_level);
    // The frames are drawn from the level read back from the engine, not from _level, so they show
    // what is really in force.
    ShowQuality();
}

void SettingsListner::OnPress_Rebind(int _action) {
    // The range check protects the later casts of rebinding_ to Action.
    if (_action < 0 || _action >= DesktopSettings::kActionCount) return;
    PlayClick();
    // There is one slot for the wait, so pressing another action's button moves the wait there,
    // and the first label returns to its key name.
    SetRebinding(_action);
}

void SettingsListner::SetRebinding(int action) {
    rebinding_ = action;
    // A negative action means that no wait is running, which gives the Close button back.
    if (closeButton) closeButton->SetInteractable(action < 0);
    ShowKeys();
}

void SettingsListner::ShowQuality() {
    const int level = sr::QualitySettings::GetQualityLevel();
    for (size_t i = 0; i < qualityFrames.size(); ++i) {
        // At most one frame is lit; if the level has no frame in the list, all of them go dark.
        if (qualityFrames[i]) qualityFrames[i]->SetActive(int(i) == level);
    }
}

void SettingsListner::ShowKeys() {
    // The loop stops at the shorter of the label list and the action count. With rebinding_ at 2,
    // the third label shows the prompt; at -1 no index matches, so each label shows its key.
    for (size_t i = 0; i < keyTexts.size() && int(i) < DesktopSettings::kActionCount; ++i) {
        if (!keyTexts[i]) continue;
        keyTexts[i]->SetText(int(i) == rebinding_ ? "PRESS A KEY..." : DesktopSettings::KeyText(Action(i)));
    }
}
