#include "platform/render/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/engine/Log.hpp"
#include "platform/render/GpuLifetime.hpp"

namespace sr {

SR_DEFINE_CLASS(Texture)

Texture::~Texture() {
    if (gpu_.uploaded) gpu::ReportDead(gpu::AssetKind::Texture, gpu_.id);
}

std::shared_ptr<Texture> Texture::FromRGBA(int w, int h, std::vector<uint8_t> pixels) {
    auto t = std::make_shared<Texture>();
    if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h) * 4) {
        Log::Warning("Texture::FromRGBA: " + std::to_string(w) + "x" + std::to_string(h) + " wants " +
                     std::to_string(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4) + " bytes, got " +
                     std::to_string(pixels.size()) + "; a 1x1 white picture is used");
        t->width = 1;
        t->height = 1;
        t->rgba = {255, 255, 255, 255};
        return t;
    }
    t->width = w;
    t->height = h;
    t->rgba = std::move(pixels);
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = FromRGBA(1, 1, {255, 255, 255, 255});
        t->path = "(white)";
        t->keepPixels = true; // every window uploads it
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        Log::Warning("texture " + file + ": cannot open: " + SDL_GetError());
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        Log::Warning("texture " + file + ": cannot decode: " + IMG_GetError());
        return nullptr;
    }
    // ABGR8888 is R, G, B, A in memory order on little- and big-endian alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Warning("texture " + file + ": cannot convert to RGBA: " + SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(rgba->w) * 4, pixels.begin() + ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
    }
    SDL_UnlockSurface(rgba);
    auto t = FromRGBA(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    t->sourceFile = file;
    return t;
}

std::shared_ptr<Texture> Texture::OpenFile(const std::string& file) {
    // A PNG starts with its signature and then its header chunk: the size, big-endian.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t head[24] = {};
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        const size_t got = SDL_RWread(rw, head, 1, sizeof head);
        SDL_RWclose(rw);
        const auto big = [&](int at) {
            return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | uint32_t(head[at + 3]);
        };
        const uint32_t w = big(16), h = big(20);
        if (got == sizeof head && std::equal(kSignature, kSignature + 8, head) && std::equal(head + 12, head + 16, "IHDR") &&
            w > 0 && h > 0 && w <= 0x7fffffffu && h <= 0x7fffffffu) {
            auto t = std::make_shared<Texture>();
            t->width = int(w);
            t->height = int(h);
            t->sourceFile = file;
            return t;
        }
    }
    return LoadFile(file); // not a PNG (or unreadable): decoded now, or logged
}

std::shared_ptr<Texture> Texture::PaintedOnDemand(int w, int h, std::function<std::vector<uint8_t>()> paint) {
    auto t = std::make_shared<Texture>();
    t->width = std::max(w, 1);
    t->height = std::max(h, 1);
    t->paint_ = std::move(paint);
    return t;
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (rgba.empty() && paint_) {
        std::vector<uint8_t> painted = paint_();
        if (painted.size() == size_t(width) * size_t(height) * 4) {
            const_cast<Texture*>(this)->rgba = std::move(painted);
        } else {
            Log::Warning("texture " + path + ": painted " + std::to_string(painted.size()) + " bytes for " +
                         std::to_string(width) + "x" + std::to_string(height) + "; drawn white");
        }
    }
    if (rgba.empty() && !sourceFile.empty() && width > 0 && height > 0 && !undecodable_) {
        undecodable_ = true;
        if (auto decoded = LoadFile(sourceFile)) {
            if (decoded->width == width && decoded->height == height) {
                // The pixels are a cache of the file; a const picture may fill it in.
                const_cast<Texture*>(this)->rgba = std::move(decoded->rgba);
                undecodable_ = false;
            } else {
                Log::Warning("texture " + sourceFile + ": changed size on disk; not read again");
            }
        }
    }
    return rgba;
}

bool Texture::SavePng(const std::string& file) const {
    const std::vector<uint8_t>& px = pixels();
    if (width <= 0 || height <= 0 || px.size() < size_t(width) * size_t(height) * 4) {
        Log::Warning("picture not written to " + file + ": it is empty");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Warning("picture not written to " + file + ": " + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) Log::Warning("picture not written to " + file + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

uint32_t Texture::PixelAt(int x, int y) const {
    const std::vector<uint8_t>& px = pixels();
    if (x < 0 || y < 0 || x >= width || y >= height || px.size() < size_t(width) * size_t(height) * 4) return 0;
    const uint8_t* p = px.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace sr
