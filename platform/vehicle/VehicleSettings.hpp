// VehicleSettings: the vehicle package's one settings instance: the helpers
// every car shares (how strongly it rights itself in the air, how much it is
// held straight at speed, when the body counts as upside down) and the camera
// defaults. Read from "Config/VehicleSettings" when that file exists (a data
// record {"type": "VehicleSettings", ...}); built-in values otherwise. Game code
// reaches it through Instance(); the car controllers and cameras read it each
// step, so a change applies at once.
//
// Not for per-car tuning: that lives on each CarController.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Asset.hpp"

namespace sr {

class VehicleSettings : public Asset {
    SR_CLASS(VehicleSettings, Asset)
public:
    // In the air: angular acceleration (rad/s² per radian of error) turning the
    // car level with its flight path, and the damping of its spin (per second).
    float airStabilization = 6.f;
    float airAngularDamping = 2.5f;
    // On the ground: share of sideways slip removed per second at speed, so the
    // car goes where it points instead of spinning out.
    float steeringHelper = 1.5f;
    // Share of yaw spin removed per second while driving straight.
    float tractionHelper = 0.8f;
    // Steering at maximum speed, as a share of the full angle.
    float highSpeedSteering = 0.35f;
    // Seconds upside down (or on its side, not moving) before the car is put
    // back on its wheels where it lies. 0: never.
    float autoResetTime = 3.f;
    // Chase camera: the view modes "next view" steps through, in order (the
    // values of ChaseCamera::CameraMode), and the field of view range with speed.
    std::vector<int> cameraModes{0, 1, 2, 3, 4};
    float minimumFieldOfView = 55.f;
    float maximumFieldOfView = 72.f;

    void Reflect(Reflector& r) override;

    // The instance, loaded on first use. Valid for the life of the process.
    static VehicleSettings& Instance();
};

} // namespace sr
