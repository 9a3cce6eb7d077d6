/*
 * Turns rectangles and lines of text into quads in a UiDrawList. Begin has to come first, because
 * Fill and Text do nothing while list_ is null; it also clears out old text pictures. Text gets
 * its texture from TextPicture, which on a cache miss renders the line with a font that Font opens
 * once per pixel size.
 */
#include "platform/sdk/OverlayPainter.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/Texture.hpp"
#include "platform/render/UiDrawList.hpp"

namespace sr {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int64_t kKeepFrames = 240; // unused text pictures go after this many frames
constexpr int kMaxPixelSize = 160;

} // namespace

OverlayPainter::OverlayPainter() = default;

OverlayPainter::~OverlayPainter() {
    cache_.clear();
    // Fonts must be closed before TTF_Quit shuts down the library they belong to.
    for (auto& [size, font] : fonts_) {
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
    }
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

void OverlayPainter::Begin(UiDrawList& list) {
    list_ = &list;
    const int64_t frame = Time::frameCount();
    // A picture last used in frame 100 is kept through frame 340 and goes at 341. Clearing here,
    // before the frame adds quads, means no picture is dropped between its use and the end of that
    // frame's drawing.
    std::erase_if(cache_, [frame](const auto& entry) { return frame - entry.second.lastFrame > kKeepFrames; });
}

void OverlayPainter::Fill(const OverlayRect& r, const Color& color) {
    if (!list_ || r.w <= 0.f || r.h <= 0.f) return;
    const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const Vec2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    list_->AddQuad(corners, uvs, color, nullptr);
}

void OverlayPainter::Text(const std::string& text, const OverlayRect& box, float pixelHeight, const Color& color) {
    if (!list_ || text.empty() || Application::isHeadless()) return;
    // Rounds to the nearest whole pixel, which also limits how many sizes end up as font and cache
    // keys.
    const int size = std::clamp(int(pixelHeight + 0.5f), 6, kMaxPixelSize);
    const Texture* picture = TextPicture(text, size);
    if (!picture || picture->width <= 0 || picture->height <= 0) return;
    float w = float(picture->width);
    float h = float(picture->height);
    if (w > box.w && box.w > 0.f) { // too long: shrink the whole line
        // Height shrinks by the same factor to keep the letters' shape: a 400x40 picture in a box
        // 200 wide becomes 200x20.
        h *= box.w / w;
        w = box.w;
    }
    const float x = box.x + (box.w - w) * 0.5f;
    const float y = box.y + (box.h - h) * 0.5f;
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const Vec2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    list_->AddQuad(corners, uvs, color, picture);
}

void* OverlayPainter::Font(int pixelSize) {
    // One failure, at start-up or for a single size, ends font use for this painter's lifetime, so
    // the warning is logged once and not every frame. Pictures already cached still draw, as
    // TextPicture looks there first.
    if (ttfFailed_) return nullptr;
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            Log::Warning(std::string("ad and consent overlays draw no text: SDL_ttf did not start (") + TTF_GetError() +
                         ")");
            ttfFailed_ = true;
            return nullptr;
        }
        ttfStarted_ = true;
    }
    TTF_Font* font = TTF_OpenFont(kFontFile, pixelSize);
    if (!font) {
        Log::Warning(std::string("ad and consent overlays draw no text: ") + kFontFile + " does not open (" +
                     TTF_GetError() + ")");
        ttfFailed_ = true;
        return nullptr;
    }
    fonts_[pixelSize] = font;
    return font;
}

const Texture* OverlayPainter::TextPicture(const std::string& text, int pixelSize) {
    // Colour is not part of the key, since one white picture serves every tint.
    const auto key = std::make_pair(text, pixelSize);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastFrame = Time::frameCount();
        return it->second.texture.get();
    }
    auto* font = static_cast<TTF_Font*>(Font(pixelSize));
    if (!font) return nullptr;
    // White text; the draw colour tints it.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may exceed width * 4, while the pixel buffer
        // has no padding.
        std::memcpy(pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    const int w = rgba->w;
    const int h = rgba->h;
    SDL_FreeSurface(rgba);
    Cached entry;
    entry.texture = Texture::FromRGBA(w, h, std::move(pixels));
    entry.lastFrame = Time::frameCount();
    // Moving the entry into the map moves only the shared_ptr, so this address stays valid while
    // the entry is cached.
    const Texture* out = entry.texture.get();
    cache_.emplace(key, std::move(entry));
    return out;
}

} // namespace sr
