#include "platform/render/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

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

bool Texture::SavePng(const std::string& file) const {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        Log::Warning("picture not written to " + file + ": it is empty");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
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
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < size_t(width) * size_t(height) * 4) return 0;
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace sr
