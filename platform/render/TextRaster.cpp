/*
 * Draws text with SDL_ttf and copies the result into a Texture as tightly packed RGBA rows. Render
 * starts SDL_ttf on first use, fetches a cached font, draws white letters and, if asked, lays them
 * over a black ring drawn with a second, outlined font. Without SDL_ttf or a font it returns null
 * and leaves the reused texture untouched; empty text or a failed drawing gives one transparent
 * pixel instead.
 */
#include "platform/render/TextRaster.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {
namespace {

constexpr const char* kResourceFont = "Fonts/DejaVuSans.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kResourceBoldFont = "Fonts/DejaVuSans-Bold.ttf";
constexpr const char* kSystemBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Packs the three values into separate bits: size below bit 10, bold at bit 10, outline from bit
// 11. Render's limit of 512 keeps the size inside its ten bits. Size 64, bold, outline 4 gives 64
// + 1024 + 8192 = 9280.
int FontKey(int pixelSize, bool bold, int outline) { return pixelSize | (bold ? 1 << 10 : 0) | (outline << 11); }

// The surface as RGBA32 (freed), or null.
SDL_Surface* ToRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

} // namespace

TextRaster::TextRaster() = default;

TextRaster::~TextRaster() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(font));
    fonts_.clear();
    // Only after the fonts are closed, and only to match this object's own successful TTF_Init.
    if (ownsTtf_) TTF_Quit();
}

bool TextRaster::available() {
    if (!initTried_) {
        // Set before the attempt, so a failed start is logged once and not repeated.
        initTried_ = true;
        // TTF_Init counts its callers; the UI layer may have it open too.
        if (TTF_Init() != 0) {
            Log::Warning(std::string("text cannot be drawn: SDL_ttf did not start: ") + TTF_GetError());
        } else {
            ownsTtf_ = true;
            ready_ = true;
        }
    }
    return ready_;
}

void* TextRaster::Font(int pixelSize, bool bold, int outline) {
    const int key = FontKey(pixelSize, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    const std::string packaged = Resources::Root() + "/" + (bold ? kResourceBoldFont : kResourceFont);
    for (const std::string& file : {packaged, std::string(bold ? kSystemBoldFont : kSystemFont)}) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            // The 1 hands rw to SDL_ttf, which closes it even when opening fails.
            font = TTF_OpenFontRW(rw, 1, pixelSize);
            if (font) break;
        }
    }
    if (!font && bold) return Font(pixelSize, false, outline); // plain letters rather than none
    if (!font) {
        if (!fontMissingLogged_) {
            fontMissingLogged_ = true;
            Log::Warning(std::string("text cannot be drawn: no font at ") + kResourceFont + " or " + kSystemFont);
        }
        return nullptr;
    }
    // The outline belongs to the font object itself, so each width needs its own cache entry;
    // sharing one would put the outline on the plain letters too.
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
}

std::shared_ptr<Texture> TextRaster::Render(const std::string& utf8, int pixelSize, std::shared_ptr<Texture> reuse,
                                        bool bold, int outline) {
    if (!available()) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    // At most a quarter of the letter size: 16 pixels at size 64.
    outline = std::clamp(outline, 0, pixelSize / 4);
    auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold));
    if (!font) return nullptr;
    std::shared_ptr<Texture> out = reuse ? reuse : std::make_shared<Texture>();
    // The version rises on every path from here, since each one replaces the pixels.
    ++out->version;
    if (utf8.empty()) {
        out->width = out->height = 1;
        out->rgba.assign(4, 0);
        return out;
    }
    const SDL_Color white{255, 255, 255, 255};
    const auto draw = [&utf8](TTF_Font* f, SDL_Color c) {
        // A wrap width of 0 breaks lines only at newlines.
        return utf8.find('\n') == std::string::npos ? TTF_RenderUTF8_Blended(f, utf8.c_str(), c)
                                                     : TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), c, 0);
    };
    SDL_Surface* glyphs = draw(font, white);
    if (glyphs && outline > 0) {
        // The black ring first, the white letters blended over it, offset by
        // the ring's width (an outlined glyph is that much larger each side).
        auto* ringFont = static_cast<TTF_Font*>(Font(pixelSize, bold, outline));
        SDL_Surface* ring = ringFont ? ToRgba(draw(ringFont, SDL_Color{0, 0, 0, 255})) : nullptr;
        SDL_Surface* letters = ToRgba(glyphs);
        if (ring && letters) {
            SDL_Rect at{outline, outline, letters->w, letters->h};
            // Blending keeps the ring visible where the letters are transparent; a plain copy
            // would overwrite it with clear pixels.
            SDL_SetSurfaceBlendMode(letters, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(letters, nullptr, ring, &at);
            SDL_FreeSurface(letters);
            glyphs = ring;
        } else {
            // Without a ring the plain letters still serve. ToRgba has already freed the first
            // surface, so glyphs must be set again here, perhaps to null, which the next check
            // handles.
            if (ring) SDL_FreeSurface(ring);
            glyphs = letters;
        }
    }
    if (!glyphs) {
        Log::Warning(std::string("text could not be drawn: ") + TTF_GetError());
        out->width = out->height = 1;
        out->rgba.assign(4, 0);
        return out;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) {
        out->width = out->height = 1;
        out->rgba.assign(4, 0);
        return out;
    }
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded beyond width x 4 bytes, so rows are found by pitch and
        // copied one at a time.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(rgba->w) * 4, out->rgba.begin() + ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

} // namespace sr
