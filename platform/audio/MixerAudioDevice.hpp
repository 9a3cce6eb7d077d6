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
// Channels: 32 to begin with, doubled up to 256 when all are busy.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.hpp"

struct Mix_Chunk;

namespace sr {

class MixerAudioDevice : public AudioDevice {
public:
    // Opens the sound device; null (one log line) when there is none.
    static std::unique_ptr<MixerAudioDevice> Open();
    ~MixerAudioDevice() override;

    const char* name() const override { return "SDL_mixer"; }
    uint32_t Start(const AudioClip& clip, float volume, bool loop) override;
    void Stop(uint32_t voice) override;
    void SetVolume(uint32_t voice, float volume) override;
    void SetPaused(uint32_t voice, bool paused) override;
    bool Finished(uint32_t voice) override;
    void Preload(const AudioClip& clip) override { Chunk(clip); }

private:
    MixerAudioDevice() = default;
    Mix_Chunk* Chunk(const AudioClip& clip);
    int FreeChannel();
    int ChannelOf(uint32_t voice) const;

    std::unordered_map<std::string, Mix_Chunk*> chunks_; // by file; null: failed to decode
    std::vector<uint32_t> channelVoice_;                 // voice on each channel, 0 when none
    uint32_t next_ = 1;
};

} // namespace sr
