/*
 * Ties each field of a vehicle record to its key in the data file.
 */
#include "menus/VehicleSelection_Vehicle.hpp"

#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(VehicleSelection_Vehicle)

void VehicleSelection_Vehicle::Reflect(sr::Reflector& r) {
    r("name", name);
    r("cost", cost);
    r("speed", speed);
    r("accel", accel);
    r("brake", brake);
}
