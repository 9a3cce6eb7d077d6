// The vehicle package's classes: car controller, chase and cinematic cameras, course builder.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterVehicleModule();

} // namespace sr
