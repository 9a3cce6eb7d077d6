#include "platform/render/UiDrawList.hpp"

#include "platform/render/Texture.hpp"

namespace sr {
namespace {

bool SameClip(const Vec4& a, const Vec4& b) { return a == b; }

} // namespace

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
    UiDrawCommand& cmd = Batch(texture, clip);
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

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

void UiDrawList::EarlyUpdate() { Clear(); }

} // namespace sr
