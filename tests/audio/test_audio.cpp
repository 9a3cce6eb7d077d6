// Sound: the null device's record of plays, one-shots and stops; volumes through
// the master, the source and mute; when isPlaying ends; pauses of every kind;
// clips read from WAV and OGG headers; source fields from a prefab file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioModule.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"

namespace sr {
namespace {

// Length of one frame at 60 a second. The frame counts expected below come from clip length times
// 60, rounded up: 0.5 s gives 30 frames, and 0.11 s gives 6.6 and so 7.
constexpr float kDt = 1.f / 60.f;

// The process id keeps test runs going on side by side apart, and the counter keeps the folders of
// one process apart. The caller has to remove the folder.
std::string MakeTempFolder() {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("skyramps-audio-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir);
    return dir.string();
}

// Gives each test an engine of its own in headless mode and drives it with fixed steps, so that
// results depend on frame counts and not on real time. Tests start sounds through sources, then
// read back what the audio system recorded and how many voices it still holds.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Several tests count captured lines or expect none, so lines left by an earlier test must
        // not be in the capture.
        Log::ClearCapture();
        // Has to come before the first use of audio(), since the audio system is made then and the
        // headless setting decides how it gets its device.
        Application::SetHeadless(true);
        RegisterAudioModule();
        oldRoot_ = Resources::Root();
        engine_ = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine_.reset();
        // The pause state is set through a static call and not through the engine, so it is
        // cleared here to keep it from reaching the next test.
        Application::NotifyPause(false);
        Resources::SetRoot(oldRoot_);
    }

    // Turns playOnAwake off so that sounds start only when a test asks. Adding the component plays
    // nothing, as it has no clip yet.
    AudioSource* MakeSource(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    AudioSystem& audio() { return AudioSystem::Get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kDt);
    }
    // Frames run until the source falls silent (at most `limit`).
    int FramesUntilSilent(AudioSource& s, int limit = 1000) {
        int n = 0;
        while (s.isPlaying() && n < limit) {
            engine_->Frame(kDt);
            ++n;
        }
        return n;
    }

