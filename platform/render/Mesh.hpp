// Mesh: triangles with positions, normals and uvs, kept on the CPU side; the
// renderer uploads each mesh once (and again when `version` changes). The
// procedural makers build the course pieces and props; every one is centred on
// its origin unless said otherwise, units are metres.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Asset.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

struct MeshVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec2 uv{0.f};
};

class Mesh : public Asset {
    SR_CLASS(Mesh, Asset)
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    uint64_t version = 1;
    Vec3 boundsMin{0.f};
    Vec3 boundsMax{0.f};

    void RecalculateBounds();

    // size: full extents.
    static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3{1.f});
    // A ramp rising along +Z: full width (x), length (z) and height (y); the low
    // edge at z = -length/2, the bottom at y = 0.
    static std::shared_ptr<Mesh> Wedge(float width, float length, float height);
    // Along +Y, centred.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    // In the XY plane facing -Z (towards a camera looking along +Z).
    static std::shared_ptr<Mesh> Quad(const Vec2& size = Vec2{1.f});
    // In the XZ plane facing +Y.
    static std::shared_ptr<Mesh> Plane(const Vec2& size = Vec2{10.f});
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16);
};

} // namespace sr
