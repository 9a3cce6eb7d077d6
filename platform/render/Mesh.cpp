#include "platform/render/Mesh.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/GpuLifetime.hpp"

namespace sr {
namespace {

constexpr float kPi = 3.14159265358979f;

// Builds a mesh face by face.
struct MeshBuilder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh->vertices.push_back(MeshVertex{p, n, uv});
        return uint32_t(mesh->vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { mesh->indices.insert(mesh->indices.end(), {a, b, c}); }
    // A flat four-cornered face; corners as seen from the side it faces.
    void Face(const Vec3& bl, const Vec3& br, const Vec3& tr, const Vec3& tl, const Vec2& uvSize = Vec2{1.f}) {
        const Vec3 n = glm::normalize(glm::cross(tl - bl, tr - bl));
        const uint32_t a = Vertex(bl, n, {0.f, 0.f});
        const uint32_t b = Vertex(br, n, {uvSize.x, 0.f});
        const uint32_t c = Vertex(tr, n, {uvSize.x, uvSize.y});
        const uint32_t d = Vertex(tl, n, {0.f, uvSize.y});
        Triangle(a, d, c);
        Triangle(a, c, b);
    }
    // A flat three-cornered face, corners clockwise as seen from the side it faces.
    void Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& uva, const Vec2& uvb, const Vec2& uvc) {
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        Triangle(Vertex(a, n, uva), Vertex(b, n, uvb), Vertex(c, n, uvc));
    }
    std::shared_ptr<Mesh> Done() {
        mesh->RecalculateBounds();
        return mesh;
    }
};

} // namespace

SR_DEFINE_CLASS(Mesh)

Mesh::~Mesh() {
    if (gpu_.uploaded) gpu::ReportDead(gpu::AssetKind::Mesh, gpu_.id);
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3{0.f};
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

void Mesh::Append(const Mesh& other, const Mat4& transform) {
    const uint32_t base = uint32_t(vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding inside out; swap two corners back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
    vertices.reserve(vertices.size() + other.vertices.size());
    // The bounds go on from where they stand over the vertices so far: the
    // same comparisons, in the same order, as working them out over the
    // whole mesh again, without walking it once per piece merged into it.
    Vec3 lo = boundsMin, hi = boundsMax;
    for (const MeshVertex& v : other.vertices) {
        MeshVertex w = v;
        w.position = Vec3(transform * Vec4(v.position, 1.f));
        w.normal = glm::normalize(normalMatrix * v.normal);
        if (vertices.empty()) lo = hi = w.position;
        lo = glm::min(lo, w.position);
        hi = glm::max(hi, w.position);
        vertices.push_back(w);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const uint32_t a = base + other.indices[i];
        const uint32_t b = base + other.indices[i + 1];
        const uint32_t c = base + other.indices[i + 2];
        if (mirrored) indices.insert(indices.end(), {a, c, b});
        else indices.insert(indices.end(), {a, b, c});
    }
    if (!vertices.empty()) {
        boundsMin = lo;
        boundsMax = hi;
    } else {
        boundsMin = boundsMax = Vec3{0.f};
    }
    ++version;
}

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
    const Vec3 h = size * 0.5f;
    MeshBuilder m;
    // Corners named by sign: p(-1, 1, -1) is left, top, back.
    auto p = [&](float x, float y, float z) { return Vec3{x * h.x, y * h.y, z * h.z}; };
    m.Face(p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1));  // back (-Z), seen from behind the box's front
    m.Face(p(1, -1, 1), p(-1, -1, 1), p(-1, 1, 1), p(1, 1, 1));      // front (+Z)
    m.Face(p(1, -1, -1), p(1, -1, 1), p(1, 1, 1), p(1, 1, -1));      // right (+X)
    m.Face(p(-1, -1, 1), p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1));  // left (-X)
    m.Face(p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1));      // top (+Y)
    m.Face(p(-1, -1, 1), p(1, -1, 1), p(1, -1, -1), p(-1, -1, -1));  // bottom (-Y)
    return m.Done();
}