    std::unique_ptr<Engine> engine_;
    std::string oldRoot_;
};

TEST_F(AudioTest, OneShotsOverlapAndStopEndsThemAllButNotOtherSources) {
    AudioSource* effects = MakeSource("Effects");
    AudioSource* music = MakeSource("Music");
    auto coin = AudioClip::Silent("Audio/coin", 0.5f);
    auto click = AudioClip::Silent("Audio/click", 0.5f);
    music->clip = AudioClip::Silent("Audio/menuBG", 10.f);
    music->loop = true;
    music->Play();

    effects->PlayOneShot(coin);
    effects->PlayOneShot(coin);
    effects->PlayOneShot(click, 0.5f);
    // Two frames are about 0.03 s, far less than the 0.5 s clips, so all three one-shots must
    // still be sounding.
    Frames(2);
    EXPECT_EQ(audio().VoiceCount(*effects), 3) << "one-shots must not cut each other off";
    EXPECT_EQ(audio().CountRecords(AudioRecordKind::OneShot, "Audio/coin"), 2);
    EXPECT_EQ(audio().CountRecords(AudioRecordKind::OneShot, "Audio/click"), 1);
    EXPECT_EQ(audio().CountRecords(AudioRecordKind::Play, "Audio/menuBG"), 1);
    EXPECT_EQ(audio().records().back().source, "Effects");
    // The last record is the click, and its 0.5 is the scale handed to PlayOneShot; the source's
    // own volume was left alone.
    EXPECT_FLOAT_EQ(audio().records().back().volume, 0.5f);

    effects->Stop();
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_EQ(audio().VoiceCount(*effects), 0);
    // Stop leaves a record too, so it is now the newest one. One record is enough however many
    // voices it ended.
    EXPECT_EQ(audio().records().back().kind, AudioRecordKind::Stop);
    Frames(1);
    EXPECT_TRUE(music->isPlaying()) << "stopping the effects leaves the music";
}

// A second Play replaces the voice of the source's clip instead of adding one: loop, one-shot and
// restarted loop come to two voices, not three.
TEST_F(AudioTest, PlayRestartsTheSourceClipButLeavesItsOneShots) {
    AudioSource* s = MakeSource("Src");
    s->clip = AudioClip::Silent("Audio/loop", 1.f);
    s->loop = true;
    s->Play();
    s->PlayOneShot(AudioClip::Silent("Audio/shot", 1.f));
    s->Play();
    EXPECT_EQ(audio().VoiceCount(*s), 2);
    // Records stand in the order of the calls: index 0 is the first Play, index 1 the one-shot.
    // The source's loop flag was already set when the one-shot began, so the second check shows
    // the flag is not passed on to it.
    EXPECT_TRUE(audio().records()[0].loop);
    EXPECT_FALSE(audio().records()[1].loop) << "a one-shot never loops";
}

TEST_F(AudioTest, RecordedVolumeIsMasterTimesSourceTimesScale) {
    struct Case {
        float master, source, scale;
        bool mute;
        float expected;
    };
    // Master and source are each held to 0..1 before the product is taken, and the product is held
    // to it again. Master 2 with source 0.5 gives 0.5, where limiting only the product would give
    // 1. Source 0.8 with scale 3 is 2.4 and ends at 1, as the scale itself may go above 1.
    const Case cases[] = {
        {1.f, 1.f, 1.f, false, 1.f},   {0.f, 1.f, 1.f, false, 0.f},  {0.5f, 0.4f, 1.f, false, 0.2f},
        {1.f, 0.4f, 0.5f, false, 0.2f}, {1.f, 1.5f, 1.f, false, 1.f}, // the source keeps 0..1
        {2.f, 0.5f, 1.f, false, 0.5f},  {1.f, -1.f, 1.f, false, 0.f}, {1.f, 1.f, 1.f, true, 0.f},
        {1.f, 0.8f, 3.f, false, 1.f},   // a loud one-shot clips at full volume
    };
    AudioSource* s = MakeSource("Src");
    auto clip = AudioClip::Silent("Audio/x", 1.f);
    for (const Case& c : cases) {
        AudioListener::SetVolume(c.master);
        s->SetVolume(c.source);
        s->mute = c.mute;
        // The record keeps the volume at the moment of the call, so master, source and mute must
        // be set first. Earlier one-shots may go on sounding, as only the newest record is read.
        s->PlayOneShot(clip, c.scale);
        EXPECT_NEAR(audio().records().back().volume, c.expected, 1e-6f)
            << "master " << c.master << " source " << c.source << " scale " << c.scale << " mute " << c.mute;
    }
}

// A device that remembers what reached it: volume and pause of each voice.
class WatchDevice : public NullAudioDevice {
public:
    // The starting volume of -1 lies outside 0..1, so a voice whose volume was never set cannot be
    // mistaken for a muted one.
    struct State {
        float volume = -1.f;
        bool paused = false;
        float pitch = 1.f;
    };
    // Belongs to the test, because the device itself is handed over to the audio system. It is
    // used without a null check, so it must be set before the device gets its first call.
    std::map<uint32_t, State>* voices = nullptr;
    uint32_t Start(const AudioClip& clip, float volume, bool loop) override {
        // The null device hands out the voice id, which then serves as the key in the map. Entries
        // are not erased when a voice ends, so the map's size counts the voices started.
        const uint32_t id = NullAudioDevice::Start(clip, volume, loop);
        (*voices)[id].volume = volume;
        return id;
    }
    void SetVolume(uint32_t voice, float volume) override { (*voices)[voice].volume = volume; }
    void SetPaused(uint32_t voice, bool paused) override {
        // Passed on to the null device as well as noted, unlike volume and pitch, which are only
        // noted.
        NullAudioDevice::SetPaused(voice, paused);
        (*voices)[voice].paused = paused;
    }
    void SetPitch(uint32_t voice, float pitch) override { (*voices)[voice].pitch = pitch; }
};

TEST_F(AudioTest, PitchReachesALoopAlreadyPlayingButNeverAOneShot) {
    std::map<uint32_t, WatchDevice::State> voices;
    auto device = std::make_unique<WatchDevice>();
    device->voices = &voices;
    // The device goes in before anything plays, because swapping devices ends the sounds of the
    // old one. The map is reached through the local variable after the move.
    audio().UseDevice(std::move(device));
    AudioSource* engineNote = MakeSource("Engine");
    engineNote->clip = AudioClip::Silent("Audio/engine", 1.f);
    engineNote->loop = true;
    engineNote->SetPitch(1.5f);
    engineNote->Play();
    engineNote->PlayOneShot(AudioClip::Silent("Audio/thud", 0.3f));
    // Stops the test here if a voice is missing, so that the record two from the end is sure to be
    // the loop and the last one the one-shot.
    ASSERT_EQ(voices.size(), 2u);
    const auto& records = audio().records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_FLOAT_EQ(records[records.size() - 2].pitch, 1.5f) << "the loop starts at its pitch";
    EXPECT_FLOAT_EQ(records.back().pitch, 1.f) << "a one-shot plays as recorded";

    engineNote->SetPitch(2.5f);
    // A new pitch reaches a voice already playing with the next frame, not within SetPitch. The
    // 0.3 s one-shot lasts 18 frames, so it is still there to be wrongly pitched.
    Frames(1);
    int pitched = 0;
    // The exact comparison works because 2.5 has an exact float value and should arrive unchanged.
    for (const auto& [id, v] : voices) pitched += v.pitch == 2.5f ? 1 : 0;
    EXPECT_EQ(pitched, 1) << "only the loop follows the source's pitch";
    // Values above the range are cut to its upper end of 4, and the getter shows the cut value.
    engineNote->SetPitch(100.f);
    EXPECT_FLOAT_EQ(engineNote->pitch(), 4.f);
}

TEST_F(AudioTest, VolumeAndPauseChangesReachSoundsAlreadyPlaying) {
    std::map<uint32_t, WatchDevice::State> voices;
    auto device = std::make_unique<WatchDevice>();
    device->voices = &voices;
    audio().UseDevice(std::move(device));
    AudioSource* music = MakeSource("Music");
    music->clip = AudioClip::Silent("Audio/gameBG", 5.f);
    music->loop = true;
    music->Play();
    ASSERT_EQ(voices.size(), 1u);
    // A reference into a std::map stays good when other entries are added, so it can be read after
    // each frame below. The size check above makes sure there is an entry to refer to.
    WatchDevice::State& v = voices.begin()->second;

    music->SetVolume(0.4f);
    // Sources and the listener only hold the new values; the frame carries them to the device.
    // Each change below therefore needs its own frame before the check.
    Frames(1);
    EXPECT_FLOAT_EQ(v.volume, 0.4f);
    AudioListener::SetVolume(0.f); // the loading screen
    Frames(1);
    EXPECT_FLOAT_EQ(v.volume, 0.f);
    AudioListener::SetVolume(1.f);
    music->mute = true;
    Frames(1);
    EXPECT_FLOAT_EQ(v.volume, 0.f);
    // Muting does not overwrite the source's volume, so 0.4 comes back without being set again.
    music->mute = false;
    Frames(1);
    EXPECT_FLOAT_EQ(v.volume, 0.4f);

    Application::NotifyPause(true);
    Frames(1);
    EXPECT_TRUE(v.paused) << "the application in the background holds the sound";
    EXPECT_TRUE(music->isPlaying());
    Application::NotifyPause(false);
    Frames(1);
    EXPECT_FALSE(v.paused);
    // Suspending the engine is a second way to the same result as the application's pause. Each is
    // tried alone, so neither can hide a failure of the other.
    engine_->SetSuspended(true); // a full-screen ad
    Frames(1);
    EXPECT_TRUE(v.paused);
    engine_->SetSuspended(false);
    Frames(1);
    EXPECT_FALSE(v.paused);
}

TEST_F(AudioTest, IsPlayingEndsAfterTheClipLengthOfLoopTime) {
    struct Case {
        float length;
        int frames; // at 60 frames a second
    };
    // Counts are length times 60 rounded up, so 0.11 s (6.6 frames) still sounds during its
    // seventh frame. The zero length gives 0 frames because isPlaying is already false before the
    // first one.
    const Case cases[] = {{0.1f, 6}, {0.5f, 30}, {1.f, 60}, {0.11f, 7}, {0.f, 0}}; // a clip of unknown length is over at once
    for (const Case& c : cases) {
        AudioSource* s = MakeSource("Src");
        s->clip = AudioClip::Silent("Audio/x", c.length);
        s->Play();
        EXPECT_EQ(FramesUntilSilent(*s), c.frames) << "length " << c.length;
        // Clears the source away before the next case; the frame lets the destruction take effect.
        Destroy(&s->gameObject());
        Frames(1);
    }
}

// With a time scale of 0 game time stands still, yet the 0.5 s clip still ends after its 30
// frames. Sound is counted in unscaled loop time.
TEST_F(AudioTest, SoundIgnoresTheGameTimeScale) {
    Time::SetTimeScale(0.f);
    AudioSource* s = MakeSource("Src");
    s->clip = AudioClip::Silent("Audio/x", 0.5f);
    s->Play();
    EXPECT_EQ(FramesUntilSilent(*s), 30);
}

TEST_F(AudioTest, LoopsPlayUntilStopped) {
    AudioSource* s = MakeSource("Src");
    s->clip = AudioClip::Silent("Audio/x", 0.1f);
    s->loop = true;
    s->Play();
    // 120 frames are 2 s, twenty times the clip's length, so a loop that ended after any early
    // round would be caught.
    Frames(120);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

// Each hold lasts 100 frames, more than three times the 30 of the clip, so a hold that let time
// run on would end the sound.
TEST_F(AudioTest, PausesHoldTheRemainingTime) {
    AudioSource* s = MakeSource("Src");
    s->clip = AudioClip::Silent("Audio/x", 0.5f);
    s->Play();
    Frames(10);

    s->Pause();
    // Pausing the source itself makes isPlaying false, while the listener's pause further down
    // leaves it true. Code that waits for a sound to end sees the two differently.
    EXPECT_FALSE(s->isPlaying());
    Frames(100);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(5);

    AudioListener::SetPause(true);
    Frames(100);
    EXPECT_TRUE(s->isPlaying()) << "a held sound still counts as playing";
    AudioListener::SetPause(false);

    Application::NotifyPause(true);
    Frames(100);
    Application::NotifyPause(false);
    EXPECT_EQ(FramesUntilSilent(*s), 15) << "30 frames of clip minus the 15 heard before the pauses";
}

TEST_F(AudioTest, HiddenSourcesFallSilentAndPlayOnAwakePlaysWhenShown) {
    GameObject* go = GameObject::Create("Jingle");
    // Hidden before the component is added, so that playOnAwake cannot fire until the clip is set.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = AudioClip::Silent("Audio/jingle", 5.f);
    EXPECT_TRUE(s->playOnAwake);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().activeVoices(), 0);
    go->SetActive(true);
    // Showing the object again starts the clip anew and adds a second record; the sound is not
    // resumed.
    EXPECT_EQ(audio().CountRecords(AudioRecordKind::Play, "Audio/jingle"), 2);

    // The clips last 5 s, or 300 frames, so the silence one frame later can only come from the
    // destruction.
    s->PlayOneShot(AudioClip::Silent("Audio/shot", 5.f));
    Destroy(go);
    Frames(1);
    EXPECT_EQ(audio().activeVoices(), 0) << "a destroyed source leaves nothing playing";
}

// However a source's sounds end, it plays again afterwards and reads as
// playing, round after round (what it plays is counted as it comes and goes).
TEST_F(AudioTest, ASourcePlaysAgainAfterEachWayItsSoundsEnd) {
    struct Case {
        const char* ending;
        int voicesLeft; // of the loop and the one-shot
    };
    // The loop and one 0.1 s one-shot start each case. Ten frames outlast the one-shot's six and
    // leave the loop, so 1. Playing again swaps only the loop's voice, so 2. Showing the object
    // again brings nothing back, because MakeSource turned playOnAwake off, so 0.
    const Case cases[] = {{"one-shot runs out", 1}, {"stop", 0},          {"play again", 2},
                          {"hidden and shown", 0},   {"device swapped", 0}, {"other source stops", 2}};
    AudioSource* s = MakeSource("Src");
    AudioSource* other = MakeSource("Other");
    s->clip = AudioClip::Silent("Audio/loop", 1.f);
    s->loop = true;
    other->clip = AudioClip::Silent("Audio/other", 1.f);
    other->loop = true;
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.ending) + ", round " + std::to_string(round));
            // The source comes into every case stopped, so the two voices expected below are new.
            // The other source may still be playing, and its voice must not be counted here.
            s->Play();
            other->Play();
            s->PlayOneShot(AudioClip::Silent("Audio/shot", 0.1f));
            EXPECT_TRUE(s->isPlaying());
            EXPECT_EQ(audio().VoiceCount(*s), 2);
            const std::string ending = c.ending;
            if (ending == "one-shot runs out") Frames(10);
            if (ending == "stop") s->Stop();
            if (ending == "play again") s->Play();
            if (ending == "hidden and shown") {
                s->gameObject().SetActive(false);
                s->gameObject().SetActive(true);
            }
            if (ending == "device swapped") audio().UseDevice(std::make_unique<NullAudioDevice>());
            if (ending == "other source stops") other->Stop();
            EXPECT_EQ(audio().VoiceCount(*s), c.voicesLeft);
            // isPlaying must agree with the number of voices after each ending. A count that
            // drifted in one case would show here or in a later round, which is why the whole
            // table runs three times.
            EXPECT_EQ(s->isPlaying(), c.voicesLeft > 0);
            s->Stop();
            EXPECT_FALSE(s->isPlaying());
        }
    }
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrOnAHiddenSource) {
    AudioSource* s = MakeSource("Src");
    // Without a clip, Play and PlayOneShot do nothing at all: no voice, no record and no log line.
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio().records().empty());
    EXPECT_TRUE(Log::Captured().empty()) << "a missing clip is no error";

    s->clip = AudioClip::Silent("Audio/x", 1.f);
    s->gameObject().SetActive(false);
    s->Play();
    EXPECT_EQ(audio().activeVoices(), 0);
    // A hidden source that does have a clip is treated differently from a missing clip: nothing
    // plays, but one line is logged.
    EXPECT_EQ(Log::Count("not played"), 1);
}

