// Texture: an RGBA8 picture kept on the CPU side. The renderer uploads it on
// first use and again whenever `version` changes; it owns every GL name, so a
// Texture can be made and changed anywhere (UI text, sprites, PNG files).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.hpp"

namespace sr {

class Texture : public Asset {
    SR_CLASS(Texture, Asset)
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, rows top to bottom
    uint64_t version = 1;      // bump after changing the pixels
    bool filterLinear = true;
    bool repeat = false;

    static std::shared_ptr<Texture> FromRGBA(int w, int h, std::vector<uint8_t> pixels);
    // A 1x1 white picture: what untextured draws sample.
    static const std::shared_ptr<Texture>& White();
};

} // namespace sr
