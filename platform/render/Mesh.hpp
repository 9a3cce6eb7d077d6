// Mesh: triangles with positions, normals and uvs, kept on the CPU side; the
// renderer uploads each mesh once (and again when `version` changes). The
// procedural makers build the course pieces and props; every one is centred on
// its origin unless said otherwise, units are metres.
//
// Winding: seen from the side its normal points to, a triangle's corners run
// clockwise on screen (the world is left-handed, +X right, +Y up, +Z forward),
// so cross(b - a, c - a) points along the outward normal. Every maker follows
// this; hand-made meshes must too, or their faces are culled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Asset.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Texture.hpp"

namespace sr {

struct MeshVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec2 uv{0.f};
};

class Mesh : public Asset {
    SR_CLASS(Mesh, Asset)
public:
    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    ~Mesh() override;

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    uint64_t version = 1; // bump after changing vertices or indices
    Vec3 boundsMin{0.f};
    Vec3 boundsMax{0.f};

    void RecalculateBounds();
    size_t triangleCount() const { return indices.size() / 3; }
    // Adds another mesh's triangles, moved by `transform` (composed models: a
    // car body from boxes, a course piece from its parts). Bounds are updated
    // from the ones it had: after editing vertices by hand, RecalculateBounds
    // before appending.
    void Append(const Mesh& other, const Mat4& transform = Mat4{1.f});

    // size: full extents.
    static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3{1.f});
    // A ramp rising along +Z: full width (x), length (z) and height (y); the low
    // edge at z = -length/2, the bottom at y = 0.
    static std::shared_ptr<Mesh> Wedge(float width, float length, float height);
    // Along +Y, centred.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    // In the XY plane facing -Z (towards a camera looking along +Z); uv (0,0) at
    // its bottom left (-X, -Y) as that camera sees it.
    static std::shared_ptr<Mesh> Quad(const Vec2& size = Vec2{1.f});
    // In the XZ plane facing +Y; uv (0,0) at its -X, -Z corner.
    static std::shared_ptr<Mesh> Plane(const Vec2& size = Vec2{10.f});
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16);

    // The renderer's bookkeeping; not for game code.
    const GpuAssetRecord& gpu() const { return gpu_; }

private:
    GpuAssetRecord gpu_;
};

} // namespace sr