// ---------------------------------------------------------------- clip files

std::string Le(uint32_t v, int bytes) {
    std::string s;
    // Lowest byte first, as both WAV and Ogg store their numbers: Le(16, 4) gives the bytes 16, 0,
    // 0, 0.
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    return s;
}

// A PCM WAV of `frames` sample frames of silence; `extra` chunks go before "data".
std::string Wav(int rate, int channels, int bits, int frames, const std::string& extra = "") {
    // Bytes for one sample of every channel: 16-bit stereo gives 2 * 16 / 8 = 4.
    const int block = channels * bits / 8;
    const std::string data(size_t(frames * block), '\0');
    // Format tag 1 is PCM. The fields add up to 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, the chunk size
    // written in front of them below, so a new field would change that number too.
    std::string fmt = Le(1, 2) + Le(uint32_t(channels), 2) + Le(uint32_t(rate), 4) + Le(uint32_t(rate * block), 4) +
                      Le(uint32_t(block), 2) + Le(uint32_t(bits), 2);
    std::string body = "WAVE" + std::string("fmt ") + Le(16, 4) + fmt + extra + "data" +
                       Le(uint32_t(data.size()), 4) + data;
    // The RIFF size counts what follows it, from "WAVE" on, but not its own eight bytes. For 800
    // frames of 16-bit mono that is 4 + 24 + 8 + 1600 = 1636.
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}

