/*
 * Turns rectangles, quads and triangle lists into one shared vertex array, one index array and a
 * run of draw commands over them. AddRect builds a quad for AddQuad; AddQuad and AddTriangles ask
 * Batch for the current command, append their geometry and then raise that command's index count.
 * Commands therefore cover the index array in order and without gaps, so the order of the calls is
 * the order of drawing.
 */
#include "platform/render/UiDrawList.hpp"

#include <algorithm>

#include "platform/engine/Application.hpp"
#include "platform/render/Texture.hpp"

namespace sr {
namespace {

bool SameClip(const Vec4& a, const Vec4& b) { return a == b; }

} // namespace

// True says nothing underneath can show, so a tinted, pictured, rotated or partly clipped quad
// gets false.
bool UiDrawList::CoversScreen(const Vec2 corners[4], const Color& color, const Texture* texture, const Vec4& clip) {
    // Untextured (a picture may have clear pixels) and fully opaque.
    if (color.a < 1.f || (texture && texture != Texture::White().get())) return false;
    // Axis-aligned: corners clockwise from top left.
    if (corners[0].y != corners[1].y || corners[2].y != corners[3].y || corners[0].x != corners[3].x ||
        corners[1].x != corners[2].x) {
        return false;
    }
    const float w = float(Screen::width()), h = float(Screen::height());
    const float x0 = std::min(corners[0].x, corners[1].x), x1 = std::max(corners[0].x, corners[1].x);
    const float y0 = std::min(corners[0].y, corners[3].y), y1 = std::max(corners[0].y, corners[3].y);
    const bool rectCovers = x0 <= 0.f && y0 <= 0.f && x1 >= w && y1 >= h;
    // The clip holds a width and height, not a far corner: on a 1280x720 screen {0, 50, 1280, 670}
    // fails because the top 50 rows stay open.
    const bool clipCovers = clip.x <= 0.f && clip.y <= 0.f && clip.x + clip.z >= w && clip.y + clip.w >= h;
    return rectCovers && clipCovers;
}

// The returned reference lasts only until the next command is pushed, which may move the vector.
UiDrawCommand& UiDrawList::Batch(const Texture* texture, const Vec4& clip) {
    if (commands.empty() || commands.back().texture != texture || !SameClip(commands.back().clip, clip)) {
        UiDrawCommand cmd;
        cmd.texture = texture;
        // Empty for a picture not owned by a shared_ptr; its owner keeps it.
        if (texture) cmd.keepAlive = texture->weak_from_this().lock();
        cmd.clip = clip;
        cmd.firstIndex = uint32_t(indices.size());
        cmd.indexCount = 0;
        commands.push_back(cmd);
    }
    return commands.back();
}

void UiDrawList::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color, const Texture* texture,
                         const Vec4& clip) {
    if (!wanted) return;
    if (CoversScreen(corners, color, texture, clip)) {
        coversScreen = true;
        // Taken before this quad's own indices go in, so drawing from here includes the cover
        // itself; a later cover overwrites it.
        coverIndex = uint32_t(indices.size());
    }
    UiDrawCommand& cmd = Batch(texture, clip);
    // Indices are absolute in the shared array: with 8 vertices already there, the quad becomes 8,
    // 9, 10 and 8, 10, 11.
    const uint32_t base = uint32_t(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back(UiVertex{corners[i], uvs[i], color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    cmd.indexCount += 6;
}

void UiDrawList::AddTriangles(const std::vector<UiVertex>& verts, const std::vector<uint32_t>& tris,
                              const Texture* texture, const Vec4& clip) {
    if (tris.empty() || !wanted) return;
    UiDrawCommand& cmd = Batch(texture, clip);
    const uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    // An incomplete last triangle is dropped, as it would shift the corners of all that follows: 7
    // indices give 6.
    const size_t whole = tris.size() - tris.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        // An index past the given vertices would read another widget's corner.
        indices.push_back(tris[i] < verts.size() ? base + tris[i] : base);
    }
    cmd.indexCount += uint32_t(whole);
}

void UiDrawList::AddRect(const Vec4& rect, const Color& color, const Texture* texture, const Vec4& uvRect,
                         const Vec4& clip) {
    const Vec2 corners[4] = {{rect.x, rect.y}, {rect.x + rect.z, rect.y}, {rect.x + rect.z, rect.y + rect.w},
                             {rect.x, rect.y + rect.w}};
    const Vec2 uvs[4] = {{uvRect.x, uvRect.y}, {uvRect.z, uvRect.y}, {uvRect.z, uvRect.w}, {uvRect.x, uvRect.w}};
    AddQuad(corners, uvs, color, texture, clip);
}

// The vectors keep their capacity, so the next frame refills the same memory.
void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    coversScreen = false;
    coverIndex = 0;
}

void UiDrawList::EarlyUpdate() { Clear(); }

} // namespace sr
