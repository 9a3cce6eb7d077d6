// Text: a label. UTF-8 text rasterised by SDL_ttf in DejaVu Sans (or Bold) at
// the size it has on screen, into a Texture kept until the text, the size,
// the wrap width or the alignment changes (so a label that changes every
// frame, the speed read-out, rasterises every frame and a still one never).
// Headless runs rasterise as well: SDL_ttf needs no window.
//
// File fields: "text", "fontSize" (canvas units, 32), "bold" (false), "color",
// "alignment" (one of "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
// "MiddleCenter" (default), "MiddleRight", "LowerLeft", "LowerCenter",
// "LowerRight"), "horizontalOverflow" ("Wrap" (default): lines break at the
// rectangle's width; "Overflow": one line per newline, running past the
// edges), "verticalOverflow" ("Truncate" (default): cut at the rectangle;
// "Overflow"), "shadow" (false), "shadowColor" (#00000080), "shadowOffset"
// ([2, -2] canvas units, y up), "raycastTarget" (true). Named operation:
// "SetText" (a string).
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.hpp"
#include "platform/ui/Graphic.hpp"

namespace sr {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
    SR_CLASS(Text, Graphic)
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    std::string text;
    float fontSize = 32.f;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    bool shadow = false;
    Color shadowColor{0.f, 0.f, 0.f, 0.5f};
    Vec2 shadowOffset{2.f, -2.f};

    static void Describe(ClassBuilder<Text>& c);
    void Reflect(Reflector& r) override;
    std::string DebugText() const override { return text; }
    void Fill(const UiDrawContext& ctx) override;
    // A big raster (a countdown figure, a banner) of a text switched off
    // itself is let go of, and made again should the text show again. Small
    // ones, and texts hidden with their screen, keep theirs.
    void OnDisable() override;
    static constexpr size_t kKeptWhileOffTexels = size_t(1) << 16;

    // Also a named operation, so a button can relabel something. Copied into
    // the text's own room, so a label that changes often allocates only when
    // it grows.
    void SetText(const std::string& value) { text = value; }

    // The last rasterised picture (white on clear; the colour tints it), or
    // null when there is nothing to draw. Valid until the next rasterisation.
    const Texture* texture() const { return texture_.get(); }
    // Where a caret after the last character goes, and the line height, in
    // element space, as of the last draw.
    Vec2 caretPosition() const { return caret_; }
    float lineHeight() const { return lineHeight_; }

    static bool AnchorFromName(const std::string& name, TextAnchor& out);

private:
    void Rasterise(int pixelSize, int wrapPixels);

    std::shared_ptr<Texture> texture_;
    std::string rasterText_;
    int rasterSize_ = 0;
    int rasterWrap_ = -1;
    bool rasterBold_ = false;
    int rasterAlign_ = -1;
    int lastLinePixels_ = 0; // width of the last line, for the caret
    bool wrappedLines_ = false;
    Vec2 caret_{0.f};
    float lineHeight_ = 0.f;
};

} // namespace sr
