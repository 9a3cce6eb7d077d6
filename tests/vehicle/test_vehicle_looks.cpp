// A car's looks once it is made: the body's fixed parts merged into a few
// meshes lose no triangle, the switched lights stay parts of their own, and
// like wheel parts share one material (one instanced draw for four tyres).
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/VehicleLooks.hpp"
#include "tests/vehicle/VehicleTestKit.hpp"

#include <set>

namespace sr::test {
namespace {

class VehicleLooksTest : public VehicleFixture, public ::testing::WithParamInterface<int> {};

size_t Triangles(const GameObject& root, bool enabledOnly) {
    size_t n = 0;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        if (r->mesh && (!enabledOnly || r->enabled())) n += r->mesh->triangleCount();
    }
    return n;
}

TEST_P(VehicleLooksTest, TheBodyIsMergedIntoFewDrawsWithoutLosingAPart) {
    FlatGround(50.f);
    // The same body before the merge, as the file makes it.
    auto prefab = Resources::Load<Prefab>("Prefabs/Vehicles/Vehicle_" + std::to_string(GetParam()));
    ASSERT_TRUE(prefab);
    CarController* car = Spawn("Vehicle_" + std::to_string(GetParam()), Vec3(0.f, 0.3f, 0.f));
    ASSERT_NE(car, nullptr);
    GameObject* body = car->gameObject().FindChild("Model");
    ASSERT_NE(body, nullptr);
    const size_t parts = body->GetComponentsInChildren<MeshRenderer>(true).size();
    const size_t trianglesBefore = Triangles(*body, true);
    Steps(1); // the car starts: its looks merge

    int drawn = 0;
    std::set<const Material*> wheelLooks;
    for (MeshRenderer* r : body->GetComponentsInChildren<MeshRenderer>(true)) drawn += r->enabled();
    for (MeshRenderer* r : car->gameObject().FindChild("Wheels")->GetComponentsInChildren<MeshRenderer>(true)) {
        wheelLooks.insert(r->material.get());
    }
    EXPECT_GE(parts, 30u) << "a body of many parts";
    EXPECT_LE(size_t(drawn), parts / 2) << "drawn as a few meshes, one a look, and the switched lights";
    EXPECT_EQ(Triangles(*body, true), trianglesBefore) << "every part is still drawn";
    EXPECT_LE(wheelLooks.size(), 4u) << "the four wheels share their materials";
    for (const char* light : {"BrakeLightL", "ReverseLightR"}) {
        GameObject* o = body->FindChild(light);
        ASSERT_NE(o, nullptr) << light;
        EXPECT_TRUE(o->GetComponent<MeshRenderer>()->enabled()) << light << " switches on its own";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, VehicleLooksTest, ::testing::Range(0, 5));

} // namespace
} // namespace sr::test
