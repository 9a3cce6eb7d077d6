// CinematicCamera: a roadside pivot the chase camera films from in its
// cinematic view. It stands beside the car's path a little ahead of it and stays
// put while the car drives past; once the car is maxDistance away (or when asked
// with ResetPosition) it moves ahead again. Its own object's pose is the shot.
//
// Not for: following the car (ChaseCamera.hpp).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class CarController;
class ChaseCamera;

class CinematicCamera : public Component {
    SR_CLASS(CinematicCamera, Component)
public:
    // The car filmed; empty: the target of the first chase camera found.
    Handle<CarController> target;
    float sideDistance = 9.f; // metres beside the path
    float height = 2.5f;
    float lead = 1.2f;        // seconds of travel ahead of the car it is placed
    float maxDistance = 45.f;
    float fieldOfView = 40.f; // the lens in this view

    // Moves the pivot ahead of the car now.
    void ResetPosition();
    // Whether a chase camera films from here (its cinematic view). The pivot
    // turns to the car only while filmed; it keeps its place either way.
    void SetFilmed(bool filmed);
    bool filmed() const { return filmed_; }

    static void Describe(ClassBuilder<CinematicCamera>& c);
    void Reflect(Reflector& r) override;
    void LateUpdate() override;

private:
    CarController* Target() const;
    void Aim(const Vec3& carPos);
    bool filmed_ = false;
    // The chase camera Target() found last, so the scene is searched again only
    // once it is gone or switched off.
    mutable Handle<ChaseCamera> chase_;
    bool placed_ = false;
    float side_ = 1.f; // alternates sides between resets
};

} // namespace sr
