// CustomCamera: a stand-alone third-person camera for scenes that film a car
// without the vehicle package's chase camera (show-case stages, free drives).
// It follows `playerCar` from behind (or, with `direction` 1, from the front),
// lets a drag on the screen orbit it round the car (the drag surface forwards
// its drags to OnDrag), shakes on hard hits (Collision), pulls in before walls
// (OccludeRay) and eases its lens's field of view towards a target (normal or
// sprint).
//
// Object layout: this object is placed; `pivot` is an inner object the shake
// offsets; the lens is the first Camera among the children.
// Each frame: the spin (cam_rotate_arround), the shake decay and the field of
// view; after every update: the placement behind the car, then the orbit.
// Not for: the gameplay scene's chase camera (platform/vehicle).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace sr {
class Camera;
}

// What a hit tells the camera: how fast the two bodies met and the first
// contact's normal (world space).
struct CameraCollision {
    sr::Vec3 relativeVelocity{0.f};
    sr::Vec3 contactNormal{0.f, 1.f, 0.f};
};

class CustomCamera : public sr::Component {
    SR_CLASS(CustomCamera, sr::Component)
public:
    bool cam_rotate_arround = false;
    bool isRendering = true;
    bool isOrbital = false;
    sr::Handle<sr::GameObject> playerCar;
    sr::Handle<sr::Camera> thisCam;
    sr::Handle<sr::GameObject> pivot;
    bool useOcclusion = true;
    int occlusionLayerMask = sr::Physics::kAllLayers;
    sr::Vec3 targetPosition{0.f};
    int direction = -1; // 1 films the car from the front, anything else from behind
    float TPSDistance = 6.f;
    float TPSHeight = 2.f;
    float TPSHeightDamping = 10.f;
    float TPSRotationDamping = 5.f;
    float TPSTiltMaximum = 15.f;
    float TPSTiltMultiplier = 2.f;
    float TPSTiltAngle = 0.f;
    float TPSYawAngle = 0.f;
    float TPSPitchAngle = 7.f;
    float TPSOffsetX = 0.f;
    float TPSOffsetY = 0.5f;
    bool TPSAutoFocus = true;
    float targetFieldOfView = 60.f;
    float normalFOV = 50.f;
    float SprintFOV = 80.f;
    sr::Vec3 collisionVector{0.f};
    sr::Vec3 collisionPos{0.f};
    sr::Quat collisionRot{1.f, 0.f, 0.f, 0.f};
    float index = 0.f; // shake strength, decays by 5 a second
    sr::Quat orbitRotation{1.f, 0.f, 0.f, 0.f};
    float orbitX = 0.f;
    float orbitY = 0.f;
    float minOrbitY = -20.f;
    float maxOrbitY = 80.f;
    float orbitXSpeed = 50.f;
    float orbitYSpeed = 50.f;
    float orbitSmooth = 10.f;
    float resetSmooth = 5.f;
    float orbitResetTimer = 0.f;
    float oldOrbitX = 0.f;
    float oldOrbitY = 0.f;
    sr::Quat currentRotation{1.f, 0.f, 0.f, 0.f};
    sr::Quat wantedRotation{1.f, 0.f, 0.f, 0.f};
    float currentHeight = 0.f;
    float wantedHeight = 0.f;
    sr::Handle<sr::GameObject> junction_obj;
    bool rain_active = false;
    bool snow_active = false;
    sr::Handle<sr::GameObject> Rain_;
    sr::Handle<sr::GameObject> snow_;

    void SetSprintFOV(bool sprint);
    void GetTarget();
    void RemoveTarget();
    void ResetCamera();
    void ToggleCamera(bool rendering);
    // A drag's delta in window pixels (y down, as the UI reports it).
    void OnDrag(const sr::PointerEventData& pointer);
    void Collision(const CameraCollision& collision);
    void OccludeRay(const sr::Vec3& point);

    static void Describe(sr::ClassBuilder<CustomCamera>& c);
    void Reflect(sr::Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void cam_pos_change();
    void ThirdPerson(float dt);
    void Orbit(float dt);
};
