#include "platform/ui/FontLibrary.hpp"

#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {
namespace {

struct Library {
    bool tried = false;
    bool ready = false;
    bool reportedMissing = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts;

    ~Library() {
        for (auto& [key, font] : fonts) {
            if (font) TTF_CloseFont(font);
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
    if (!lib.ready) return nullptr;
    const auto key = std::make_pair(bold, pixelSize);
    if (auto it = lib.fonts.find(key); it != lib.fonts.end()) return it->second;
    const std::string file = FontFile(bold);
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font && !lib.reportedMissing) {
        lib.reportedMissing = true;
        Log::Error("text: cannot open the font " + file + ": " + TTF_GetError());
    }
    lib.fonts[key] = font;
    return font;
}

} // namespace sr
