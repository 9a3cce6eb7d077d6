/*
 * Registers the package's classes one explicit call at a time, so a class added to the package
 * needs both its include and its own line here. Components such as MovingPlatform and assets such
 * as VehicleSettings go through the same RegisterClass template.
 */
#include "platform/vehicle/VehicleModule.hpp"

#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"
#include "platform/vehicle/CinematicCamera.hpp"
#include "platform/vehicle/CourseBuilder.hpp"
#include "platform/vehicle/DrivingLine.hpp"
#include "platform/vehicle/KeyboardCarInput.hpp"
#include "platform/vehicle/MovingPlatform.hpp"
#include "platform/vehicle/VehicleSettings.hpp"
#include "platform/vehicle/VehicleLooks.hpp"
#include "platform/vehicle/VehicleSpawner.hpp"

namespace sr {

void RegisterVehicleModule() {
    RegisterClass<CarController>();
    RegisterClass<ChaseCamera>();
    RegisterClass<CinematicCamera>();
    RegisterClass<VehicleSettings>();
    RegisterClass<CourseBuilder>();
    RegisterClass<DrivingLine>();
    RegisterClass<MovingPlatform>();
    RegisterClass<Autopilot>();
    RegisterClass<KeyboardCarInput>();
    RegisterClass<VehicleSpawner>();
    RegisterClass<VehicleLooks>();
}

} // namespace sr
