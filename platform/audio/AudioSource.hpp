// AudioSource: a player of sound clips on an object. Its own clip plays with
// Play() (restarting it, looping when `loop` is set); PlayOneShot lays any
// number of extra clips over it, each once, none cutting off another. Stop()
// ends all of them. Volume 0..1 and mute act on everything the source plays,
// also on what is already playing. A source that is hidden or destroyed falls
// silent; with playOnAwake it plays its clip each time it is shown.
// Sound is not positional: where the object is changes nothing.
// Pitch (SetPitch, 0.25..4, 1 = as recorded) is the playback rate of the
// source's looping clip: an engine note follows the revs this way. It reaches
// what already plays at the end of the frame; one-shots always play at 1.
//
// Prefab fields: "clip" (resource path), "volume" (1), "loop" (false),
// "playOnAwake" (true), "mute" (false), "pitch" (1). Named operations: Play, Stop, Pause, UnPause.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.hpp"
#include "platform/engine/Component.hpp"

namespace sr {

class AudioSource : public Component {
    SR_CLASS(AudioSource, Component)
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    float volume() const;            // 0..1
    void SetVolume(float volume);    // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);      // clamped to 0.25..4

    // Starts `clip` from its beginning, stopping what an earlier Play started
    // (one-shots go on). Nothing happens without a clip.
    void Play();
    // Plays `oneShotClip` once on top of whatever plays; volumeScale multiplies
    // the source volume. Null plays nothing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1.f);
    // Ends everything the source plays.
    void Stop();
    void Pause();
    void UnPause();
    // Something of this source is sounding (started, not ended, not paused).
    bool isPlaying() const;

    static void Describe(ClassBuilder<AudioSource>& c);
    void Reflect(Reflector& r) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    uint32_t mainVoice_ = 0;
    // How many of the audio system's voices are this source's (kept by the
    // system), so a silent source answers isPlaying without a look at them.
    int voiceCount_ = 0;
};

} // namespace sr
