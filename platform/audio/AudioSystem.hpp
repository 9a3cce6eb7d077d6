// AudioSystem: the sound of the running game. The engine subsystem that owns the
// sound device and every voice playing on it; AudioSource asks it to play, stop
// and pause, and it keeps each voice's volume and pause state in step with its
// source, the master volume (AudioListener) and the application:
//   - while the application is paused (sent to the background, minimised) or
//     suspended under a full-screen ad, or AudioListener::pause() is set, every
//     voice is held and picks up where it was on resume;
//   - volume changes of a source or of the master reach sounds already playing,
//     at the end of the frame they were made in.
// The device is chosen once, when the system is first used: no device at all
// when the application runs headless (the null device), SDL_mixer otherwise,
// falling back to the null device with one log line when no sound device opens.
// SDL_mixer is opened on a thread of its own, so the first frames do not wait
// for it; sounds started meanwhile wait too (they count as playing and do not
// run down) and start on the device, from their beginning, in the first frame
// after it is open. Their clips' preloads wait for it the same way.
// Every play, one-shot and stop is written to a record list that tests read (the
// last 4096 are kept).
// A looping voice follows its source's pitch; one-shots play at 1.
// Not for: positional sound, effects (the game needs none).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.hpp"

namespace sr {

class AudioClip;
class AudioDevice;
class AudioSource;
class MixerAudioOpening;

enum class AudioRecordKind { Play, OneShot, Stop };

// One line of the record list. The names are kept once by the audio system
// (a sound played again costs no copy of them) and live as long as it does.
struct AudioRecord {
    AudioRecordKind kind = AudioRecordKind::Play;
    std::string_view clip;   // the clip's resource path ("Audio/coin"); "" for a stop
    float volume = 0.f;      // master x source x one-shot scale (x 0 when muted), at the moment it started
    bool loop = false;
    float pitch = 1.f;       // the source's pitch when it started (1 for a one-shot)
    double time = 0.0;       // Time::realtimeSinceStartup() when it happened
    std::string_view source; // name of the source's object
};

class AudioSystem : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The running engine's audio system (created on first use).
    static AudioSystem& Get();

    int Order() const override { return 50; }
    bool RunsWhileSuspended() const override { return true; }
    void EarlyUpdate() override;
    void PostLateUpdate() override;

    // Used by AudioSource. Start returns a voice id, 0 when nothing plays.
    uint32_t Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float scale, bool oneShot,
                   bool loop);
    void StopVoice(uint32_t voice);
    // Stops every voice of the source; `record` writes a Stop line.
    void StopSource(const AudioSource& source, bool record);
    void PauseSource(const AudioSource& source, bool paused);
    bool IsVoicePlaying(uint32_t voice) const; // started, not ended, not paused by its source
    bool IsSourcePlaying(const AudioSource& source) const;
    int VoiceCount(const AudioSource& source) const;
    void Preload(const AudioClip& clip);

    const std::vector<AudioRecord>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    // How many records of this kind name this clip.
    int CountRecords(AudioRecordKind kind, const std::string& clip) const;
    // Voices playing now, over all sources.
    int activeVoices() const { return int(voices_.size()); }
    const char* deviceName() const;
    // True while the sound device is still being opened.
    bool opening() const { return bool(opening_); }
    // Puts another device in place of the chosen one (tests watch what reaches
    // a device this way). Every voice stops first.
    void UseDevice(std::unique_ptr<AudioDevice> device);
    bool held() const { return held_; }

private:
    struct Voice {
        uint32_t id = 0;
        uint32_t deviceVoice = 0;
        Handle<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        float scale = 1.f;
        bool sourcePaused = false;
        bool devicePaused = false;
        float deviceVolume = -1.f;
        float devicePitch = 1.f;
        bool loop = false;
    };
    // `master` is AudioListener::volume(), read once by a caller that asks for many voices.
    float VolumeOf(const Voice& v, float master) const;
    // Called as a voice leaves voices_: its source counts one voice less.
    static void Forget(const Voice& v);
    // Played to its end; never while waiting for the device.
    bool Ended(const Voice& v) const;
    // Takes the opened device once it is there (or, with `wait`, waits for it)
    // and starts the waiting voices on it.
    void TakeOpenedDevice(bool wait);
    void Sync();
    void Record(AudioRecordKind kind, const std::string& clip, float volume, bool loop, const AudioSource& source,
                float pitch = 1.f);

    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<MixerAudioOpening> opening_; // while set, device_ is a null device that holds every voice
    std::vector<std::string> waitingPreloads_;   // clip files to decode once the device is open
    std::vector<Voice> voices_;
    // Oldest first, at most kMaxRecords. A vector, not a deque: a deque takes
    // a new block every few sounds.
    std::vector<AudioRecord> records_;
    // The records' names, each kept once in blocks of text made ahead (a block
    // never moves, so the views stay good), so a record allocates nothing.
    std::vector<std::unique_ptr<char[]>> nameBlocks_;
    size_t nameBlockUsed_ = 0;
    std::vector<std::string_view> recordNames_;
    std::string_view RecordName(std::string_view name);
    uint32_t nextVoice_ = 1;
    bool held_ = false;
};

} // namespace sr
