/*
 * Plays the clips of audio sources as voices on a sound device and logs what was started and
 * stopped. Each entry in voices_ pairs the system's own id with the device's number and remembers
 * what the device was last told, so Sync sends only changes. EarlyUpdate adopts a newly opened
 * device, syncs, advances time and drops ended voices; PostLateUpdate syncs again for changes made
 * during the frame. Until the mixer has opened, the null device stands in and its voices do not
 * run down. A source's voiceCount_ has to follow the list, because the playing queries stop early
 * at zero.
 */
#include "platform/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/MixerAudioDevice.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"

namespace sr {
namespace {
constexpr size_t kMaxRecords = 4096;
constexpr size_t kNameBlock = 8192; // a game's sound and source names fit in one
} // namespace

// ------------------------------------------------------------ the null device

NullAudioDevice::Voice* NullAudioDevice::Find(uint32_t voice) {
    // Binary search works because Start appends rising ids and erasing keeps the order. The
    // pointer returned is good only until a voice is added or erased.
    auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const Voice& v, uint32_t id) { return v.id < id; });
    return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

uint32_t NullAudioDevice::Start(const AudioClip& clip, float, bool loop) {
    const uint32_t id = next_++;
    Voice v;
    // A clip of length 0 counts as finished the first time it is asked about, unless it loops.
    v.length = double(clip.length);
    v.loop = loop;
    v.id = id;
    voices_.push_back(v);
    return id;
}

void NullAudioDevice::Stop(uint32_t voice) {
    if (Voice* v = Find(voice)) voices_.erase(voices_.begin() + (v - voices_.data()));
}

void NullAudioDevice::SetPaused(uint32_t voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

void NullAudioDevice::SetPitch(uint32_t voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}

float NullAudioDevice::PitchOf(uint32_t voice) const {
    const Voice* v = const_cast<NullAudioDevice*>(this)->Find(voice);
    return v ? v->pitch : 1.f;
}

bool NullAudioDevice::Finished(uint32_t voice) {
    Voice* v = Find(voice);
    // An ended voice is erased below, so a later question about it finds nothing and must still
    // get true.
    if (!v) return true;
    // A clip of length L started at frame 0 is heard through the frames that
    // cover L seconds; the tolerance keeps 6 frames of 1/60 s at 0.1 s.
    if (v->loop || v->elapsed + 1e-6 < v->length) return false;
    // Over, and forgotten, as a sound card frees the channel: a voice nobody
    // stops would otherwise be advanced every frame for good.
    voices_.erase(voices_.begin() + (v - voices_.data()));
    return true;
}

void NullAudioDevice::Advance(double seconds) {
    for (Voice& v : voices_) {
        // Elapsed time ignores pitch: a voice at pitch 2 takes as long as one at pitch 1.
        if (!v.paused) v.elapsed += seconds;
    }
}

// ------------------------------------------------------------- the system

AudioSystem::AudioSystem() {
    if (!Application::isHeadless()) opening_ = std::make_unique<MixerAudioOpening>();
    // Sources can play from the first moment: this device takes their voices until the mixer is
    // ready, and goes on if opening it fails.
    device_ = std::make_unique<NullAudioDevice>();
    voices_.reserve(32);
    records_.reserve(kMaxRecords); // touched only as sounds come
    nameBlocks_.reserve(16);
    nameBlocks_.push_back(std::make_unique<char[]>(kNameBlock));
    recordNames_.reserve(256);
}

AudioSystem::~AudioSystem() {
    // Emptied first, so that a device taken over in the next step has no voices to start.
    voices_.clear();
    TakeOpenedDevice(true); // waits for the opening thread, for its log line
    device_.reset();
    AudioListener::ResetMaster();
}

void AudioSystem::Forget(const Voice& v) {
    // The source may already be gone, and then there is no count to lower.
    if (AudioSource* s = v.source.Get()) --s->voiceCount_;
}

// While the mixer is opening no voice counts as ended. Asking the null device can make it erase a
// finished voice; EarlyUpdate still drops the entry, as an unknown number also reads as finished.
bool AudioSystem::Ended(const Voice& v) const { return !opening_ && device_->Finished(v.deviceVoice); }

void AudioSystem::TakeOpenedDevice(bool wait) {
    // With wait set this goes on even if the opening is not done; otherwise it returns and the
    // next frame asks again.
    if (!opening_ || (!wait && !opening_->done())) return;
    std::string report;
    std::unique_ptr<MixerAudioDevice> opened = opening_->Take(report);
    opening_.reset();
    if (!opened) {
        // The null device goes on; the waiting voices run down from now.
        Log::Warning(report);
        waitingPreloads_.clear();
        return;
    }
    Log::Info(report);
    // Only file names were queued, so each goes over in a temporary clip with just that field
    // filled in.
    for (const std::string& file : waitingPreloads_) {
        AudioClip clip;
        clip.file = file;
        opened->Preload(clip);
    }
    waitingPreloads_.clear();
    // Every voice still waiting starts now, as it stands.
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        // The old number belongs to the null device, so it is stopped there before the new
        // device's number overwrites it.
        device_->Stop(v.deviceVoice);
        v.deviceVoice = opened->Start(*v.clip, v.deviceVolume, v.loop);
        // The new device may refuse a clip. The voice is then dropped, and i stays put because the
        // next voice has moved into its place.
        if (v.deviceVoice == 0) {
            Forget(v);
            voices_.erase(voices_.begin() + std::ptrdiff_t(i));
            continue;
        }
        // The new device knows nothing of earlier settings, so pitch and pause are sent again
        // where they differ from a fresh voice.
        if (v.loop && v.devicePitch != 1.f) opened->SetPitch(v.deviceVoice, v.devicePitch);
        if (v.devicePaused) opened->SetPaused(v.deviceVoice, true);
        ++i;
    }
    // Replaced last, because the loop above still stops voices on the old device.
    device_ = std::move(opened);
}