std::string OggPage(uint8_t type, uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p.push_back('\0');
    p.push_back(char(type));
    // The granule position has 64 bits and Le takes 32, so the low half is written first and then
    // the high half.
    p += Le(uint32_t(granule), 4) + Le(uint32_t(granule >> 32), 4);
    p += Le(7, 4) + Le(0, 4) + Le(0, 4); // serial, sequence, checksum (not checked by the reader)
    p.push_back(packet.empty() ? '\0' : '\1');
    // One length byte describes the whole packet, so it must stay below 255 bytes; in Ogg a 255
    // there means that the packet goes on. The packets used here have at most 40.
    if (!packet.empty()) p.push_back(char(packet.size()));
    return p + packet;
}

// Builds just enough of a stream for its header to be read: a first page with the format, a filler
// page, and a last page without data whose granule position is the total sample count. The filler
// is not Vorbis data, so the result cannot be decoded.
std::string VorbisOgg(int rate, int channels, uint64_t samples) {
    std::string id = "\x01vorbis" + Le(0, 4);
    id.push_back(char(channels));
    id += Le(uint32_t(rate), 4) + std::string(12, '\0') + std::string("\xb8\x01", 2);
    return OggPage(2, 0, id) + OggPage(0, 0, std::string(40, 'x')) + OggPage(4, samples, "");
}

