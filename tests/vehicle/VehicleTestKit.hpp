// Shared set-up of the vehicle tests: an engine with every layer registered,
// flat ground made of short boxes, courses from inline JSON, cars from the
// vehicle prefabs, and a fixed-step clock (one engine frame = one 0.02 s step).
#pragma once

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/CourseBuilder.hpp"
#include "platform/vehicle/CourseTemplate.hpp"
#include "platform/vehicle/VehicleModule.hpp"
#include "platform/render/RenderModule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr::test {

constexpr float kStep = 0.02f;

// Counts trigger entries by the zone's tag, on the object it sits on.
class ZoneLog : public Component {
public:
    std::vector<std::string> entered; // tags, in order
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().tag); }
    int Count(const std::string& tag) const {
        int n = 0;
        for (const auto& t : entered) n += t == tag;
        return n;
    }
};

class VehicleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        // The layers a car and a course are made of.
        RegisterRenderModule();
        RegisterPhysicsModule();
        RegisterVehicleModule();
        CarController::sharedInput = CarInput{};
    }
    void TearDown() override {
        CarController::sharedInput = CarInput{};
        Log::SetEcho(true);
    }

    // Flat ground with its top at y = 0 from z = -50 to z = length.
    void FlatGround(float length, float width = 80.f) {
        for (float z = -50.f; z < length; z += 50.f) {
            GameObject* g = GameObject::Create("Ground");
            g->transform().localPosition = Vec3(0.f, -0.5f, z + 25.f);
            g->AddComponent<BoxCollider>()->SetSize(Vec3(width, 1.f, 50.f));
        }
    }
    CarController* Spawn(const std::string& vehicle, const Vec3& pos, float yaw = 0.f) {
        auto prefab = Resources::Load<Prefab>("Prefabs/Vehicles/" + vehicle);
        EXPECT_TRUE(prefab) << vehicle;
        if (!prefab) return nullptr;
        GameObject* o = Instantiate(prefab, pos, QuatFromEuler(Vec3(0.f, yaw, 0.f)));
        auto* car = o->GetComponent<CarController>();
        EXPECT_TRUE(car) << vehicle;
        if (car) car->useSharedInput = false;
        return car;
    }
    // Builds a course from its JSON text under a new "Course" object.
    GameObject* Course(const std::string& json) {
        std::string error;
        auto t = CourseTemplate::Parse(nlohmann::json::parse(json), "inline.json", &error);
        EXPECT_TRUE(t) << error;
        GameObject* root = GameObject::Create("Course");
        if (t) CourseBuilder::Build(*t, root->transform());
        return root;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    void Seconds(float s) { Steps(int(s / kStep + 0.5f)); }
    // Runs until `done` or `maxSeconds`; returns done().
    template <class Fn>
    bool Until(Fn done, float maxSeconds) {
        for (int i = 0; i < int(maxSeconds / kStep); ++i) {
            if (done()) return true;
            engine.Frame(kStep);
        }
        return done();
    }
    // Full gas until the car reaches `kmh` (false when it never does).
    bool DriveUpTo(CarController* car, float kmh, float maxSeconds = 30.f) {
        car->input = CarInput{};
        car->input.gas = 1.f;
        const bool ok = Until([&] { return car->forwardSpeed >= kmh; }, maxSeconds);
        car->input.gas = 0.f;
        return ok;
    }

    Engine engine;
};

} // namespace sr::test
