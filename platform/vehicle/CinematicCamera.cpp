/*
 * Keeps a camera pivot beside a car's path and turns it toward the car while it is filmed.
 * LateUpdate asks Target for the car, has ResetPosition pick a new place when none is set yet or
 * the car is too far off, and then calls Aim. With no car to be found, the pivot keeps its pose.
 */
#include "platform/vehicle/CinematicCamera.hpp"

#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

namespace sr {

SR_DEFINE_CLASS(CinematicCamera)

void CinematicCamera::Describe(ClassBuilder<CinematicCamera>& c) {
    c.Op("ResetPosition", &CinematicCamera::ResetPosition);
}

void CinematicCamera::Reflect(Reflector& r) {
    r("target", target);
    r("sideDistance", sideDistance);
    r("height", height);
    r("lead", lead);
    r("maxDistance", maxDistance);
    r("fieldOfView", fieldOfView);
}

CarController* CinematicCamera::Target() const {
    if (CarController* car = target.Get()) return car;
    // The car the chase camera films (the one such camera in a gameplay scene).
    if (const ChaseCamera* chase = chase_.Get(); chase && chase->gameObject().activeInHierarchy()) {
        return chase->playerCar.Get();
    }
    for (const auto& root : Engine::Get().ActiveScene().roots()) {
        if (auto* chase = root->GetComponentInChildren<ChaseCamera>()) {
            chase_ = Handle<ChaseCamera>(chase);
            // The first chase camera found ends the search, even when its playerCar yields null.
            return chase->playerCar.Get();
        }
    }
    return nullptr;
}

void CinematicCamera::ResetPosition() {
    const CarController* car = Target();
    if (!car) return;
    const Transform& t = car->transform();
    Vec3 travel = t.forward() * 10.f;
    // At 2 m/s or less the fixed 10 m along the car's nose stands. At 20 m/s with a lead of 1.2
    // the pivot goes 24 m ahead.
    if (const Rigidbody* rb = car->rigidbody(); rb && glm::length(rb->velocity()) > 2.f) {
        travel = rb->velocity() * lead;
    }
    Vec3 side = glm::cross(kUp, glm::length(travel) > 1e-3f ? glm::normalize(travel) : t.forward());
    // Travel straight up or down is parallel to kUp, so the cross product is zero and has no
    // direction to normalize.
    if (glm::length(side) < 1e-3f) side = t.right();
    side = glm::normalize(side) * side_;
    side_ = -side_;
    transform().SetPosition(t.position() + travel + side * sideDistance + Vec3(0.f, height, 0.f));
    placed_ = true;
}

void CinematicCamera::LateUpdate() {
    const CarController* car = Target();
    if (!car) return;
    const Vec3 carPos = car->transform().position();
    if (!placed_ || glm::distance(transform().position(), carPos) > maxDistance) ResetPosition();
    // Follows any reset, so the aim is taken from the new place in the same frame.
    if (filmed_) Aim(carPos);
}

void CinematicCamera::Aim(const Vec3& carPos) {
    const Vec3 d = carPos - transform().position();
    // Compares the squared length: within 1 mm of the car there is no usable direction, and the
    // old rotation stays.
    if (glm::dot(d, d) > 1e-6f) transform().SetRotation(LookRotation(glm::normalize(d), kUp));
}

void CinematicCamera::SetFilmed(bool filmed) {
    filmed_ = filmed;
    if (!filmed_) return;
    // Turns at once, since the rotation may be stale after a spell unfilmed.
    if (const CarController* car = Target()) Aim(car->transform().position());
}

} // namespace sr
