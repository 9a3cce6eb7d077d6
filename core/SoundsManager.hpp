// SoundsManager: every piece of music and every sound effect of the game, on
// two sources of the persistent start-up object: effects (overlapping
// one-shots) and music (one clip). Other code names the clip it wants by its
// field and asks for it here. The stored switches and volumes live in the
// progress record; the start step applies them.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Component.hpp"

class SoundsManager : public sr::Component {
    SR_CLASS(SoundsManager, sr::Component)
public:
    using Clip = std::shared_ptr<sr::AudioClip>;

    sr::Handle<sr::AudioSource> soundSource;
    sr::Handle<sr::AudioSource> musicSource;
    float defaultSoundSourceVolume = 1.f;
    float defaultMusicSourceVolume = 1.f;

    Clip menuBG, gameBG, buttonPress, Menu_Option, Scroll, levelComplete, goodJobVocal, levelFail, tryAgainVocal;
    Clip countdownTimer3, countdownTimer2, countdownTimer1, countdownTimerEnd, countdownBg;
    std::vector<Clip> startAnimationSound;
    Clip Start_Race_Sound, CheckPoint;
    std::vector<Clip> AppSounds;
    Clip singleCoinsSound, coinEffect, dailyrewardVocalSoundEffect;
    Clip Back_From_Menu, Car_select, Menu_Enter, AreYouReady, exhaustSound;
    // The driving car's sounds (CarAudio plays them): loops and the landing thud.
    Clip engineLoop, tyreSqueal, landingThud, windLoop, nitrousHiss;

    // How loud an effect plays now: the effects source's volume (the player's
    // sound switch and volume), 0 while it is muted or missing. Sounds that
    // play on sources of their own multiply their volume by it.
    float EffectsLevel() const;

    void PlaySound(const Clip& _clip);
    // A one-shot at a share (0..1) of the effects volume.
    void PlaySound(const Clip& _clip, float _scale);
    void PlaySoundAfterStop(const Clip& _clip);
    void Stop_PlayingSound();
    void PlayMusic_Menu();
    void PlayMusic_Game();
    void Set_MusicStatus(bool _val);
    void Set_SoundStatus(bool _val);
    void Set_SoundVolume(float _val);
    void Set_MusicVolume(float _val);
    void HudAccelHandingStatus(bool _pressed);

    void Start() override;
    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<SoundsManager>& c);
};
