/*
 * Places a camera around the spawned car each frame from an offset in the car's level heading, and
 * restarts its drift whenever it is enabled.
 */
#include "gameplay/CountdownShot.hpp"

#include "gameplay/GameplayLink.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"

SR_DEFINE_CLASS(CountdownShot)

void CountdownShot::Reflect(sr::Reflector& r) {
    r("offset", offset);
    r("lookOffset", lookOffset);
    r("drift", drift);
}

void CountdownShot::OnEnable() { shown_ = 0.f; }

void CountdownShot::LateUpdate() {
    shown_ += sr::Time::deltaTime();
    sr::GameObject* car = GameplayLink::SpawnedVehicle();
    if (!car) return;
    const sr::Transform& c = car->transform();
    // The car's heading only: a shot stays level even when the car stands on a slope.
    const sr::Vec3 f = c.forward();
    // A car pointing almost straight up or down has no usable heading; normalising a near-zero
    // vector is avoided by taking the world's forward.
    const sr::Vec3 flat = glm::length(sr::Vec3(f.x, 0.f, f.z)) > 1e-3f ? glm::normalize(sr::Vec3(f.x, 0.f, f.z))
                                                                         : sr::kForward;
    // Flat heading turned a quarter to the right: (0, 0, 1) gives (1, 0, 0).
    const sr::Vec3 right(flat.z, 0.f, -flat.x);
    const sr::Vec3 local = offset + drift * shown_;
    const sr::Vec3 at = c.position() + right * local.x + sr::kUp * local.y + flat * local.z;
    transform().SetPosition(at);
    transform().LookAt(c.position() + lookOffset);
}