class AudioFileTest : public AudioTest {
protected:
    void SetUp() override {
        // The base runs first because it saves the old resource root, which SetRoot below
        // replaces.
        AudioTest::SetUp();
        root_ = MakeTempFolder();
        std::filesystem::create_directories(root_ + "/Audio");
        Resources::SetRoot(root_);
    }
    void TearDown() override {
        // The engine goes and the root is set back before the folder is deleted. The error code
        // keeps a failed removal from throwing.
        AudioTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& file, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a test loads it. Only the root and its Audio folder exist to write into.
        std::ofstream(root_ + "/" + file, std::ios::binary) << bytes;
    }
    std::string root_;
};

TEST_F(AudioFileTest, ClipLengthComesFromTheFileHeader) {
    struct Case {
        std::string file;
        std::string bytes;
        float length;
        int frequency, channels;
    };
    // The size field says 3, and the padding byte is not counted in it. A reader that skipped only
    // three bytes would look for "data" one byte too early.
    const std::string pad = "LIST" + Le(3, 4) + "abc" + std::string(1, '\0'); // odd size, padded
    const Case cases[] = {
        {"mono8k", Wav(8000, 1, 16, 4000), 0.5f, 8000, 1},
        {"stereo44", Wav(44100, 2, 16, 11025), 0.25f, 44100, 2},
        {"listChunk", Wav(22050, 1, 8, 22050, pad), 1.f, 22050, 1},
        {"empty", Wav(8000, 1, 16, 0), 0.f, 8000, 1},
    };
    for (const Case& c : cases) {
        // Length is frames divided by rate, whatever the channels and bits: 11025 stereo frames at
        // 44100 give 0.25 s. The file gets an extension, but the load names it without one.
        Write("Audio/" + c.file + ".wav", c.bytes);
        auto clip = Resources::Load<AudioClip>("Audio/" + c.file);
        ASSERT_TRUE(clip) << c.file;
        EXPECT_NEAR(clip->length, c.length, 1e-5f) << c.file;
        EXPECT_EQ(clip->frequency, c.frequency) << c.file;
        EXPECT_EQ(clip->channels, c.channels) << c.file;
        EXPECT_EQ(clip->path, "Audio/" + c.file);
    }
    // 66150 samples at 44100 a second are 1.5 s, taken from the last page.
    Write("Audio/music.ogg", VorbisOgg(44100, 2, 66150));
    auto music = Resources::Load<AudioClip>("Audio/music");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->length, 1.5f, 1e-5f);
    EXPECT_EQ(music->frequency, 44100);
    EXPECT_TRUE(Log::Captured().empty());
}

