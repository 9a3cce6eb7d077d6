// ChaseCamera: the gameplay camera that films the target car. It moves its own
// object (which carries the Camera) after every update, in one of its view
// modes; "next view" (ChangeCamera) steps through the modes the settings list.
// The game points it at the spawned car (SetTarget), clears it at the finish
// (RemoveTarget), enables or disables the component (a disabled chase camera
// leaves its object where it was), eases TPSDistance while boosting, and puts it
// in the cinematic view for a while (CinematicStatus).
//
// Cinematic view: CinematicStatus(true, d) remembers the view mode, films from
// the cinematic camera (or, without one, from an orbit around the car), slows
// game time to cinematicTimeScale and switches the car's engine sound off; d
// seconds of game time later it returns to the chase view at time scale 1 with
// the engine sound on. CinematicStatus(false, d) waits 0.5 s of game time, then
// returns to the remembered mode at time scale 1. The waits are timed calls, so
// they run even while the component is disabled.
//
// Not for: the game's own cameras (look-at, finish shot); the cinematic
// camera's placement (CinematicCamera.hpp).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class CarController;
class CinematicCamera;
class Camera;

class ChaseCamera : public Component {
    SR_CLASS(ChaseCamera, Component)
public:
    enum class CameraMode {
        TPS = 0,      // behind and above, following the heading
        FPS = 1,      // on the bonnet
        WHEEL = 2,    // low beside the front wheel
        FIXED = 3,    // a roadside camera that jumps ahead as the car passes
        TOP = 4,      // straight down from above
        CINEMATIC = 5 // the cinematic camera (or an orbit)
    };

    Handle<CarController> playerCar;
    Handle<CinematicCamera> cinematicCamera;
    CameraMode cameraMode = CameraMode::TPS;

    // Third person.
    float TPSDistance = 6.6f;       // metres behind the car
    float TPSHeight = 2.4f;         // metres above it
    float TPSLookHeight = 1.3f;     // aims this far above the car's origin
    float TPSLookAhead = 2.5f;      // ... and this far ahead of it
    float TPSRotationDamping = 4.f; // how fast it swings round behind (per second)
    float TPSHeightDamping = 6.f;
    bool useSpeedFieldOfView = true;
    // Other views, in the car's frame. A view on the car is moved out of the
    // car's own parts (ClearOfBody), so the lens never sits inside the body:
    // the bonnet view ends up just over the bonnet in front of the windscreen,
    // the wheel view just outside the front wheel, whatever the car's shape.
    Vec3 hoodOffset{0.f, 1.3f, 1.0f};
    Vec3 wheelOffset{1.15f, 0.45f, 0.3f};
    float topHeight = 24.f;
    float fixedDistance = 55.f; // the roadside camera moves on past this
    // Pull the camera in front of walls between it and the car.
    bool useOcclusion = true;
    int occlusionMask = -1;
    float cinematicTimeScale = 0.4f;

    void SetTarget(CarController* car);
    void RemoveTarget();
    // The next view mode of VehicleSettings::cameraModes.
    void ChangeCamera();
    void ChangeCamera(CameraMode mode);
    void CinematicStatus(bool on, float duration);
    bool cinematic() const { return cameraMode == CameraMode::CINEMATIC; }

    static void Describe(ClassBuilder<ChaseCamera>& c);
    // File fields: "playerCar", "cinematicCamera" (paths), "cameraMode" (number),
    // and the tuning fields by name.
    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void CinematicEnd();    // the duration of a switch-on ran out
    void CinematicOffEnd(); // the wait of a switch-off ran out
    void Place(const CarController& car, float dt);
    void PlaceTPS(const CarController& car, float dt, Vec3& pos, Quat& rot);
    Vec3 Occlude(const CarController& car, const Vec3& from, const Vec3& to) const;
    // `offset` (car frame) moved the shortest way out of every shown part of
    // the car, kept clear of them by more than the lens's near plane.
    Vec3 ClearOfBody(const CarController& car, Vec3 offset) const;

    CameraMode rememberedMode_ = CameraMode::TPS;
    float yaw_ = 0.f;
    float height_ = 0.f;
    bool snapped_ = false;
    Vec3 fixedPosition_{0.f};
    bool fixedPlaced_ = false;
    float orbitAngle_ = 0.f;
    Handle<Camera> lens_; // this object's camera, looked up again once gone
};

} // namespace sr
