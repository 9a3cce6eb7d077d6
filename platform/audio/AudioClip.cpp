#include "platform/audio/AudioClip.hpp"

#include <SDL_rwops.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/Log.hpp"

namespace sr {

SR_DEFINE_CLASS(AudioClip)

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint64_t Le64(const uint8_t* p) { return uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32); }

struct ClipInfo {
    float length = 0.f;
    int frequency = 0;
    int channels = 0;
};

// RIFF/WAVE: walk the chunks for "fmt " and "data". The length is the data size
// over the byte rate; a streamed file's "data" size may be bogus, so it is capped
// by what the file really holds.
bool ReadWav(SDL_RWops* rw, Sint64 fileSize, ClipInfo& out) {
    uint8_t head[12] = {};
    if (SDL_RWread(rw, head, 1, 12) != 12) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    uint32_t byteRate = 0;
    bool haveFmt = false;
    Sint64 at = 12;
    while (at + 8 <= fileSize) {
        uint8_t chunk[8] = {};
        if (SDL_RWseek(rw, at, RW_SEEK_SET) < 0 || SDL_RWread(rw, chunk, 1, 8) != 8) break;
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            uint8_t fmt[16] = {};
            if (SDL_RWread(rw, fmt, 1, 16) != 16) return false;
            out.channels = Le16(fmt + 2);
            out.frequency = int(Le32(fmt + 4));
            byteRate = Le32(fmt + 8);
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt) return false;
            const Sint64 held = std::max<Sint64>(0, fileSize - (at + 8));
            const Sint64 bytes = std::min<Sint64>(Sint64(size), held);
            out.length = byteRate > 0 ? float(double(bytes) / double(byteRate)) : 0.f;
            return true;
        }
        at += 8 + Sint64(size) + (size & 1u);
    }
    return haveFmt; // no data chunk: an empty clip
}

// Ogg: the first page carries the codec's identification header (the sample
// rate), the last page's granule position is the sample count at the end.
bool ReadOgg(SDL_RWops* rw, Sint64 fileSize, ClipInfo& out) {
    uint8_t page[27 + 255] = {};
    if (SDL_RWseek(rw, 0, RW_SEEK_SET) < 0 || SDL_RWread(rw, page, 1, 27) != 27) return false;
    if (std::memcmp(page, "OggS", 4) != 0) return false;
    const int segments = page[26];
    if (SDL_RWread(rw, page + 27, 1, size_t(segments)) != size_t(segments)) return false;
    uint8_t id[19] = {};
    const size_t got = SDL_RWread(rw, id, 1, sizeof id);
    int64_t preSkip = 0;
    if (got >= 16 && id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
        out.channels = id[11];
        out.frequency = int(Le32(id + 12));
    } else if (got >= 12 && std::memcmp(id, "OpusHead", 8) == 0) {
        out.channels = id[9];
        out.frequency = 48000; // Opus granules always count 48 kHz samples
        preSkip = Le16(id + 10);
    } else {
        return true; // an Ogg stream of another codec: length unknown
    }
    // Search the tail backwards for the last page header.
    const Sint64 tail = std::min<Sint64>(fileSize, 65536);
    std::vector<uint8_t> buf(size_t(tail), 0);
    if (SDL_RWseek(rw, fileSize - tail, RW_SEEK_SET) < 0 || SDL_RWread(rw, buf.data(), 1, buf.size()) != buf.size())
        return true;
    for (Sint64 i = tail - 27; i >= 0; --i) {
        const uint8_t* p = buf.data() + i;
        if (std::memcmp(p, "OggS", 4) != 0) continue;
        const int64_t granule = int64_t(Le64(p + 6));
        if (granule > 0 && out.frequency > 0) out.length = float(double(granule - preSkip) / out.frequency);
        break;
    }
    if (out.length < 0.f) out.length = 0.f;
    return true;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        Log::Warning("cannot open sound file " + file);
        return nullptr;
    }
    const Sint64 size = SDL_RWsize(rw);
    ClipInfo info;
    bool ok = false;
    if (size > 0) {
        ok = ReadWav(rw, size, info);
        if (!ok) ok = ReadOgg(rw, size, info);
    }
    SDL_RWclose(rw);
    if (!ok) {
        Log::Warning("sound file " + file + " is neither WAV nor OGG");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->file = file;
    clip->length = info.length;
    clip->frequency = info.frequency;
    clip->channels = info.channels;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(const std::string& name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = name;
    clip->length = seconds > 0.f ? seconds : 0.f;
    return clip;
}

} // namespace sr