// Joins the two halves tested apart above: 800 frames at 8000 a second give a length of 0.1 s, and
// the null device then plays it for six frames.
TEST_F(AudioFileTest, ALoadedClipPlaysForItsLength) {
    Write("Audio/beep.wav", Wav(8000, 1, 16, 800)); // 0.1 s
    AudioSource* s = MakeSource("Src");
    s->clip = Resources::Load<AudioClip>("Audio/beep");
    ASSERT_TRUE(s->clip);
    s->Play();
    EXPECT_EQ(audio().records().back().clip, "Audio/beep");
    EXPECT_EQ(FramesUntilSilent(*s), 6);
}

TEST_F(AudioFileTest, MissingOrBrokenClipsLogOneLineAndLoadNothing) {
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/nothere"));
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Count("Audio/nothere"), 1);

    // Cleared between the steps so that each count covers only its own failure.
    Log::ClearCapture();
    Write("Audio/broken.wav", "this is not a sound");
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/broken"));
    EXPECT_TRUE(Log::Contains("broken.wav is neither WAV nor OGG"));

    Log::ClearCapture();
    Write("Audio/Jingle.json", R"({"name": "Jingle", "components": [
        {"type": "AudioSource", "clip": "Audio/gone", "playOnAwake": false}]})");
    // A clip that cannot be loaded does not stop the prefab: the object and its source are made,
    // and the source's clip stays null.
    GameObject* go = Instantiate("Audio/Jingle");
    ASSERT_TRUE(go);
    EXPECT_EQ(Log::Count("Audio/gone"), 1);
    EXPECT_FALSE(go->GetComponent<AudioSource>()->clip);
}

