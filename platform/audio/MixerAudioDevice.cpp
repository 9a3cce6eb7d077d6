#include "platform/audio/MixerAudioDevice.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.hpp"
#include "platform/engine/Log.hpp"

namespace sr {
namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

int MixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }
} // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: SDL audio did not start: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("no sound: the audio device did not open: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice());
    device->channelVoice_.assign(size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    Log::Info("sound: SDL_mixer on " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return device;
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::Chunk(const AudioClip& clip) {
    if (clip.file.empty()) return nullptr;
    if (auto it = chunks_.find(clip.file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(clip.file.c_str(), "rb")) chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) Log::Warning("sound file " + clip.file + " did not decode: " + Mix_GetError());
    chunks_[clip.file] = chunk; // a failure is remembered, so it is logged once
    return chunk;
}

int MixerAudioDevice::FreeChannel() {
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
            if (!Mix_Playing(int(ch))) {
                channelVoice_[ch] = 0; // whatever played here has ended
                return int(ch);
            }
        }
        const int have = int(channelVoice_.size());
        if (have >= kMaxChannels) break;
        channelVoice_.resize(size_t(Mix_AllocateChannels(std::min(have * 2, kMaxChannels))), 0);
    }
    return -1;
}

int MixerAudioDevice::ChannelOf(uint32_t voice) const {
    if (voice == 0) return -1;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        if (channelVoice_[ch] == voice) return int(ch);
    }
    return -1;
}

uint32_t MixerAudioDevice::Start(const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return 0;
    const int ch = FreeChannel();
    if (ch < 0) {
        Log::Warning("sound: all " + std::to_string(kMaxChannels) + " channels busy; " + clip.path + " not played");
        return 0;
    }
    // The volume goes on the idle channel first, so no buffer mixes at the old one.
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("sound: " + clip.path + " did not play: " + Mix_GetError());
        return 0;
    }
    const uint32_t voice = next_++;
    channelVoice_[size_t(ch)] = voice;
    return voice;
}

void MixerAudioDevice::Stop(uint32_t voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelVoice_[size_t(ch)] = 0;
}

void MixerAudioDevice::SetVolume(uint32_t voice, float volume) {
    const int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void MixerAudioDevice::SetPaused(uint32_t voice, bool paused) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (paused) Mix_Pause(ch);
    else Mix_Resume(ch);
}

bool MixerAudioDevice::Finished(uint32_t voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return true;
    if (Mix_Playing(ch)) return false; // paused channels count as playing
    channelVoice_[size_t(ch)] = 0;
    return true;
}

} // namespace sr
