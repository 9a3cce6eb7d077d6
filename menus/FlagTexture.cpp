/*
 * Paints the flag into the texture's RGBA bytes each time its fields are read. A field changed
 * later in code shows only after another Paint call.
 */
#include "menus/FlagTexture.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(FlagTexture)

void FlagTexture::Reflect(sr::Reflector& r) {
    r("stripes", stripes);
    r("vertical", vertical);
    r("square", square);
    r("disc", disc);
    r("discRadius", discRadius);
    Paint();
}

void FlagTexture::Paint() {
    width = square ? kHeight : kWidth;
    height = kHeight;
    rgba.assign(size_t(width) * size_t(height) * 4, 255);
    const int n = std::max<int>(1, int(stripes.size()));
    const float r = discRadius * float(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer maths picks the stripe: with three vertical stripes on 96 columns, x = 40
            // gives 40 * 3 / 96 = 1, the middle one. An empty list counts as one white stripe.
            const int along = vertical ? x * n / width : y * n / height;
            sr::Color c = stripes.empty() ? sr::Color(1.f) : stripes[size_t(std::min(along, n - 1))];
            const float dx = float(x) - width * 0.5f, dy = float(y) - height * 0.5f;
            if (r > 0.f && dx * dx + dy * dy <= r * r) c = disc;
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::clamp(c[k], 0.f, 1.f) * 255.f + 0.5f);
        }
    }
    ++version;
}
