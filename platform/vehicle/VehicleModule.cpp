#include "platform/vehicle/VehicleModule.hpp"

namespace sr {

void RegisterVehicleModule() {}

} // namespace sr
