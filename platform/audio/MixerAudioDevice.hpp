// MixerAudioDevice: sound through SDL_mixer, for window builds. It is the one
// owner of the mixer: it opens the device (44.1 kHz stereo), owns every channel
// and every decoded buffer, and closes it all when it goes.
//
// Everything plays on mixer channels, music included: a clip is decoded whole
// into memory (Mix_LoadWAV_RW reads WAV and OGG) and a looping clip is a channel
// played with loop -1. One path for effects and music keeps volume, pause and
// end-of-clip handling the same for both; the price is memory for long music,
// which is fine for a game whose music tracks are short loops.
// End of a clip is seen by polling Mix_Playing on the main thread (Finished),
// never through the mixer's callback thread.
// Pitch: a looping voice whose pitch is set gets a channel effect that reads
// the decoded clip at that rate in place of the mixer's own read (linear
// interpolation); the rate is handed to the mixer thread atomically.
// Channels: 32 to begin with, doubled up to 256 when all are busy.
// Opening can take a while (a machine without sound tries every driver, and
// SDL then waits for its device watcher thread to stop), so the game opens it
// on a thread of its own (`MixerAudioOpening`) and takes the device when it is there.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.hpp"

struct Mix_Chunk;
struct SDL_Thread;

namespace sr {

class MixerAudioDevice : public AudioDevice {
public:
    // Opens the sound device; null when there is none. `report` gets the one
    // line to log: what opened, or why nothing did.
    static std::unique_ptr<MixerAudioDevice> Open(std::string& report);

    ~MixerAudioDevice() override;

    const char* name() const override { return "SDL_mixer"; }
    uint32_t Start(const AudioClip& clip, float volume, bool loop) override;
    void Stop(uint32_t voice) override;
    void SetVolume(uint32_t voice, float volume) override;
    void SetPaused(uint32_t voice, bool paused) override;
    void SetPitch(uint32_t voice, float pitch) override;
    bool Finished(uint32_t voice) override;
    void Preload(const AudioClip& clip) override { Chunk(clip); }

private:
    // What the pitch effect of one channel reads; lives as long as the device.
    struct Resampler {
        const Mix_Chunk* chunk = nullptr;
        double position = 0.0; // in frames; touched only on the mixer thread
        std::atomic<float> rate{1.f};
        int channels = 2;
    };
    static void ResampleEffect(int channel, void* stream, int len, void* user);

    MixerAudioDevice() = default;
    Mix_Chunk* Chunk(const AudioClip& clip);
    int FreeChannel();
    int ChannelOf(uint32_t voice) const;

    std::unordered_map<std::string, Mix_Chunk*> chunks_; // by file; null: failed to decode
    std::vector<uint32_t> channelVoice_;                 // voice on each channel, 0 when none
    std::vector<const Mix_Chunk*> channelChunk_;         // the looping clip on each channel, null when none
    std::vector<std::unique_ptr<Resampler>> resamplers_; // per channel, made on first pitch change
    uint32_t next_ = 1;
};

// The device opened on a thread of its own, so nothing waits for it. Only
// MixerAudioDevice::Open runs there; the result is handed over once, to the
// thread that takes it.
class MixerAudioOpening {
public:
    MixerAudioOpening();
    ~MixerAudioOpening(); // waits for the thread; a device nobody took is closed
    MixerAudioOpening(const MixerAudioOpening&) = delete;
    MixerAudioOpening& operator=(const MixerAudioOpening&) = delete;
    bool done() const;
    // Waits for the thread when it is still at work. The device (null when
    // none opened) and the line to log.
    std::unique_ptr<MixerAudioDevice> Take(std::string& report);

private:
    static int Run(void* self);
    SDL_Thread* thread_ = nullptr;
    std::atomic<bool> done_{false};
    std::unique_ptr<MixerAudioDevice> device_; // written by the thread before done_
    std::string report_;
};

} // namespace sr
