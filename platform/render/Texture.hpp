// Texture: an RGBA8 picture made on the CPU side. The renderer uploads it on
// first use and again whenever `version` changes (with new pixels); it owns
// every GL name, so a Texture can be made and changed anywhere (UI text,
// sprites, PNG files). Linear pictures get mipmaps once a 3D draw uses them;
// pictures only drawn in the UI layer have none.
//
// Orientation: `rgba` rows run top to bottom. UI vertices use uv (0,0) for the
// first (top) row; 3D meshes use uv (0,0) for the bottom left of the picture,
// as modelling tools do, and the 3D shader flips v when it samples.
// PNG files under resources/ load as Textures ("Sprites/coin" finds coin.png).
// Such a picture knows its size at once but decodes its pixels only when they
// are first asked for (pixels(), PixelAt, SavePng, or the renderer's upload):
// a headless run draws nothing and never decodes them. A window decodes them
// on decoding threads as they load (DecodeSoon), all by the end of the next draw.
//
// A white or grey picture (text, icons, panels) may keep its pixels in the one
// or two channels that differ (Channels): a text's raster and a decoded
// file's pixels do. pixels() hands out RGBA all the same; the renderer uploads
// the fewer channels as they are.
//
// A Texture made through a shared_ptr (FromRGBA, LoadFile, make_shared) can be
// kept alive by the UI draw list from a plain pointer: a picture drawn this
// frame whose owner dies before the frame is drawn stays until it is drawn.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.hpp"

namespace sr {

// The renderer's record of a GPU-backed asset (mesh, texture): a process-wide
// unique id and whether it was uploaded. Copies get a new id and start off the
// GPU, so a copied mesh or texture never shares the original's GL names.
struct GpuAssetRecord {
    uint64_t id = Next();
    mutable bool uploaded = false; // set by the renderer; an uploaded asset reports its death
    GpuAssetRecord() = default;
    GpuAssetRecord(const GpuAssetRecord&) : id(Next()) {}
    GpuAssetRecord& operator=(const GpuAssetRecord&) { return *this; }
    static uint64_t Next() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
};

// What a picture's texels hold: all four channels, or the one or two that
// differ in a white or grey picture (white with an alpha: Alpha; grey and
// opaque: Grey; grey with an alpha: GreyAlpha).
enum class Channels : uint8_t { Rgba, Alpha, Grey, GreyAlpha };

// Which channels of `count` RGBA8 pixels carry anything.
Channels ChannelsOf(const uint8_t* rgba, size_t count);
// Bytes per pixel of each kind.
inline size_t BytesPerPixel(Channels kind) {
    return kind == Channels::Rgba ? 4 : kind == Channels::GreyAlpha ? 2 : 1;
}
// `count` RGBA8 pixels in the channels of `kind`, and back.
std::vector<uint8_t> Pack(Channels kind, const uint8_t* rgba, size_t count);
std::vector<uint8_t> Unpack(Channels kind, const uint8_t* packed, size_t count);

class Texture : public Asset, public std::enable_shared_from_this<Texture> {
    SR_CLASS(Texture, Asset)
public:
    Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    ~Texture() override;

    int width = 0;
    int height = 0;
    // width * height * 4, rows top to bottom; empty for a picture from a file
    // whose pixels were not asked for yet (or were let go of), or that keeps
    // them in fewer channels: read pixels().
    std::vector<uint8_t> rgba;
    uint64_t version = 1;      // bump after changing the pixels
    bool filterLinear = true;
    bool repeat = false;
    // The window's renderer lets go of `rgba` once the picture is on the GPU
    // (width and height stay); set this to read the pixels after drawing.
    bool keepPixels = false;
    // The file LoadFile read: a window that needs the picture after the pixels
    // were let go (a second window in one run) reads it again.
    std::string sourceFile;

    static std::shared_ptr<Texture> FromRGBA(int w, int h, std::vector<uint8_t> pixels);
    // A 1x1 white picture: what untextured draws sample.
    static const std::shared_ptr<Texture>& White();
    // Decodes a PNG (or any format SDL_image reads) from a file; null and one log
    // line when it cannot. Goes through SDL_RWops, so it reads from a phone's package.
    static std::shared_ptr<Texture> LoadFile(const std::string& file);
    // As LoadFile, but a PNG only has its size read now; its pixels are decoded
    // from the file the first time they are needed. Other formats (and files
    // that are not PNGs at all) go through LoadFile.
    static std::shared_ptr<Texture> OpenFile(const std::string& file);
    // As OpenFile, but a PNG's pixels are decoded at once on a decoding thread
    // (what a window loads: the loading goes on meanwhile). pixels() waits for
    // the decode, or does it itself when no thread has started on it yet.
    static std::shared_ptr<Texture> DecodeSoon(const std::string& file);
    // Waits until every picture DecodeSoon queued is decoded (the window's
    // renderer does at the end of each frame's draw).
    static void FinishDecoding();
    // Pictures DecodeSoon queued that are not decoded yet.
    static int decodesUnfinished();
    // Picture files decoded so far in this process, on any thread.
    static int filesDecoded();
    // A picture of a known size painted by `paint` (width * height * 4 bytes) the
    // first time its pixels are needed, and again should they be let go of.
    static std::shared_ptr<Texture> PaintedOnDemand(int w, int h, std::function<std::vector<uint8_t>()> paint);
    // The pixels, painted or decoded from sourceFile first when they are not in memory.
    // Empty (and one log line) when the file cannot be decoded.
    const std::vector<uint8_t>& pixels() const;
    // Writes the picture as a PNG; false (and one log line) when it cannot.
    bool SavePng(const std::string& file) const;
    // RGBA of one pixel (x right, y down); zero outside the picture.
    uint32_t PixelAt(int x, int y) const;
    // Takes pixels in fewer channels (width * height * BytesPerPixel(kind)
    // bytes, rows top to bottom) in place of `rgba`; bump `version` as ever.
    void SetPacked(Channels kind, std::vector<uint8_t> data);
    // The pixels in fewer channels when the picture holds them so (`kind`
    // says which), else null: `rgba` or pixels() has them.
    const std::vector<uint8_t>* packed(Channels& kind) const;
    // Lets go of the pixels in memory, RGBA or fewer channels (the size stays).
    void DropPixels();
    // Hands over the buffer that held the pixels (either kind), leaving none:
    // a picture painted again fills the same room.
    std::vector<uint8_t> TakePixelRoom();

    // The renderer's bookkeeping; not for game code.
    const GpuAssetRecord& gpu() const { return gpu_; }

    // A decode's outcome: the pixels, or why there are none. Not for game code.
    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels; // in `kind`'s channels
        Channels kind = Channels::Rgba;
        std::string error; // empty when it decoded
    };
    struct PendingDecode;

private:
    void TakeDecoded() const;

    GpuAssetRecord gpu_;
    mutable std::shared_ptr<PendingDecode> decoding_; // DecodeSoon's decode until its pixels are taken
    mutable std::vector<uint8_t> packed_; // the pixels in packedKind_'s channels, or empty
    mutable Channels packedKind_ = Channels::Rgba;
    mutable bool undecodable_ = false; // pixels() tried the file once and could not read it
    std::function<std::vector<uint8_t>()> paint_;
};

} // namespace sr
