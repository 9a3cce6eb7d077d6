#include "platform/render/SurfaceTextures.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Time.hpp"
#include "platform/render/Material.hpp"

namespace sr {

SR_DEFINE_CLASS(TextureScroll)

namespace {

constexpr int kSize = 256;

struct Rgb {
    float r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Repeatable grain in [-1, 1].
float Grain(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 32767.5f - 1.f;
}

float Fract(float v) { return v - std::floor(v); }

// A picture painted from a colour per (u, v), v = 0 at the bottom row, the
// first time its pixels are needed (a headless run never draws it).
template <class Paint>
std::shared_ptr<Texture> Painted(Paint paint) {
    auto t = Texture::PaintedOnDemand(kSize, kSize, [paint] {
        std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            const float v = 1.f - (float(y) + 0.5f) / float(kSize);
            for (int x = 0; x < kSize; ++x) {
                const float u = (float(x) + 0.5f) / float(kSize);
                const Rgb c = paint(u, v, x, y);
                uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
                p[0] = uint8_t(std::clamp(c.r, 0.f, 1.f) * 255.f + 0.5f);
                p[1] = uint8_t(std::clamp(c.g, 0.f, 1.f) * 255.f + 0.5f);
                p[2] = uint8_t(std::clamp(c.b, 0.f, 1.f) * 255.f + 0.5f);
                p[3] = 255;
            }
        }
        return px;
    });
    // Shared for the whole run; once on the GPU its pixels go, and a later
    // window has them painted again.
    t->repeat = true;
    return t;
}

float EdgeDistance(float u) { return std::min(u, 1.f - u); }

Rgb Classic(float u, float v, int x, int y) {
    const float e = EdgeDistance(u);
    if (e < 0.06f) { // kerb: red and white blocks, three to a picture
        return (int(std::floor(v * 4.f)) % 2 == 0) ? Rgb{0.86f, 0.12f, 0.1f} : Rgb{0.95f, 0.95f, 0.93f};
    }
    const float grain = Grain(x, y) * 0.035f + Grain(x / 4, y / 4) * 0.025f;
    Rgb c{0.30f + grain, 0.31f + grain, 0.33f + grain};
    if (e > 0.075f && e < 0.095f) c = {0.92f, 0.92f, 0.9f};                        // edge lines
    if (std::abs(u - 0.5f) < 0.012f && Fract(v * 2.f) < 0.5f) c = {0.95f, 0.85f, 0.3f}; // centre dashes
    return c;
}

Rgb Steel(float u, float v, int x, int y) {
    const float e = EdgeDistance(u);
    if (e < 0.07f) { // hazard stripes, slanted
        return Fract((u + v) * 6.f) < 0.5f ? Rgb{0.98f, 0.78f, 0.08f} : Rgb{0.08f, 0.08f, 0.09f};
    }
    const float grain = Grain(x, y) * 0.02f;
    Rgb c{0.56f + grain, 0.59f + grain, 0.63f + grain};
    // Diamond plate: small raised ribs in two directions.
    const float a = Fract((u * 16.f + v * 16.f)), b = Fract((u * 16.f - v * 16.f) + 0.5f);
    if ((a < 0.12f && Fract(v * 16.f) < 0.5f) || (b < 0.12f && Fract(v * 16.f) >= 0.5f)) c = Mix(c, {0.8f, 0.83f, 0.86f}, 0.8f);
    // Plate seams.
    if (Fract(v * 2.f) < 0.012f || std::abs(u - 0.5f) < 0.004f) c = {0.3f, 0.31f, 0.33f};
    if (e < 0.085f) c = {0.2f, 0.2f, 0.22f}; // the plate's lip by the stripes
    return c;
}

Rgb Neon(float u, float v, int, int) {
    const float e = EdgeDistance(u);
    const Rgb deck{0.05f, 0.06f, 0.13f};
    const Rgb cyan{0.1f, 0.9f, 1.f};
    const Rgb pink{1.f, 0.2f, 0.85f};
    if (e < 0.04f) return pink; // the neon edge itself
    // Its glow over the deck, then the grid lines with a soft halo.
    Rgb c = Mix(deck, pink, (0.09f - e) / 0.05f * 0.6f);
    const float gu = std::abs(Fract(u * 8.f) - 0.5f), gv = std::abs(Fract(v * 8.f) - 0.5f);
    const float line = std::max(gu, gv); // 0.5 on a line
    if (line > 0.47f) return cyan;
    return Mix(c, cyan, std::pow((line - 0.3f) / 0.17f, 3.f) * 0.45f * (line > 0.3f ? 1.f : 0.f));
}

// Chevrons (apex toward +v) over the road's middle.
Rgb WithChevron(Rgb c, float u, float v, SurfaceStyle style) {
    const float d = std::abs(u - 0.5f);
    if (d > 0.3f) return c;
    if (Fract(v * 2.f + d * 1.6f) > 0.22f) return c;
    switch (style) {
        case SurfaceStyle::Classic: return {0.98f, 0.98f, 0.96f};
        case SurfaceStyle::Steel: return {0.98f, 0.6f, 0.05f};
        case SurfaceStyle::Neon: return {0.3f, 1.f, 0.5f};
    }
    return c;
}

} // namespace

SurfaceStyle SurfaceStyleForCourse(const std::string& path) {
    if (path.find("Mode2") != std::string::npos) return SurfaceStyle::Steel;
    if (path.find("Mode3") != std::string::npos) return SurfaceStyle::Neon;
    return SurfaceStyle::Classic;
}

std::shared_ptr<Texture> RoadTexture(SurfaceStyle style, bool chevrons) {
    static std::array<std::shared_ptr<Texture>, 6> made;
    auto& t = made[size_t(style) * 2 + (chevrons ? 1 : 0)];
    if (!t) {
        t = Painted([style, chevrons](float u, float v, int x, int y) {
            Rgb c = style == SurfaceStyle::Classic ? Classic(u, v, x, y)
                    : style == SurfaceStyle::Steel ? Steel(u, v, x, y)
                                                    : Neon(u, v, x, y);
            return chevrons ? WithChevron(c, u, v, style) : c;
        });
    }
    return t;
}

std::shared_ptr<Texture> ArrowTexture() {
    static std::shared_ptr<Texture> t;
    if (!t) {
        t = Painted([](float u, float v, int, int) {
            const float d = std::abs(u - 0.5f);
            const float f = Fract(v + d * 0.9f);
            if (d < 0.4f && f < 0.28f) return Rgb{1.f, 0.95f, 0.3f};
            if (d < 0.4f && f < 0.36f) return Rgb{1.f, 0.55f, 0.05f};
            return Rgb{0.05f, 0.35f, 0.9f};
        });
    }
    return t;
}

void TextureScroll::Update() {
    if (!material) return;
    material->textureOffset.y = -Fract(Time::time() * speed);
}

} // namespace sr
