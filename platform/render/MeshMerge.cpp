/*
 * Bakes many renderers' meshes into one under a parent, and reduces a material to a value that can
 * be compared. MergeRenderers doesn't check that the parts look alike: it draws them all with the
 * one material passed in, so callers must group them first.
 */
#include "platform/render/MeshMerge.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace sr {

// The texture counts by address, so equal pictures in two Texture objects give different looks.
// Sky and fog fields are left out.
MaterialLook LookOf(const Material& m) {
    return {m.color.r,        m.color.g,        m.color.b,       m.color.a,         m.emission.r,
            m.emission.g,     m.emission.b,     m.texture.get(), m.textureOffset.x, m.textureOffset.y,
            m.textureScale.x, m.textureScale.y, m.unlit,         m.transparent};
}

MeshRenderer* MergeRenderers(const std::vector<MeshRenderer*>& parts, GameObject& parent, const std::string& name,
                             const std::shared_ptr<Material>& material, const std::string& meshPath) {
    auto merged = std::make_shared<Mesh>();
    // Reserving the totals first spares a reallocation for each part appended. Every part must
    // have a mesh.
    size_t vertices = 0, indices = 0;
    for (const MeshRenderer* r : parts) {
        vertices += r->mesh->vertices.size();
        indices += r->mesh->indices.size();
    }
    merged->vertices.reserve(vertices);
    merged->indices.reserve(indices);
    // Takes world space into the parent's frame: with an unrotated, unscaled parent at x = 10, a
    // vertex at world x = 12 is stored at x = 2.
    const Mat4 toParent = glm::inverse(parent.transform().localToWorldMatrix());
    bool casts = false;
    for (MeshRenderer* r : parts) {
        merged->Append(*r->mesh, toParent * r->gameObject().transform().localToWorldMatrix());
        casts = casts || r->castShadows;
        r->SetEnabled(false);
    }
    merged->path = meshPath;
    GameObject* holder = GameObject::Create(name, &parent.transform());
    // The vertices are already in the parent's frame, so any other local pose would move them a
    // second time.
    holder->transform().localPosition = Vec3{0.f};
    holder->transform().localRotation = Quat{1.f, 0.f, 0.f, 0.f};
    holder->transform().localScale = Vec3{1.f};
    auto* drawn = holder->AddComponent<MeshRenderer>();
    drawn->mesh = std::move(merged);
    drawn->material = material;
    drawn->castShadows = casts;
    return drawn;
}

} // namespace sr