AudioSystem& AudioSystem::Get() { return Engine::Get().GetSubsystem<AudioSystem>(); }

const char* AudioSystem::deviceName() const { return device_->name(); }

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    opening_.reset(); // the device being opened, if any, is not wanted
    waitingPreloads_.clear();
    // Voices do not carry over to the given device: they are stopped on the old one, whose numbers
    // mean nothing to the new.
    for (const Voice& v : voices_) {
        device_->Stop(v.deviceVoice);
        Forget(v);
    }
    voices_.clear();
    device_ = std::move(device);
}

float AudioSystem::VolumeOf(const Voice& v, float master) const {
    const AudioSource* s = v.source.Get();
    if (!s || s->mute) return 0.f;
    // For example 0.5 master x 0.8 source x 0.5 scale = 0.2. A one-shot scale may exceed 1, so 1 x
    // 0.5 x 3 = 1.5 is cut to 1.
    const float volume = master * s->volume() * v.scale;
    return std::clamp(volume, 0.f, 1.f);
}

void AudioSystem::Sync() {
    Engine* engine = Engine::Current();
    // Kept in a member so that Start can hold a voice that begins between two syncs.
    held_ = AudioListener::pause() || Application::isPaused() || (engine && engine->suspended());
    const float master = AudioListener::volume();
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        const AudioSource* s = v.source.Get();
        // i is not advanced after the erase, or the voice that moves into this slot would be
        // skipped.
        if (!s || s->IsDestroying()) {
            device_->Stop(v.deviceVoice);
            Forget(v);
            voices_.erase(voices_.begin() + std::ptrdiff_t(i));
            continue;
        }
        // The general hold and the source's own pause are kept apart, so lifting one does not
        // resume a voice the other still holds.
        const bool paused = held_ || v.sourcePaused;
        if (paused != v.devicePaused) {
            device_->SetPaused(v.deviceVoice, paused);
            v.devicePaused = paused;
        }
        const float volume = VolumeOf(v, master);
        // Small differences are not sent, which spares the device a call per voice in every sync.
        if (std::fabs(volume - v.deviceVolume) > 1e-4f) {
            device_->SetVolume(v.deviceVoice, volume);
            v.deviceVolume = volume;
        }
        if (v.loop && std::fabs(s->pitch() - v.devicePitch) > 1e-4f) {
            device_->SetPitch(v.deviceVoice, s->pitch());
            v.devicePitch = s->pitch();
        }
        ++i;
    }
}

void AudioSystem::EarlyUpdate() {
    TakeOpenedDevice(false);
    Sync();
    if (opening_) return; // waiting voices do not run down
    // Runs after Sync, so a voice just paused gains no time from this frame. Unscaled time keeps
    // sounds at their real length when game time is slowed.
    device_->Advance(double(Time::unscaledDeltaTime()));
    std::erase_if(voices_, [&](const Voice& v) {
        if (!device_->Finished(v.deviceVoice)) return false;
        Forget(v);
        return true;
    });
}

void AudioSystem::PostLateUpdate() { Sync(); }

uint32_t AudioSystem::Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float scale, bool oneShot,
                            bool loop) {
    if (!clip) return 0;
    Voice v;
    v.id = nextVoice_++;
    v.source = Handle<AudioSource>(&source);
    v.clip = clip;
    v.scale = scale;
    v.loop = loop;
    const float volume = VolumeOf(v, AudioListener::volume());
    v.deviceVoice = device_->Start(*clip, volume, loop);
    // A refused clip leaves no list entry, no record and no raised count; 0 tells the caller there
    // is no voice.
    if (v.deviceVoice == 0) return 0;
    v.deviceVolume = volume;
    if (loop && source.pitch() != 1.f) {
        device_->SetPitch(v.deviceVoice, source.pitch());
        v.devicePitch = source.pitch();
    }
    // A new voice would otherwise sound until the next Sync noticed the hold.
    if (held_) {
        device_->SetPaused(v.deviceVoice, true);
        v.devicePaused = true;
    }
    Record(oneShot ? AudioRecordKind::OneShot : AudioRecordKind::Play, clip->path, volume, loop, source,
           v.devicePitch);
    voices_.push_back(std::move(v));
    ++source.voiceCount_;
    return voices_.back().id;
}

