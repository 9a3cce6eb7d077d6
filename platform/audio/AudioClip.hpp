// AudioClip: a sound file under resources/ (WAV or OGG), loaded by resource path
// ("Audio/coin" finds Audio/coin.wav or Audio/coin.ogg). The clip itself is only
// the file's name and what its header says (length, rate, channels); the sound
// device decodes the samples when it first plays it or when a source preloads it
// (the mixer device owns every decoded buffer), so headless runs never decode audio.
// Not for: streaming from a network or generating sound at run time.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Asset.hpp"

namespace sr {

class AudioClip : public Asset {
    SR_CLASS(AudioClip, Asset)
public:
    std::string file;     // full file name the device decodes
    float length = 0.f;   // seconds; 0 when the header did not say
    int frequency = 0;    // samples per second of the file
    int channels = 0;

    // Reads a WAV or OGG (Vorbis or Opus) header through SDL_RWops. Null, with
    // one log line naming the file, when it is neither.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& file);
    // A clip of a known length with no file behind it (tests and generated cues);
    // the null device plays it, the mixer plays nothing.
    static std::shared_ptr<AudioClip> Silent(const std::string& name, float seconds);
};

} // namespace sr
