#include "platform/audio/AudioSource.hpp"

#include <algorithm>

#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {

SR_DEFINE_CLASS(AudioSource)

namespace {
// The engine's audio system once it exists, kept for the engine's life (a
// subsystem lives as long as its engine), so a source asked every frame
// whether it plays does not look it up by type each time.
AudioSystem* Existing() {
    thread_local uint64_t engine = 0;
    thread_local AudioSystem* audio = nullptr;
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (audio && engine == e->serial()) return audio;
    audio = e->FindSubsystem<AudioSystem>();
    engine = e->serial();
    return audio;
}
} // namespace

float AudioSource::volume() const { return volume_ > 0.f ? std::min(volume_, 1.f) : 0.f; }
void AudioSource::SetVolume(float volume) { volume_ = volume > 0.f ? std::min(volume, 1.f) : 0.f; } // NaN reads as 0

void AudioSource::SetPitch(float pitch) { pitch_ = pitch > 0.25f ? std::min(pitch, 4.f) : 0.25f; } // NaN reads as 0.25

void AudioSource::Play() {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject().name + "' is hidden or disabled; " + clip->path + " not played");
        return;
    }
    AudioSystem& audio = AudioSystem::Get();
    if (mainVoice_) audio.StopVoice(mainVoice_);
    mainVoice_ = audio.Start(*this, clip, 1.f, false, loop);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
    if (!oneShotClip) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject().name + "' is hidden or disabled; " + oneShotClip->path +
                     " not played");
        return;
    }
    AudioSystem::Get().Start(*this, oneShotClip, volumeScale > 0.f ? volumeScale : 0.f, true, false);
}

void AudioSource::Stop() {
    AudioSystem::Get().StopSource(*this, true);
    mainVoice_ = 0;
}

void AudioSource::Pause() {
    if (AudioSystem* audio = Existing()) audio->PauseSource(*this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* audio = Existing()) audio->PauseSource(*this, false);
}

bool AudioSource::isPlaying() const {
    if (voiceCount_ <= 0) return false; // the audio system holds nothing of it
    const AudioSystem* audio = Existing();
    return audio && audio->IsSourcePlaying(*this);
}

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.Op("Play", &AudioSource::Play);
    c.Op("Stop", &AudioSource::Stop);
    c.Op("Pause", &AudioSource::Pause);
    c.Op("UnPause", &AudioSource::UnPause);
}

void AudioSource::Reflect(Reflector& r) {
    r("clip", clip);
    r("volume", volume_);
    r("loop", loop);
    r("playOnAwake", playOnAwake);
    r("mute", mute);
    r("pitch", pitch_);
    SetVolume(volume_);
    SetPitch(pitch_);
}


void AudioSource::Start() {
    // Decode ahead of the first play, at load time rather than mid-game.
    if (clip) AudioSystem::Get().Preload(*clip);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (AudioSystem* audio = Existing()) audio->StopSource(*this, false);
    mainVoice_ = 0;
}

void AudioSource::OnDestroy() {
    if (AudioSystem* audio = Existing()) audio->StopSource(*this, false);
    mainVoice_ = 0;
}

} // namespace sr
