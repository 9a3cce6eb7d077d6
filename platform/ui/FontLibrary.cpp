#include "platform/ui/FontLibrary.hpp"

#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {
namespace {

// One open font per style, set to the size each caller asks for: every open
// font carries its own face, shaping tables and glyph cache (about 180 kB of
// DejaVu Sans each), and the UI asks for twenty sizes or more.
struct Face {
    TTF_Font* font = nullptr;
    int size = 0;
    bool tried = false;
};

struct Library {
    bool tried = false;
    bool ready = false;
    bool reportedMissing = false;
    Face faces[2]; // regular, bold
    std::map<std::pair<bool, int>, int> lineSkips;

    ~Library() {
        for (Face& f : faces) {
            if (f.font) TTF_CloseFont(f.font);
        }
        if (ready) TTF_Quit();
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

// A font shipped with the resources wins (a phone has no system fonts).
std::string FontFile(bool bold) {
    const std::string shipped = Resources::Root() + (bold ? "/Fonts/DejaVuSans-Bold.ttf" : "/Fonts/DejaVuSans.ttf");
    if (SDL_RWops* f = SDL_RWFromFile(shipped.c_str(), "rb")) {
        SDL_RWclose(f);
        return shipped;
    }
    return bold ? FontLibrary::kBoldFile : FontLibrary::kRegularFile;
}

} // namespace

_TTF_Font* FontLibrary::Get(bool bold, int pixelSize) {
    Library& lib = Lib();
    if (!lib.tried) {
        lib.tried = true;
        // Counted by SDL_ttf: the renderer's 3D text may hold it too.
        lib.ready = TTF_Init() == 0;
        if (!lib.ready) Log::Error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
    }
    if (!lib.ready || pixelSize <= 0) return nullptr;
    Face& face = lib.faces[bold ? 1 : 0];
    if (!face.tried) {
        face.tried = true;
        const std::string file = FontFile(bold);
        face.font = TTF_OpenFont(file.c_str(), pixelSize);
        face.size = pixelSize;
        if (!face.font && !lib.reportedMissing) {
            lib.reportedMissing = true;
            Log::Error("text: cannot open the font " + file + ": " + TTF_GetError());
        }
    }
    if (!face.font) return nullptr;
    // The same metrics and glyphs as a font opened at this size.
    if (face.size != pixelSize) {
        if (TTF_SetFontSize(face.font, pixelSize) != 0) return nullptr;
        face.size = pixelSize;
    }
    return face.font;
}

int FontLibrary::LineSkip(bool bold, int pixelSize) {
    const auto key = std::make_pair(bold, pixelSize);
    auto& known = Lib().lineSkips;
    if (auto it = known.find(key); it != known.end()) return it->second;
    TTF_Font* font = Get(bold, pixelSize);
    if (!font) return 0;
    const int skip = TTF_FontLineSkip(font);
    known.emplace(key, skip);
    return skip;
}

} // namespace sr
