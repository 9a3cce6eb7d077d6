/*
 * Draws a string by having SDL_ttf make a white picture of it and placing that picture as a tinted
 * quad inside the element's rectangle. Fill converts font size and wrap width from canvas units to
 * pixels and compares them, with the text, weight and column, to the values stored by the last
 * Rasterise; only a difference makes a new raster. Measurements of the raster are in pixels and
 * are divided by the canvas scale before layout, where y grows upwards. Horizontal alignment is
 * part of the raster, since it sets lines against each other, while vertical alignment only moves
 * the quad.
 */
#include "platform/ui/Text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/FontLibrary.hpp"

namespace sr {
namespace {

// The order must match TextAnchor: an index here is cast straight to the enum, and back.
constexpr const char* kAnchors[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft",  "LowerCenter", "LowerRight"};

// Both rely on the enum running row by row in threes: LowerCenter is 7, so column 7 % 3 = 1 and
// row 7 / 3 = 2.
int Column(TextAnchor a) { return int(a) % 3; } // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return int(a) / 3; }    // 0 upper, 1 middle, 2 lower

// A raster's pixels (ARGB words) into `texture`: white glyphs, so the alpha
// alone when every pixel is white (as SDL_ttf draws white text, clear pixels
// included), else all four channels.
void TakeRaster(const SDL_Surface& s, Texture& texture, std::vector<uint8_t> room) {
    const size_t w = size_t(s.w), h = size_t(s.h);
    // Rows lie `pitch` bytes apart, which may be more than w * 4, so the row is found in bytes and
    // only the column in words.
    const auto word = [&](size_t x, size_t y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * size_t(s.pitch))[x];
    };
    std::vector<uint8_t> alpha = std::move(room);
    alpha.resize(w * h);
    // One pass both copies the alpha and tests for white; it stops at the first coloured pixel,
    // and the partly filled alpha is then dropped.
    bool white = true;
    for (size_t y = 0; y < h && white; ++y) {
        for (size_t x = 0; x < w && white; ++x) {
            const uint32_t p = word(x, y);
            white = (p & 0xffffffu) == 0xffffffu;
            alpha[y * w + x] = uint8_t(p >> 24);
        }
    }
    if (white) {
        texture.SetPacked(Channels::Alpha, std::move(alpha));
        return;
    }
    std::vector<uint8_t> rgba(w * h * 4);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            const uint32_t p = word(x, y);
            uint8_t* o = rgba.data() + (y * w + x) * 4;
            // From an ARGB word to bytes in R, G, B, A order: 0x80FF4020 becomes FF, 40, 20, 80.
            o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p), o[3] = uint8_t(p >> 24);
        }
    }
    texture.SetPacked(Channels::Rgba, std::move(rgba));
}

} // namespace

SR_DEFINE_CLASS(Text)

void Text::Describe(ClassBuilder<Text>& c) { c.Op("SetText", &Text::SetText); }

// `out` is left alone when the name is unknown, so Reflect keeps the former alignment after
// reporting the error.
bool Text::AnchorFromName(const std::string& name, TextAnchor& out) {
    for (size_t i = 0; i < std::size(kAnchors); ++i) {
        if (name == kAnchors[i]) {
            out = TextAnchor(i);
            return true;
        }
    }
    return false;
}

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r("text", text);
    r("fontSize", fontSize);
    r("bold", bold);
    std::string align = kAnchors[int(alignment)];
    r("alignment", align);
    if (!AnchorFromName(align, alignment)) r.Context().Error(r.Where(), "field 'alignment': unknown value \"" + align + "\"");
    std::string h = horizontalOverflow == HorizontalOverflow::Wrap ? "Wrap" : "Overflow";
    r("horizontalOverflow", h);
    if (h == "Wrap") horizontalOverflow = HorizontalOverflow::Wrap;
    else if (h == "Overflow") horizontalOverflow = HorizontalOverflow::Overflow;
    else r.Context().Error(r.Where(), "field 'horizontalOverflow' should be \"Wrap\" or \"Overflow\"");
    std::string v = verticalOverflow == VerticalOverflow::Truncate ? "Truncate" : "Overflow";
    r("verticalOverflow", v);
    if (v == "Truncate") verticalOverflow = VerticalOverflow::Truncate;
    else if (v == "Overflow") verticalOverflow = VerticalOverflow::Overflow;
    else r.Context().Error(r.Where(), "field 'verticalOverflow' should be \"Truncate\" or \"Overflow\"");
    r("shadow", shadow);
    r("shadowColor", shadowColor);
    r("shadowOffset", shadowOffset);
}

