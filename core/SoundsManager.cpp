/*
 * Plays effects through one audio source and music through another, and does nothing audible when
 * a source is missing. The status switches and the volume setters write the same source volumes,
 * so the latest call wins. The switches also record their choice in the player record, while the
 * volume setters touch only the source. Start brings both sources in line with that record.
 */
#include "core/SoundsManager.hpp"

#include <algorithm>

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(SoundsManager)

void SoundsManager::Describe(sr::ClassBuilder<SoundsManager>& c) {
    c.Op("Stop_PlayingSound", &SoundsManager::Stop_PlayingSound);
    c.Op("PlayMusic_Menu", &SoundsManager::PlayMusic_Menu);
    c.Op("PlayMusic_Game", &SoundsManager::PlayMusic_Game);
    c.Op("Set_MusicStatus", &SoundsManager::Set_MusicStatus);
    c.Op("Set_SoundStatus", &SoundsManager::Set_SoundStatus);
    c.Op("Set_SoundVolume", &SoundsManager::Set_SoundVolume);
    c.Op("Set_MusicVolume", &SoundsManager::Set_MusicVolume);
    c.Op("HudAccelHandingStatus", &SoundsManager::HudAccelHandingStatus);
}

void SoundsManager::Reflect(sr::Reflector& r) {
    r("soundSource", soundSource);
    r("musicSource", musicSource);
    r("defaultSoundSourceVolume", defaultSoundSourceVolume);
    r("defaultMusicSourceVolume", defaultMusicSourceVolume);
    r("menuBG", menuBG);
    r("gameBG", gameBG);
    r("buttonPress", buttonPress);
    r("Menu_Option", Menu_Option);
    r("Scroll", Scroll);
    r("levelComplete", levelComplete);
    r("goodJobVocal", goodJobVocal);
    r("levelFail", levelFail);
    r("tryAgainVocal", tryAgainVocal);
    r("countdownTimer3", countdownTimer3);
    r("countdownTimer2", countdownTimer2);
    r("countdownTimer1", countdownTimer1);
    r("countdownTimerEnd", countdownTimerEnd);
    r("countdownBg", countdownBg);
    r("startAnimationSound", startAnimationSound);
    r("Start_Race_Sound", Start_Race_Sound);
    r("CheckPoint", CheckPoint);
    r("AppSounds", AppSounds);
    r("singleCoinsSound", singleCoinsSound);
    r("coinEffect", coinEffect);
    r("dailyrewardVocalSoundEffect", dailyrewardVocalSoundEffect);
    r("Back_From_Menu", Back_From_Menu);
    r("Car_select", Car_select);
    r("Menu_Enter", Menu_Enter);
    r("AreYouReady", AreYouReady);
    r("exhaustSound", exhaustSound);
    r("engineLoop", engineLoop);
    r("tyreSqueal", tyreSqueal);
    r("landingThud", landingThud);
    r("windLoop", windLoop);
    r("nitrousHiss", nitrousHiss);
}

// DB must be in place before this runs. The switches write back the same values they were just
// given.
void SoundsManager::Start() {
    Prefs_Data& p = Toolbox::DB()->Prefs();
    Set_MusicStatus(p.gameAudio);
    Set_SoundStatus(p.gameSound);
    // The stored volumes come last: after a start they hold whatever the switches say.
    Set_SoundVolume(p.soundVolume);
    // With the record's initial values, effects end at 1 and music at 0.4, replacing the default
    // source volumes set by the switches.
    Set_MusicVolume(p.musicVolume);
}

// An unset clip or source is skipped silently, so callers can pass clip fields such as buttonPress
// unchecked.
void SoundsManager::PlaySound(const Clip& _clip) {
    if (_clip && soundSource) soundSource->PlayOneShot(_clip);
}

void SoundsManager::PlaySound(const Clip& _clip, float _scale) {
    if (_clip && soundSource) soundSource->PlayOneShot(_clip, _scale);
}

// Folds a missing source, mute and volume into one number: a source at 0.6 that is muted answers
// 0.
float SoundsManager::EffectsLevel() const {
    const sr::AudioSource* s = soundSource.Get();
    return s && !s->mute ? s->volume() : 0.f;
}

// The stop has to come first, or it would cut off the new clip as well.
void SoundsManager::PlaySoundAfterStop(const Clip& _clip) {
    Stop_PlayingSound();
    PlaySound(_clip);
}

void SoundsManager::Stop_PlayingSound() {
    if (soundSource) soundSource->Stop();
}

// Only the clip changes, not the volume, so music switched off stays silent through a change of
// track.
void SoundsManager::PlayMusic_Menu() {
    if (!musicSource) return;
    musicSource->clip = menuBG;
    musicSource->Play();
}

void SoundsManager::PlayMusic_Game() {
    if (!musicSource) return;
    musicSource->clip = gameBG;
    musicSource->Play();
}

// Off means volume 0, not a stop, so switching back on needs no new Play. On restores the default
// source volume, not the stored musicVolume. The choice is recorded even without a source.
void SoundsManager::Set_MusicStatus(bool _val) {
    if (musicSource) musicSource->SetVolume(_val ? defaultMusicSourceVolume : 0.f);
    if (DB* db = Toolbox::DB()) db->Prefs().gameAudio = _val;
}

// Works like the music switch; while off, EffectsLevel answers 0 too.
void SoundsManager::Set_SoundStatus(bool _val) {
    if (soundSource) soundSource->SetVolume(_val ? defaultSoundSourceVolume : 0.f);
    if (DB* db = Toolbox::DB()) db->Prefs().gameSound = _val;
}

// The record's soundVolume stays as it was; a caller that wants the level back at the next Start
// must store it there as well.
void SoundsManager::Set_SoundVolume(float _val) {
    if (soundSource) soundSource->SetVolume(_val);
}

void SoundsManager::Set_MusicVolume(float _val) {
    if (musicSource) musicSource->SetVolume(_val);
}

// A press lowers the music by 0.7 but not below 0: 1.0 becomes 0.3, and 0.4 becomes 0. A second
// press without a release lowers it again. Release sets the stored musicVolume, not the level
// heard before the press.
void SoundsManager::HudAccelHandingStatus(bool _pressed) {
    if (!musicSource) return;
    if (_pressed) musicSource->SetVolume(std::max(0.f, musicSource->volume() - 0.7f));
    else if (DB* db = Toolbox::DB()) musicSource->SetVolume(db->Prefs().musicVolume);
}
