/*
 * Plays clips on SDL_mixer channels and gives each playing sound a voice id. Start fetches the
 * clip's decoded chunk, picks an idle channel and notes the id in channelVoice_, where later calls
 * search for it; an id cleared by Stop, Finished or FreeChannel finds no channel any more. Loops
 * are also noted in channelChunk_, which SetPitch needs to attach ResampleEffect. That effect runs
 * on the mixer thread and reads its channel's Resampler. MixerAudioOpening runs Open on its own
 * thread and passes the device on through Take.
 */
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

// SDL_mixer volumes are whole steps from 0 to 128: 0.5 gives 64, and 1.7 is clamped to 1 first and
// gives 128.
int MixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }
} // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& report) {
    // No logging here: this may run off the main thread.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        report = std::string("no sound: SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The error text is copied before the teardown, which then undoes the earlier steps in
        // reverse order.
        report = std::string("no sound: the audio device did not open: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice());
    device->channelVoice_.assign(size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    device->channelChunk_.assign(device->channelVoice_.size(), nullptr);
    report = "sound: SDL_mixer on " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return device;
}

MixerAudioOpening::MixerAudioOpening() {
    thread_ = SDL_CreateThread(&MixerAudioOpening::Run, "sound open", this);
    if (!thread_) Run(this); // no thread to be had: opened here and now
}

MixerAudioOpening::~MixerAudioOpening() {
    if (thread_) SDL_WaitThread(thread_, nullptr);
}

int MixerAudioOpening::Run(void* self) {
    auto* o = static_cast<MixerAudioOpening*>(self);
    o->device_ = MixerAudioDevice::Open(o->report_);
    // Stored last, with release: a thread that sees done() true through its acquire load also sees
    // device_ and report_ complete.
    o->done_.store(true, std::memory_order_release);
    return 0;
}

bool MixerAudioOpening::done() const { return done_.load(std::memory_order_acquire); }

std::unique_ptr<MixerAudioDevice> MixerAudioOpening::Take(std::string& report) {
    if (thread_) {
        SDL_WaitThread(thread_, nullptr);
        // The wait frees the thread handle; clearing it keeps the destructor from waiting on it
        // again.
        thread_ = nullptr;
    }
    report = std::move(report_);
    return std::move(device_);
}

MixerAudioDevice::~MixerAudioDevice() {
    // Channels stop before their chunks are freed, since the mixer thread reads those buffers.
    // resamplers_ is destroyed after this body, when the mixer is closed and no effect can use it.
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
    // When the first pass finds all channels busy, the count doubles (32, 64, 128, 256) and the
    // second pass finds a new one. With 256 busy the result is -1. A paused channel counts as
    // playing, so a held voice never loses its place.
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
        channelChunk_.resize(channelVoice_.size(), nullptr);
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
    // Only loops are noted, so SetPitch leaves one-shots alone.
    channelChunk_[size_t(ch)] = loop ? chunk : nullptr;
    return voice;
}

void MixerAudioDevice::Stop(uint32_t voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch); // also drops the channel's effects
    channelVoice_[size_t(ch)] = 0;
    channelChunk_[size_t(ch)] = nullptr;
    // Halting dropped the effect, so the Resampler forgets its chunk. Otherwise the next loop of
    // the same clip on this channel would look already attached in SetPitch and play without its
    // pitch.
    if (size_t(ch) < resamplers_.size() && resamplers_[size_t(ch)]) resamplers_[size_t(ch)]->chunk = nullptr;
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

void MixerAudioDevice::ResampleEffect(int, void* stream, int len, void* user) {
    auto* r = static_cast<Resampler*>(user);
    const int channels = r->channels;
    const auto* in = reinterpret_cast<const Sint16*>(r->chunk->abuf);
    // A frame is one 16-bit sample per channel: 4 bytes in stereo, so 4000 bytes hold 1000 frames.
    const int frames = int(r->chunk->alen / Uint32(2 * channels));
    if (frames < 2) return;
    auto* out = static_cast<Sint16*>(stream);
    const int outFrames = len / (2 * channels);
    const double rate = double(r->rate.load(std::memory_order_relaxed));
    double pos = r->position;
    for (int f = 0; f < outFrames; ++f) {
        const int i0 = int(pos);
        // The frame after the last is the first, which closes the loop. At position 9.25 of a
        // 10-frame clip, the sample lies a quarter of the way from frame 9 to frame 0.
        const int i1 = (i0 + 1) % frames;
        const float t = float(pos - double(i0));
        for (int c = 0; c < channels; ++c) {
            const float a = in[i0 * channels + c];
            const float b = in[i1 * channels + c];
            out[f * channels + c] = Sint16(a + (b - a) * t);
        }
        pos += rate;
        while (pos >= double(frames)) pos -= double(frames);
    }
    r->position = pos;
}

void MixerAudioDevice::SetPitch(uint32_t voice, float pitch) {
    const int ch = ChannelOf(voice);
    if (ch < 0 || !channelChunk_[size_t(ch)]) return;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS) return; // plays at 1
    // Growing moves only the pointers; each Resampler stays where it is, so effects registered
    // with its address keep working.
    if (resamplers_.size() < channelVoice_.size()) resamplers_.resize(channelVoice_.size());
    std::unique_ptr<Resampler>& r = resamplers_[size_t(ch)];
    if (!r) r = std::make_unique<Resampler>();
    if (r->chunk != channelChunk_[size_t(ch)]) {
        // A new voice on this channel: (re)attach the effect to its clip. The
        // mixer locks its thread out while an effect is unregistered.
        Mix_UnregisterEffect(ch, &MixerAudioDevice::ResampleEffect);
        // A new voice reads from frame 0. Later calls for it skip this block and change only the
        // rate.
        r->chunk = channelChunk_[size_t(ch)];
        r->channels = channels;
        r->position = 0.0;
        Mix_RegisterEffect(ch, &MixerAudioDevice::ResampleEffect, nullptr, r.get());
    }
    r->rate.store(pitch, std::memory_order_relaxed);
}

bool MixerAudioDevice::Finished(uint32_t voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return true;
    if (Mix_Playing(ch)) return false; // paused channels count as playing
    channelVoice_[size_t(ch)] = 0;
    return true;
}

} // namespace sr