std::shared_ptr<Mesh> Mesh::Wedge(float width, float length, float height) {
    const float x = width * 0.5f;
    const float z = length * 0.5f;
    const float y = height;
    MeshBuilder m;
    // The slope, from the low edge (z = -length/2) up to the high one.
    m.Face({-x, 0.f, -z}, {x, 0.f, -z}, {x, y, z}, {-x, y, z});
    // The high end's wall (+Z).
    m.Face({x, 0.f, z}, {-x, 0.f, z}, {-x, y, z}, {x, y, z});
    // Underneath.
    m.Face({-x, 0.f, z}, {x, 0.f, z}, {x, 0.f, -z}, {-x, 0.f, -z});
    // The two triangular sides.
    const float v = length > 0.f ? height / length : 0.f;
    m.Tri({-x, 0.f, -z}, {-x, 0.f, z}, {-x, y, z}, {1.f, 0.f}, {0.f, 0.f}, {0.f, v});
    m.Tri({x, 0.f, -z}, {x, y, z}, {x, 0.f, z}, {0.f, 0.f}, {1.f, v}, {1.f, 0.f});
    return m.Done();
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float hy = height * 0.5f;
    MeshBuilder m;
    // Round the side at angle a: (sin a, cos a) on XZ, so the seam faces +Z and
    // the angle grows clockwise seen from above, which makes the winding below
    // clockwise seen from outside.
    auto rim = [&](int i) {
        const float a = 2.f * kPi * float(i) / float(segments);
        return Vec3{std::sin(a), 0.f, std::cos(a)};
    };
    for (int i = 0; i <= segments; ++i) {
        const Vec3 n = rim(i);
        const float u = float(i) / float(segments);
        m.Vertex(n * radius + Vec3{0.f, -hy, 0.f}, n, {u, 0.f});
        m.Vertex(n * radius + Vec3{0.f, hy, 0.f}, n, {u, 1.f});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t b0 = uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // Seen from outside, i+1 lies to the left of i.
        m.Triangle(b1, t1, t0);
        m.Triangle(b1, t0, b0);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? hy : -hy;
        const Vec3 n{0.f, cap == 0 ? 1.f : -1.f, 0.f};
        const uint32_t centre = m.Vertex({0.f, y, 0.f}, n, {0.5f, 0.5f});
        const uint32_t first = uint32_t(m.mesh->vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const Vec3 r = rim(i);
            m.Vertex(r * radius + Vec3{0.f, y, 0.f}, n, {0.5f + 0.5f * r.x, 0.5f + 0.5f * r.z});
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + uint32_t(i), b = a + 1;
            // Angles grow clockwise seen from above: the top runs a -> b.
            if (cap == 0) m.Triangle(centre, a, b);
            else m.Triangle(centre, b, a);
        }
    }
    return m.Done();
}

std::shared_ptr<Mesh> Mesh::Quad(const Vec2& size) {
    const Vec2 h = size * 0.5f;
    MeshBuilder m;
    m.Face({-h.x, -h.y, 0.f}, {h.x, -h.y, 0.f}, {h.x, h.y, 0.f}, {-h.x, h.y, 0.f});
    return m.Done();
}

std::shared_ptr<Mesh> Mesh::Plane(const Vec2& size) {
    const Vec2 h = size * 0.5f;
    MeshBuilder m;
    m.Face({-h.x, 0.f, -h.y}, {h.x, 0.f, -h.y}, {h.x, 0.f, h.y}, {-h.x, 0.f, h.y});
    return m.Done();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
    segments = std::max(segments, 3);
    const int rings = std::max(segments / 2, 2);
    MeshBuilder m;
    // Latitude from the top pole (r = 0) to the bottom one; longitude as the cylinder's.
    for (int r = 0; r <= rings; ++r) {
        const float lat = kPi * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2.f * kPi * float(s) / float(segments);
            const Vec3 n{std::sin(lat) * std::sin(lon), std::cos(lat), std::sin(lat) * std::cos(lon)};
            m.Vertex(n * radius, n, {float(s) / float(segments), 1.f - float(r) / float(rings)});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t t0 = uint32_t(r) * row + uint32_t(s), t1 = t0 + 1;
            const uint32_t b0 = t0 + row, b1 = b0 + 1;
            // Skip the zero-area triangles at the poles.
            if (r != 0) m.Triangle(b1, t1, t0);
            if (r != rings - 1) m.Triangle(b1, t0, b0);
        }
    }
    return m.Done();
}

} // namespace sr
