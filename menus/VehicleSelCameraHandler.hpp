// VehicleSelCameraHandler: the garage's orbit camera. Each frame, after every
// other update, it turns about `target` by the joystick axes (and by drags of
// the garage's drag surface, CameraDrag), smooths the angles, keeps the pitch
// within its limits, shortens its distance where the line of sight is blocked
// and, with `updatePosition`, places itself behind the target. A moving target
// makes it sway a little; a standing vehicle does not.
#pragma once

#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Math.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/PointerEvents.hpp"

class VehicleSelCameraHandler : public sr::Component {
    SR_CLASS(VehicleSelCameraHandler, sr::Component)
public:
    sr::Handle<sr::GameObject> target;
    int lineOfSightMask = 0;
    float smoothTime = 0.15f;
    float smoothRotate = 0.1f;
    float xSensitivity = 150.f, ySensitivity = 150.f;
    float yMinLimit = 10.f, yMaxLimit = 60.f;
    bool updatePosition = false;
    float cameraDistance = 2.5f;
    sr::Vec3 targetOffset{0.f};
    bool visibleMouseCursor = true;
    float x = 0.f, y = 0.f;
    float distance = 10.f;
    std::string CamHorizontal = "Horizontal", CamVertical = "Vertical";
    // Degrees of orbit per window pixel dragged.
    float dragDegreesPerPixel = 0.25f;

    void Start() override;
    void LateUpdate() override;
    // A drag on the garage's drag surface turns the orbit like the axes do.
    void OnDrag(const sr::PointerEventData& e);

    void Reflect(sr::Reflector& r) override;

private:
    sr::Handle<sr::Rigidbody> controller_;
    float xSmooth_ = 0.f, ySmooth_ = 0.f, xVel_ = 0.f, yVel_ = 0.f;
    float xSmooth2_ = 0.f, ySmooth2_ = 0.f, x2Vel_ = 0.f, y2Vel_ = 0.f;
    float distVel_ = 0.f;
    sr::Vec3 targetPos_{0.f}, targetPosVel_{0.f};
    bool smoothStarted_ = false;
};
