// TextRaster: turns UTF-8 text into a Texture with SDL_ttf and the DejaVu Sans
// font: white glyphs on transparent, so a material colour tints them. One per
// Renderer (it owns the open fonts); text meshes and the F3 overlay use it. The
// font is looked for in the resources ("Fonts/DejaVuSans.ttf", how a phone
// package carries it; "Fonts/DejaVuSans-Bold.ttf" for bold) and then in the
// system's fonts-dejavu-core folder.
// Works headless: no GL.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/render/Texture.hpp"

namespace sr {

class TextRaster {
public:
    TextRaster();
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // The text at a line height of about `pixelSize` pixels; "\n" breaks lines.
    // Writes into `reuse` (bumping its version) when given, so the GL texture
    // is kept. Null, with one log line per run, when no font can be opened;
    // empty text gives a 1x1 transparent picture. `bold` uses DejaVu Sans Bold;
    // `outline` rings the glyphs with that many pixels of black (kept black
    // under a material's tint), for text that must read against any sky.
    std::shared_ptr<Texture> Render(const std::string& utf8, int pixelSize, std::shared_ptr<Texture> reuse = nullptr,
                                    bool bold = false, int outline = 0);
    bool available();

private:
    void* Font(int pixelSize, bool bold = false, int outline = 0); // TTF_Font*
    std::map<int, void*> fonts_; // by size, boldness and outline (FontKey)
    bool initTried_ = false;
    bool ready_ = false;
    bool ownsTtf_ = false;
    bool fontMissingLogged_ = false;
};

} // namespace sr
