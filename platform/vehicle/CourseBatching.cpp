#include "platform/vehicle/CourseBatching.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshMerge.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace sr::CourseBatching {
namespace {

// Markers whose handlers leave their looks alone: a passed checkpoint only
// loses its box, the finish ends the level.
bool StillTag(const std::string& tag) {
    return tag.empty() || tag == "Untagged" || tag == "Checkpoint" || tag == "LevelComplete";
}

bool StillObject(const GameObject& o) {
    if (o.IsDestroying() || !o.activeSelf() || !StillTag(o.tag)) return false;
    for (const auto& c : o.components()) {
        if (c->IsDestroying()) continue;
        if (!dynamic_cast<const MeshRenderer*>(c.get()) && !dynamic_cast<const BoxCollider*>(c.get())) return false;
    }
    return true;
}

// Shadow casters stay apart: the shadow map gathers them by distance, and a
// chunk would bring all of its triangles into every frame's map. Transparent
// things are drawn back to front, one by one.
void Collect(const GameObject& o, std::vector<MeshRenderer*>& out) {
    if (!StillObject(o)) return;
    for (MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->mesh->indices.empty() || !r->material) continue;
        if (r->material->transparent || r->castShadows) continue;
        out.push_back(r);
    }
    for (const auto& child : o.children()) Collect(*child, out);
}

} // namespace

int MergeStillVisuals(Transform& course) {
    std::vector<MeshRenderer*> still;
    for (const auto& child : course.gameObject().children()) Collect(*child, still);

    // A mesh shown by several still objects with one material is one
    // instanced draw already, wherever they stand.
    std::map<std::pair<const Mesh*, const Material*>, int> uses;
    for (const MeshRenderer* r : still) ++uses[{r->mesh.get(), r->material.get()}];

    // Each material's objects in the order they were built (the pieces run
    // along the course), cut into chunks no wider than kChunkMetres.
    struct Chunk {
        std::vector<MeshRenderer*> parts;
        Vec3 lo{0.f}, hi{0.f};
    };
    std::map<const Material*, std::vector<Chunk>> chunks;
    std::vector<std::pair<const Material*, size_t>> order; // first made first, so names do not hang on pointers
    const Mat4 toCourse = glm::inverse(course.localToWorldMatrix());
    for (MeshRenderer* r : still) {
        if (uses[{r->mesh.get(), r->material.get()}] > 1) continue;
        const Mesh& mesh = *r->mesh;
        const Mat4 toHere = toCourse * r->transform().localToWorldMatrix();
        Vec3 lo(1e30f), hi(-1e30f);
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner((k & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (k & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                              (k & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
            const Vec3 at = Vec3(toHere * Vec4(corner, 1.f));
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
        }
        std::vector<Chunk>& list = chunks[r->material.get()];
        if (!list.empty()) {
            Chunk& last = list.back();
            const Vec3 span = glm::max(last.hi, hi) - glm::min(last.lo, lo);
            if (std::max({span.x, span.y, span.z}) <= kChunkMetres) {
                last.parts.push_back(r);
                last.lo = glm::min(last.lo, lo);
                last.hi = glm::max(last.hi, hi);
                continue;
            }
        }
        order.emplace_back(r->material.get(), list.size());
        list.push_back(Chunk{{r}, lo, hi});
    }

    GameObject* folder = nullptr;
    int switchedOff = 0;
    int n = 0;
    for (const auto& [material, index] : order) {
        const std::vector<MeshRenderer*>& parts = chunks[material][index].parts;
        if (parts.size() < 2) continue;
        if (!folder) folder = GameObject::Create("Batched", &course);
        MergeRenderers(parts, *folder, "Chunk_" + std::to_string(n++), parts.front()->material, "(course chunk)");
        switchedOff += int(parts.size());
    }
    return switchedOff;
}

} // namespace sr::CourseBatching
