// The vehicle package's classes: car controller, chase and cinematic cameras,
// the settings instance, the course builder with its moving platforms and
// driving line, the autopilot, and the keyboard and spawner of a test drive.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterVehicleModule();

} // namespace sr
