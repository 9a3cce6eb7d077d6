// FontLibrary: the one owner of SDL_ttf and its open fonts (DejaVu Sans,
// regular and bold, one open font per style, set to the size asked for). Text
// components ask it for a font when they rasterise; it starts SDL_ttf on
// first use (no window needed, so headless runs rasterise too) and closes
// everything at exit. A missing font file logs one line and text then draws
// nothing.
#pragma once

#include <string>

struct _TTF_Font;

namespace sr {

class FontLibrary {
public:
    static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The font at this pixel size, or null when fonts cannot be opened. The
    // pointer stays valid until exit, but each style is one font set to the
    // size of the last call: use it before asking for another size.
    static _TTF_Font* Get(bool bold, int pixelSize);
    // TTF_FontLineSkip of the font at this size, 0 without fonts. Remembered,
    // so asking leaves the open font at the size it has (and its glyphs cached).
    static int LineSkip(bool bold, int pixelSize);
};

} // namespace sr
