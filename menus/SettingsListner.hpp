// SettingsListner: the settings popup ("UI/Settings",
// GameManager::InstantiateUI_Settings). Music and effects switches and
// volumes act on the sound manager at once and are kept in the progress
// record; the privacy page and the store's rating page open from here, and
// Withdraw starts taking back the advertising consent (the "UI/Sure"
// confirmation). While it is open the medium banner shows.
//
// Beside them, what desktop players expect (DesktopSettings, kept under keys of
// their own): full screen, vsync, the graphics quality 0-2, and the key of each
// driving action, shown with the key's name on the player's keyboard. Pressing
// an action's key button waits for the next key (Escape gives up).
//
// The switches start from the stored settings. Switching music off silences
// the music but leaves its slider where it is; moving the slider afterwards
// makes it audible again at the new volume.
#pragma once

#include <vector>

#include "core/ScreenBase.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

class SettingsListner : public ScreenBase {
    SR_CLASS(SettingsListner, ScreenBase)
public:
    sr::Handle<sr::Slider> soundSlider;
    sr::Handle<sr::Slider> musicSlider;
    sr::Handle<sr::Text> versionTxt;
    // Ours: the switches, the quality choice's frames (one per level) and the
    // key labels (one per DesktopSettings::Action, in its order).
    sr::Handle<sr::Toggle> musicToggle;
    sr::Handle<sr::Toggle> soundToggle;
    sr::Handle<sr::Toggle> fullScreenToggle;
    sr::Handle<sr::Toggle> vSyncToggle;
    sr::Handle<sr::Toggle> reducedMotionToggle; // no camera shake or view kick (CameraFeel)
    sr::Handle<sr::Toggle> zoneWordsToggle;     // the word signs over the course's zones
    std::vector<sr::Handle<sr::GameObject>> qualityFrames;
    std::vector<sr::Handle<sr::Text>> keyTexts;
    // The popup's pages (sound and display, controls) and their tabs' frames:
    // the popup stands beside the medium banner, so it shows one at a time.
    std::vector<sr::Handle<sr::GameObject>> pages;
    std::vector<sr::Handle<sr::GameObject>> tabFrames;
    // The Close button, held back while a key is being chosen: Escape then
    // means "keep the old key", not "close the settings".
    sr::Handle<sr::Selectable> closeButton;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void OnPress_Music(bool _val);
    void OnPress_Sound(bool _val);
    void OnPress_ReducedMotion(bool _val);
    // Zone words: on (the default) puts a word over each zone of the course;
    // the course builder reads it when it builds the next course.
    static constexpr const char* kZoneWordsKey = "Settings_ZoneWords";
    void OnPress_ZoneWords(bool _val);
    void OnSoundSliderValueChange(float _val);
    void OnMusicSliderValueChange(float _val);
    void OnPress_PrivacyPolicy();
    void OnPress_RateUs();
    void OnPress_Withdraw();
    void OnPress_Language();
    void OnPress_Close();
    void OnPress_FullScreen(bool _val);
    void OnPress_VSync(bool _val);
    void OnPress_Quality(int _level);
    void OnPress_Rebind(int _action);
    void OnPress_Page(int _page);

    // The action whose key is being chosen, or -1.
    int rebinding() const { return rebinding_; }

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<SettingsListner>& c);

private:
    void ShowQuality();
    void ShowKeys();
    // Each switch's "State" label reads ON or OFF.
    void ShowSwitches();
    void SetRebinding(int action);
    int rebinding_ = -1;
};
