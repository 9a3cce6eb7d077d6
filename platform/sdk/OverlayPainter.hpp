// OverlayPainter: draws the SDK overlays into the 2D draw list (UiDrawList):
// filled rectangles and single lines of text. Owns the overlay font (SDL_ttf,
// DejaVu Sans Bold) and a small cache of text pictures (sr::Texture), each
// dropped once it goes unused for a few seconds' worth of frames. Headless runs
// draw the rectangles and skip the text: nothing looks at it there.
// Used by SdkOverlay only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Math.hpp"
#include "platform/sdk/OverlayLayout.hpp"

namespace sr {

class Texture;
class UiDrawList;

class OverlayPainter {
public:
    OverlayPainter();
    ~OverlayPainter();
    OverlayPainter(const OverlayPainter&) = delete;
    OverlayPainter& operator=(const OverlayPainter&) = delete;

    // Starts a frame's drawing into `list`.
    void Begin(UiDrawList& list);
    void Fill(const OverlayRect& rect, const Color& color);
    // One line centred in `box`, about `pixelHeight` tall; shrunk to fit the box's width.
    void Text(const std::string& text, const OverlayRect& box, float pixelHeight, const Color& color);

    size_t cachedTextCount() const { return cache_.size(); }

private:
    const Texture* TextPicture(const std::string& text, int pixelSize);
    void* Font(int pixelSize); // TTF_Font*, null when there is none

    struct Cached {
        std::shared_ptr<Texture> texture;
        int64_t lastFrame = 0;
    };
    UiDrawList* list_ = nullptr;
    std::map<std::pair<std::string, int>, Cached> cache_;
    std::map<int, void*> fonts_;
    bool ttfStarted_ = false;
    bool ttfFailed_ = false;
};

} // namespace sr