void Text::Rasterise(int pixelSize, int wrapPixels) {
    // The keys are stored before any return below, so an empty text or a missing font is not tried
    // again on every draw, only once a key changes.
    rasterText_ = text;
    rasterSize_ = pixelSize;
    rasterWrap_ = wrapPixels;
    rasterBold_ = bold;
    rasterAlign_ = Column(alignment);
    lastLinePixels_ = 0;
    wrappedLines_ = false;
    if (!texture_) texture_ = std::make_shared<Texture>();
    // A zero size tells Fill there is nothing to draw, so a return below leaves no stale picture
    // on screen.
    texture_->width = 0;
    texture_->height = 0;
    // The last raster's room is filled again: a label that changes every
    // frame allocates only when it grows.
    std::vector<uint8_t> room = texture_->TakePixelRoom();
    texture_->version += 1;

    TTF_Font* font = FontLibrary::Get(bold, pixelSize);
    if (!font || text.empty()) return;
    // Alignment is a setting of the font object, not an argument of the render call, so it has to
    // be set before rendering.
    TTF_SetFontWrappedAlign(font, rasterAlign_ == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : rasterAlign_ == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                      : TTF_WRAPPED_ALIGN_RIGHT);
    // A wrap width of 0 makes SDL_ttf break at newlines only.
    SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                      Uint32(std::max(0, wrapPixels)));
    if (!raw) return;
    // SDL_ttf's blended text comes as ARGB words.
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? raw
                         : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    // Also frees the first surface when the conversion failed and `s` is null.
    if (s != raw) SDL_FreeSurface(raw);
    if (!s) return;
    texture_->width = s->w;
    texture_->height = s->h;
    SDL_LockSurface(s);
    TakeRaster(*s, *texture_, std::move(room));
    SDL_UnlockSurface(s);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    // More height than the newlines account for means that some line was wrapped. With two lines
    // and a skip of 20, anything above 41 pixels counts.
    wrappedLines_ = s->h > TTF_FontLineSkip(font) * lines + 1;
    SDL_FreeSurface(s);

    // The caret follows the last line only: "ab\ncd" measures "cd", and a text ending in a newline
    // leaves the width at 0.
    const size_t nl = text.rfind('\n');
    const std::string last = nl == std::string::npos ? text : text.substr(nl + 1);
    int w = 0;
    int h = 0;
    if (!last.empty() && TTF_SizeUTF8(font, last.c_str(), &w, &h) == 0) lastLinePixels_ = w;
}

void Text::OnDisable() {
    // If the object is still active itself, a parent or the component alone was switched off, and
    // the raster stays.
    if (gameObject().activeSelf() || !texture_) return;
    // The limit is 65536 texels: 256 x 256 is let go, 256 x 255 is kept.
    if (size_t(texture_->width) * size_t(texture_->height) < kKeptWhileOffTexels) return;
    texture_.reset();
    // Fill never asks for a size below 1, so 0 cannot match and forces a new raster.
    rasterSize_ = 0; // rasterised again when drawn
}

void Text::Fill(const UiDrawContext& ctx) {
    const float scale = ctx.canvasScale > 0.f ? ctx.canvasScale : 1.f;
    const int px = std::max(1, int(std::lround(fontSize * scale)));
    // At least 1 when wrapping, because 0 would mean no wrapping at all.
    const int wrap = horizontalOverflow == HorizontalOverflow::Wrap ? std::max(1, int(std::floor(ctx.rect.size.x * scale))) : 0;
    if (text != rasterText_ || px != rasterSize_ || wrap != rasterWrap_ || bold != rasterBold_ ||
        Column(alignment) != rasterAlign_) {
        Rasterise(px, wrap);
    }
    const int lineSkip = FontLibrary::LineSkip(bold, px);
    lineHeight_ = lineSkip > 0 ? float(lineSkip) / scale : fontSize;

    const UiRect& r = ctx.rect;
    const Vec2 size = texture_ ? Vec2(float(texture_->width), float(texture_->height)) / scale : Vec2(0.f);
    const int col = Column(alignment);
    const int row = Row(alignment);
    // An empty text has no picture, so one line height stands in and the caret sits where a first
    // line would.
    const float h = std::max(size.y, text.empty() ? lineHeight_ : 0.f);
    const float left = col == 0 ? r.min.x : col == 1 ? r.center().x - size.x * 0.5f : r.max().x - size.x;
    // `top` is the block's upper edge. In a rectangle from 0 to 100 with h = 40 it is 100, 70 or
    // 40 for upper, middle and lower.
    const float top = row == 0 ? r.max().y : row == 1 ? r.center().y + h * 0.5f : r.min.y + h;

    // Caret: after the last line's last character.
    const float lastW = float(lastLinePixels_) / scale;
    // A centred last line ends halfway between its own width and the block's: 60 wide in a block
    // of 100, it ends at 80.
    float caretX = col == 0 ? left + lastW : col == 1 ? left + (size.x + lastW) * 0.5f : left + size.x;
    if (text.empty()) caretX = col == 0 ? r.min.x : col == 1 ? r.center().x : r.max().x;
    // After wrapping, lastW is still the width of the last line measured unbroken and may exceed
    // the block, hence the cap.
    if (wrappedLines_) caretX = col == 2 ? left + size.x : left + std::min(size.x, lastW);
    caret_ = Vec2(caretX, top - h + lineHeight_ * 0.5f);

    if (!texture_ || texture_->width == 0 || texture_->height == 0) return;
    UiRect block{{left, top - size.y}, size};
    Vec2 uvMin(0.f);
    Vec2 uvMax(1.f);
    if (verticalOverflow == VerticalOverflow::Truncate) {
        const float lo = std::max(block.min.y, r.min.y);
        const float hi = std::min(block.max().y, r.max().y);
        if (hi <= lo) return;
        // Texture v runs down from the block's top while y runs up, so the upper cut gives uvMin.
        // A block from 0 to 100 cut to 20..70 shows v from 0.3 to 0.8.
        uvMin.y = (block.max().y - hi) / size.y;
        uvMax.y = (block.max().y - lo) / size.y;
        block.min.y = lo;
        block.size.y = hi - lo;
    }
    const Color c = DrawColor(ctx);
    if (shadow) {
        Color sc = shadowColor;
        // The shadow fades along with the text: 0.5 under a text at 0.4 gives 0.2.
        sc.a *= c.a;
        UiRect s = block;
        s.min += shadowOffset;
        ctx.Quad(s, uvMin, uvMax, sc, texture_.get());
    }
    ctx.Quad(block, uvMin, uvMax, c, texture_.get());
}

} // namespace sr