void AudioSystem::StopVoice(uint32_t voice) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        // A source can still hold the id of a voice that ended by itself; nothing matches then and
        // nothing happens.
        if (voices_[i].id != voice) continue;
        device_->Stop(voices_[i].deviceVoice);
        Forget(voices_[i]);
        voices_.erase(voices_.begin() + std::ptrdiff_t(i));
        return;
    }
}

void AudioSystem::StopSource(const AudioSource& source, bool record) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (!v.source.Is(&source)) return false;
        device_->Stop(v.deviceVoice);
        Forget(v);
        return true;
    });
    // AudioSource::Stop asks for a record, even when nothing was playing; hiding or destroying a
    // source does not.
    if (record) Record(AudioRecordKind::Stop, "", 0.f, false, source);
}

void AudioSystem::PauseSource(const AudioSource& source, bool paused) {
    for (Voice& v : voices_) {
        // Marks only the voices present now; one started later on the same source is not paused by
        // this.
        if (v.source.Is(&source)) v.sourcePaused = paused;
    }
    // Sent to the device at once instead of at the next frame step. Sync may also erase voices of
    // vanished sources, so it stays outside the loop.
    Sync();
}

bool AudioSystem::IsVoicePlaying(uint32_t voice) const {
    for (const Voice& v : voices_) {
        // Looks at the source's own pause and not at held_, so a voice held by the general pause
        // still counts as playing.
        if (v.id == voice) return !v.sourcePaused && !Ended(v);
    }
    return false;
}

bool AudioSystem::IsSourcePlaying(const AudioSource& source) const {
    if (source.voiceCount_ <= 0) return false; // nothing of it is in the list
    for (const Voice& v : voices_) {
        if (v.source.Is(&source) && !v.sourcePaused && !Ended(v)) return true;
    }
    return false;
}

int AudioSystem::VoiceCount(const AudioSource& source) const {
    if (source.voiceCount_ <= 0) return 0;
    int n = 0;
    for (const Voice& v : voices_) {
        // Paused voices are counted here, unlike in IsSourcePlaying.
        if (v.source.Is(&source) && !Ended(v)) ++n;
    }
    return n;
}

void AudioSystem::Preload(const AudioClip& clip) {
    // Until the mixer is open, file names wait in a list, each once; TakeOpenedDevice hands them
    // over.
    if (!opening_) {
        device_->Preload(clip);
    } else if (!clip.file.empty() &&
               std::find(waitingPreloads_.begin(), waitingPreloads_.end(), clip.file) == waitingPreloads_.end()) {
        waitingPreloads_.push_back(clip.file);
    }
}

void AudioSystem::Record(AudioRecordKind kind, const std::string& clip, float volume, bool loop,
                         const AudioSource& source, float pitch) {
    AudioRecord r;
    r.kind = kind;
    r.clip = RecordName(clip);
    r.volume = volume;
    r.loop = loop;
    r.pitch = pitch;
    r.time = Time::realtimeSinceStartup();
    r.source = RecordName(source.gameObject().name);
    // At 4096 records the oldest makes room, so the log never outgrows the space reserved for it.
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
    records_.push_back(std::move(r));
}

std::string_view AudioSystem::RecordName(std::string_view name) {
    if (name.empty()) return {};
    // Each distinct name is stored once, and records hold views of it. The views stay valid
    // because a block is never resized or freed while the system lives; a growing nameBlocks_
    // moves only the pointers.
    for (std::string_view known : recordNames_) {
        if (known == name) return known;
    }
    // A name is never split: with 8190 bytes used, a 5-character name opens a new block and the
    // last 2 bytes stay empty. A name longer than a block gets one of its own size, and the next
    // new name then starts another.
    if (nameBlocks_.empty() || nameBlockUsed_ + name.size() > kNameBlock) {
        nameBlocks_.push_back(std::make_unique<char[]>(std::max(kNameBlock, name.size())));
        nameBlockUsed_ = 0;
    }
    char* at = nameBlocks_.back().get() + nameBlockUsed_;
    std::copy(name.begin(), name.end(), at);
    nameBlockUsed_ += name.size();
    recordNames_.emplace_back(at, name.size());
    return recordNames_.back();
}

int AudioSystem::CountRecords(AudioRecordKind kind, const std::string& clip) const {
    int n = 0;
    // Counts only what the log still holds; records pushed out by newer ones are not included.
    for (const AudioRecord& r : records_) {
        if (r.kind == kind && r.clip == clip) ++n;
    }
    return n;
}

} // namespace sr