TEST_F(AudioFileTest, SourceFieldsLoadFromAPrefab) {
    Write("Audio/tick.wav", Wav(8000, 1, 16, 8000));
    Write("Audio/Speaker.json", R"({"name": "Speaker", "components": [
        {"type": "AudioListener"},
        {"type": "AudioSource", "clip": "Audio/tick", "volume": 1.5, "loop": true,
         "playOnAwake": true, "mute": false}]})");
    GameObject* go = Instantiate("Audio/Speaker");
    ASSERT_TRUE(go);
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_TRUE(s && s->clip);
    EXPECT_TRUE(s->loop);
    // The 1.5 in the prefab is held to 1, the same limit that SetVolume keeps.
    EXPECT_FLOAT_EQ(s->volume(), 1.f);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake starts it when it is shown";
    EXPECT_EQ(audio().CountRecords(AudioRecordKind::Play, "Audio/tick"), 1);
    EXPECT_TRUE(Log::Captured().empty());
}

// ------------------------------------------------------ opening the device

// A window run opens SDL_mixer on a thread of its own: sounds started before it
// is open wait (and do not run down), then start on whatever device it gives.
class OpeningDeviceTest : public AudioFileTest {
protected:
    void SetUp() override {
        AudioFileTest::SetUp();
        const char* before = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = before != nullptr;
        // Copied at once, since a later setenv may make the pointer from getenv invalid. The flag
        // tells an unset variable from an empty one.
        if (before) driverBefore_ = before;
        Application::SetHeadless(false); // the audio system is made on first use, after this
    }
    void TearDown() override {
        // The engine is taken down first, while the driver setting of the test is still in force;
        // then the environment and headless mode go back for the tests that follow.
        AudioFileTest::TearDown();
        if (hadDriver_) setenv("SDL_AUDIODRIVER", driverBefore_.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        Application::SetHeadless(true);
    }
    // Frames until the device is taken (or a few seconds pass).
    void FramesUntilOpen() {
        for (int i = 0; i < 5000 && audio().opening(); ++i) {
            engine_->Frame(kDt);
            // The frames take no real time of their own, so the wait gives the opening thread a
            // chance to finish. With 5000 rounds of at least 1 ms, the limit is five seconds or
            // more.
            if (audio().opening()) SDL_Delay(1);
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(audio().opening()) << "the sound device never opened or failed";
    }
    bool hadDriver_ = false;
    std::string driverBefore_;
};

TEST_F(OpeningDeviceTest, SoundsStartedBeforeTheDeviceIsOpenPlayOnIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1); // SDL's silent driver: a real mixer, no sound card
    // The mixer plays in real time, not in steps of kDt, so this clip is long enough to be still
    // sounding when the channels are counted.
    Write("Audio/long.wav", Wav(8000, 1, 16, 16000)); // 2 s
    Write("Audio/hum.wav", Wav(8000, 1, 16, 800));
    AudioSource* effects = MakeSource("Effects");
    AudioSource* music = MakeSource("Music");
    music->clip = Resources::Load<AudioClip>("Audio/hum");
    music->loop = true;
    ASSERT_TRUE(music->clip);
    music->Play();
    effects->PlayOneShot(Resources::Load<AudioClip>("Audio/long"));
    ASSERT_TRUE(audio().opening()) << "nothing takes the device before a frame";
    EXPECT_STREQ(audio().deviceName(), "null");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(effects->isPlaying());

    FramesUntilOpen();
    EXPECT_STREQ(audio().deviceName(), "SDL_mixer");
    EXPECT_EQ(Log::Count("sound: SDL_mixer on dummy"), 1);
    // A channel of -1 asks SDL_mixer for the number of all channels playing.
    EXPECT_EQ(Mix_Playing(-1), 2) << "the loop and the one-shot both went to the mixer";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(effects->isPlaying());
    EXPECT_EQ(audio().records().size(), 2u) << "moved, not played twice";

    // Sounds started from now on go straight to the mixer.
    MakeSource("Later")->PlayOneShot(Resources::Load<AudioClip>("Audio/long"));
    EXPECT_EQ(Mix_Playing(-1), 3);
}

TEST_F(OpeningDeviceTest, NoDeviceLogsOneLineAndWaitingSoundsRunTheirLengthFromThen) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Write("Audio/beep.wav", Wav(8000, 1, 16, 800)); // 0.1 s: six frames
    AudioSource* early = MakeSource("Early");
    early->clip = Resources::Load<AudioClip>("Audio/beep");
    early->Play();
    FramesUntilOpen();
    EXPECT_STREQ(audio().deviceName(), "null");
    EXPECT_EQ(Log::Count("no sound: SDL audio did not start"), 1);
    EXPECT_TRUE(early->isPlaying()) << "it waited for the device, so it has not run down";
    // The frame that took the device already counted; then the rest of its six.
    EXPECT_EQ(FramesUntilSilent(*early) + 1, 6);

    AudioSource* late = MakeSource("Late");
    late->clip = early->clip;
    late->Play();
    // Started after the opening failed, this sound has nothing to wait for, so all six frames are
    // counted here.
    EXPECT_EQ(FramesUntilSilent(*late), 6);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(OpeningDeviceTest, AGameThatEndsBeforeTheDeviceIsOpenClosesItAndLogsIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Write("Audio/hum.wav", Wav(8000, 1, 16, 800));
    AudioSource* music = MakeSource("Music");
    music->clip = Resources::Load<AudioClip>("Audio/hum");
    music->loop = true;
    music->Play();
    ASSERT_TRUE(audio().opening());
    // Ends the game while the device is still being opened. The log line and the closed audio are
    // checked right afterwards, so the teardown must have waited for the opening to finish.
    engine_.reset();
    EXPECT_EQ(Log::Count("sound: SDL_mixer on dummy"), 1);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device opened after all is closed with the game";
}

} // namespace
} // namespace sr
