// AudioDevice: what AudioSystem plays sounds through. Two of them:
//   NullAudioDevice  headless runs and machines without sound: no device is
//                    opened; a voice "plays" for its clip's length of loop time
//                    (forever when looping), advanced by AudioSystem each frame.
//   MixerAudioDevice (MixerAudioDevice.hpp) SDL_mixer, window builds only.
// Voices are device-chosen numbers; a finished voice's number is never reused.
// Volumes arrive already multiplied out (master x source x one-shot scale) and
// clamped to 0..1. Only AudioSystem talks to a device.
#pragma once

#include <vector>

#include <cstdint>
#include <unordered_map>

namespace sr {

class AudioClip;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Starts the clip; returns a voice number, or 0 when it cannot play.
    virtual uint32_t Start(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void SetVolume(uint32_t voice, float volume) = 0;
    virtual void SetPaused(uint32_t voice, bool paused) = 0;
    // Playback rate of a looping voice (1 = as recorded); devices without it
    // play at 1.
    virtual void SetPitch(uint32_t /*voice*/, float /*pitch*/) {}
    // True once the voice has played to its end (or was cut off).
    virtual bool Finished(uint32_t voice) = 0;
    // Loop time that passed since the last call (seconds, real time).
    virtual void Advance(double /*seconds*/) {}
    // Decodes the clip ahead of its first play, where decoding is a thing.
    virtual void Preload(const AudioClip& /*clip*/) {}
};

class NullAudioDevice : public AudioDevice {
public:
    NullAudioDevice() { voices_.reserve(32); } // as many as a drive plays at once
    const char* name() const override { return "null"; }
    uint32_t Start(const AudioClip& clip, float volume, bool loop) override;
    void Stop(uint32_t voice) override;
    void SetVolume(uint32_t, float) override {}
    void SetPaused(uint32_t voice, bool paused) override;
    void SetPitch(uint32_t voice, float pitch) override;
    bool Finished(uint32_t voice) override;
    void Advance(double seconds) override;
    // The pitch last set on a voice (1 when never set or gone).
    float PitchOf(uint32_t voice) const;

private:
    struct Voice {
        double length = 0.0;
        double elapsed = 0.0;
        bool loop = false;
        bool paused = false;
        float pitch = 1.f;
        uint32_t id = 0;
    };
    Voice* Find(uint32_t voice);
    // By rising id (ids are handed out in order); kept capacity, so starting a
    // sound allocates nothing once a few have played.
    std::vector<Voice> voices_;
    uint32_t next_ = 1;
};

} // namespace sr
