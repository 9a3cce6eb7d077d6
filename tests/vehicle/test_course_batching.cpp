// A built course draws its still pieces in a few merged chunks: each switched
// off part is drawn, in the same place, by a chunk of its material no wider
// than a chunk may be; what moves, spins, scrolls or may be hidden keeps its
// own renderer; every collider stays as built; a rebuild merges afresh.
#include "tests/vehicle/VehicleTestKit.hpp"

#include "gameplay/MoveInDir.hpp"
#include "gameplay/RotatingRamp.hpp"

#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/CourseBatching.hpp"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace sr::test {
namespace {

using Spot = std::tuple<long, long, long>;
Spot SpotOf(const Vec3& p) {
    return {std::lround(p.x * 100.f), std::lround(p.y * 100.f), std::lround(p.z * 100.f)};
}
// Within a centimetre or so of a spot in the set (rounding may tip either way).
bool Near(const std::set<Spot>& spots, const Vec3& p) {
    const auto [x, y, z] = SpotOf(p);
    for (long dx = -1; dx <= 1; ++dx)
        for (long dy = -1; dy <= 1; ++dy)
            for (long dz = -1; dz <= 1; ++dz)
                if (spots.count({x + dx, y + dy, z + dz})) return true;
    return false;
}

class CourseBatchingTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        RegisterClass<MoveInDir>();
        RegisterClass<RotatingRamp>();
        // Placed off the origin and turned: the chunks live in the course's frame.
        course_ = GameObject::Create("Course");
        course_->transform().SetPosition(Vec3(40.f, 5.f, -30.f));
        course_->transform().SetRotation(QuatFromEuler(Vec3(0.f, 30.f, 0.f)));
        builder_ = course_->AddComponent<CourseBuilder>();
        builder_->course = "Levels/TestTrack";
        ASSERT_TRUE(builder_->Build()) << builder_->error();
    }
    std::vector<MeshRenderer*> Chunks() const {
        std::vector<MeshRenderer*> out;
        for (const auto& child : course_->children()) {
            if (child->IsDestroying() || child->name != "Batched") continue;
            for (MeshRenderer* r : child->GetComponentsInChildren<MeshRenderer>(true)) out.push_back(r);
        }
        return out;
    }
    GameObject* course_ = nullptr;
    CourseBuilder* builder_ = nullptr;
};

TEST_F(CourseBatchingTest, StillPartsDrawInPlaceFromChunksAndTheRestKeepTheirOwn) {
    const std::vector<MeshRenderer*> chunks = Chunks();
    ASSERT_FALSE(chunks.empty());
    // Where each material's chunks have corners, in the world.
    std::map<const Material*, std::set<Spot>> drawn;
    for (const MeshRenderer* c : chunks) {
        EXPECT_TRUE(c->enabled());
        const Mat4 world = c->transform().localToWorldMatrix();
        auto& spots = drawn[c->material.get()];
        for (const MeshVertex& v : c->mesh->vertices) spots.insert(SpotOf(Vec3(world * Vec4(v.position, 1.f))));
        const Vec3 span = c->mesh->boundsMax - c->mesh->boundsMin;
        EXPECT_LE(std::max({span.x, span.y, span.z}), CourseBatching::kChunkMetres + 0.01f) << "culled as one";
    }

    int switchedOff = 0;
    for (MeshRenderer* r : course_->GetComponentsInChildren<MeshRenderer>(true)) {
        if (r->enabled()) continue;
        ++switchedOff;
        const std::string where = r->gameObject().Path();
        const auto spots = drawn.find(r->material.get());
        ASSERT_NE(spots, drawn.end()) << where << " is drawn by no chunk";
        const Mat4 world = r->transform().localToWorldMatrix();
        for (const MeshVertex& v : r->mesh->vertices) {
            ASSERT_TRUE(Near(spots->second, Vec3(world * Vec4(v.position, 1.f)))) << where << " moved";
        }
        // The solid under a merged piece is as it was built.
        for (const BoxCollider* box : r->gameObject().GetComponents<BoxCollider>()) EXPECT_TRUE(box->enabled()) << where;
    }
    EXPECT_GT(switchedOff, int(chunks.size())) << "merging saves draws";

    // Moving and rotating platforms, spinning coins, the boost pad's
    // scrolling arrows and the zones' shapes draw on their own.
    for (const char* path : {"Pieces/11_slider", "Pieces/13_roller"}) {
        GameObject* piece = course_->FindChild(path);
        ASSERT_TRUE(piece) << path;
        for (const MeshRenderer* r : piece->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_TRUE(r->enabled()) << path;
    }
    for (const char* folder : {"Coins", "Triggers"}) {
        GameObject* f = course_->FindChild(folder);
        ASSERT_TRUE(f) << folder;
        int renderers = 0;
        for (const MeshRenderer* r : f->GetComponentsInChildren<MeshRenderer>(true)) {
            ++renderers;
            EXPECT_TRUE(r->enabled()) << r->gameObject().Path();
        }
        EXPECT_GT(renderers, 0) << folder;
    }

    // Built again, the course merges what it now holds, once.
    const size_t before = chunks.size();
    ASSERT_TRUE(builder_->Build());
    EXPECT_EQ(Chunks().size(), before);
}

} // namespace
} // namespace sr::test
