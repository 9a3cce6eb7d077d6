// FlagTexture: a country flag drawn from a data file instead of a picture:
// equal stripes of colour, across or down, and an optional disc in the middle.
//   { "type": "FlagTexture", "stripes": ["#b22234", "#ffffff"], "vertical": false,
//     "disc": "#ffffff", "discRadius": 0.2 }
// It is a Texture, so flag objects and screens use it like any picture.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.hpp"
#include "platform/render/Texture.hpp"

class FlagTexture : public sr::Texture {
    SR_CLASS(FlagTexture, sr::Texture)
public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    std::vector<sr::Color> stripes;
    bool vertical = false;
    bool square = false; // a square picture (avatars, icons) instead of a 3:2 flag
    sr::Color disc{0.f};
    float discRadius = 0.f; // of the flag's height; 0: no disc

    // Reads the fields, then paints the picture.
    void Reflect(sr::Reflector& r) override;
    void Paint();
};
