// Procedural meshes: extents, outward normals, winding that matches the
// renderer's front faces, the ramp's orientation and composed meshes.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>

#include "platform/render/Mesh.hpp"

namespace sr {
namespace {

struct MeshCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 boundsMin;
    Vec3 boundsMax;
};

std::vector<MeshCase> Cases() {
    return {
        {"box", [] { return Mesh::Box({2.f, 4.f, 6.f}); }, {-1.f, -2.f, -3.f}, {1.f, 2.f, 3.f}},
        {"wedge", [] { return Mesh::Wedge(2.f, 8.f, 3.f); }, {-1.f, 0.f, -4.f}, {1.f, 3.f, 4.f}},
        {"cylinder", [] { return Mesh::Cylinder(0.5f, 2.f, 32); }, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
        {"quad", [] { return Mesh::Quad({3.f, 1.f}); }, {-1.5f, -0.5f, 0.f}, {1.5f, 0.5f, 0.f}},
        {"plane", [] { return Mesh::Plane({10.f, 4.f}); }, {-5.f, 0.f, -2.f}, {5.f, 0.f, 2.f}},
        {"sphere", [] { return Mesh::Sphere(2.f, 16); }, {-2.f, -2.f, -2.f}, {2.f, 2.f, 2.f}},
    };
}

Vec3 Corner(const Mesh& m, size_t tri, int k) { return m.vertices[m.indices[tri * 3 + size_t(k)]].position; }

TEST(Meshes, BoundsMatchTheAskedSize) {
    for (const MeshCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_FALSE(m->indices.empty());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m->boundsMin[i], c.boundsMin[i], 1e-3f);
            EXPECT_NEAR(m->boundsMax[i], c.boundsMax[i], 1e-3f);
        }
        for (uint32_t idx : m->indices) ASSERT_LT(idx, m->vertices.size());
    }
}

// Each triangle's corner order (clockwise from the front, see Mesh.hpp) must
// agree with its vertex normals, and for these convex shapes both must point
// away from the centre, or the renderer culls the outside and shows the inside.
TEST(Meshes, TrianglesFaceOutwardAndAgreeWithNormals) {
    for (const MeshCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        // The mean corner lies strictly inside a convex shape (the box centre
        // would sit on a wedge's slope).
        Vec3 centre{0.f};
        for (const MeshVertex& v : m->vertices) centre += v.position / float(m->vertices.size());
        for (size_t t = 0; t < m->triangleCount(); ++t) {
            const Vec3 a = Corner(*m, t, 0), b = Corner(*m, t, 1), cc = Corner(*m, t, 2);
            const Vec3 n = glm::cross(b - a, cc - a);
            ASSERT_GT(glm::length(n), 1e-9f) << "degenerate triangle " << t;
            const Vec3 mid = (a + b + cc) / 3.f;
            for (int k = 0; k < 3; ++k) {
                const Vec3 vn = m->vertices[m->indices[t * 3 + size_t(k)]].normal;
                EXPECT_NEAR(glm::length(vn), 1.f, 1e-3f);
                EXPECT_GT(glm::dot(glm::normalize(n), vn), 0.f) << "triangle " << t << " winds against its normal";
            }
            // Flat shapes (quad, plane) have no inside; their facing is checked below.
            if (c.name != "quad" && c.name != "plane") {
                EXPECT_GT(glm::dot(n, mid - centre), 0.f) << "triangle " << t << " faces inward";
            }
        }
    }
}

TEST(Meshes, FlatShapesFaceTheDocumentedWay) {
    auto plane = Mesh::Plane();
    for (const MeshVertex& v : plane->vertices) EXPECT_EQ(v.normal, Vec3(0.f, 1.f, 0.f));
    // Facing -Z, uv (0,0) at the bottom left as a camera looking along +Z sees it.
    auto q = Mesh::Quad({2.f, 2.f});
    for (const MeshVertex& v : q->vertices) EXPECT_EQ(v.normal, Vec3(0.f, 0.f, -1.f));
    for (const MeshVertex& v : q->vertices) {
        EXPECT_EQ(v.uv.x, v.position.x > 0.f ? 1.f : 0.f);
        EXPECT_EQ(v.uv.y, v.position.y > 0.f ? 1.f : 0.f);
    }
}

TEST(Meshes, WedgeRisesAlongForwardFromItsLowEdge) {
    const float w = 4.f, len = 10.f, h = 2.f;
    auto m = Mesh::Wedge(w, len, h);
    bool foundSlope = false;
    for (size_t t = 0; t < m->triangleCount(); ++t) {
        const Vec3 a = Corner(*m, t, 0), b = Corner(*m, t, 1), c = Corner(*m, t, 2);
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (n.y > 0.1f) {
            // The only upward face is the slope: it leans back towards -Z ...
            foundSlope = true;
            EXPECT_LT(n.z, 0.f);
            EXPECT_NEAR(n.z / n.y, -h / len, 1e-4f);
            // ... and every corner lies on y = h * (z + len/2) / len.
            for (const Vec3& p : {a, b, c}) EXPECT_NEAR(p.y, h * (p.z + len * 0.5f) / len, 1e-4f);
        }
    }
    EXPECT_TRUE(foundSlope);
    // Full height only at the far end, nothing below the ground.
    for (const MeshVertex& v : m->vertices) {
        EXPECT_GE(v.position.y, 0.f);
        if (v.position.y > h - 1e-4f) {
            EXPECT_NEAR(v.position.z, len * 0.5f, 1e-4f);
        }
    }
}

// The renderer culls faces whose corners run counter-clockwise on screen; a
// box seen through a camera must show its near faces and hide its far ones.
TEST(Meshes, FacesTowardsACameraRunClockwiseOnScreen) {
    auto m = Mesh::Box(Vec3{1.f});
    const Vec3 eye{0.7f, 1.5f, -4.f};
    const Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.f), 16.f / 9.f, 0.1f, 100.f) *
                          glm::lookAtLH(eye, Vec3{0.f}, Vec3{0.f, 1.f, 0.f});
    int front = 0, back = 0;
    for (size_t t = 0; t < m->triangleCount(); ++t) {
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vec4 clip = viewProj * Vec4(Corner(*m, t, k), 1.f);
            p[k] = Vec2(clip) / clip.w; // y up, as GL's window coordinates
        }
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        const Vec3 n = m->vertices[m->indices[t * 3]].normal;
        const bool facesEye = glm::dot(n, eye - Corner(*m, t, 0)) > 0.f;
        if (facesEye) {
            EXPECT_LT(area, 0.f) << "a near face is counter-clockwise: it would be culled";
            ++front;
        } else {
            EXPECT_GT(area, 0.f) << "a far face is clockwise: it would be drawn";
            ++back;
        }
    }
    EXPECT_EQ(front, 6); // three faces seen, two triangles each
    EXPECT_EQ(back, 6);
}

TEST(Meshes, AppendMovesPartsAndKeepsMirroredPartsOutward) {
    Mesh composed;
    composed.Append(*Mesh::Box(Vec3{1.f}), glm::translate(Mat4{1.f}, Vec3{0.f, 0.5f, 0.f}));
    // A mirrored copy (scale -1 on X) would turn inside out without the fix-up.
    composed.Append(*Mesh::Box(Vec3{1.f}), glm::scale(glm::translate(Mat4{1.f}, Vec3{3.f, 0.5f, 0.f}), Vec3{-1.f, 1.f, 1.f}));
    EXPECT_EQ(composed.triangleCount(), 24u);
    EXPECT_NEAR(composed.boundsMin.x, -0.5f, 1e-5f);
    EXPECT_NEAR(composed.boundsMax.x, 3.5f, 1e-5f);
    EXPECT_NEAR(composed.boundsMin.y, 0.f, 1e-5f);
    const uint64_t before = composed.version;
    for (size_t t = 12; t < 24; ++t) {
        const Vec3 a = Corner(composed, t, 0), b = Corner(composed, t, 1), c = Corner(composed, t, 2);
        const Vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.f - Vec3{3.f, 0.5f, 0.f}), 0.f);
        EXPECT_GT(glm::dot(n, composed.vertices[composed.indices[t * 3]].normal), 0.f);
    }
    composed.Append(*Mesh::Quad(), Mat4{1.f});
    EXPECT_GT(composed.version, before);
}

TEST(Meshes, RecalculateBoundsFollowsEditedVertices) {
    auto m = Mesh::Box(Vec3{1.f});
    m->vertices[0].position = Vec3{5.f, -7.f, 0.f};
    m->RecalculateBounds();
    EXPECT_EQ(m->boundsMax.x, 5.f);
    EXPECT_EQ(m->boundsMin.y, -7.f);
    Mesh empty;
    empty.RecalculateBounds();
    EXPECT_EQ(empty.boundsMin, Vec3{0.f});
    EXPECT_EQ(empty.boundsMax, Vec3{0.f});
}

} // namespace
} // namespace sr
