/*
 * Provides one settings object for the whole process, taken from a file when one loads and
 * otherwise left at the field defaults.
 */
#include "platform/vehicle/VehicleSettings.hpp"

#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {

SR_DEFINE_CLASS(VehicleSettings)

void VehicleSettings::Reflect(Reflector& r) {
    r("airStabilization", airStabilization);
    r("airAngularDamping", airAngularDamping);
    r("steeringHelper", steeringHelper);
    r("tractionHelper", tractionHelper);
    r("highSpeedSteering", highSpeedSteering);
    r("autoResetTime", autoResetTime);
    r("cameraModes", cameraModes);
    r("minimumFieldOfView", minimumFieldOfView);
    r("maximumFieldOfView", maximumFieldOfView);
}

// Returns a mutable reference to the shared object, so a value written through it is seen by later
// callers.
VehicleSettings& VehicleSettings::Instance() {
    // Loaded once; the file is optional, its absence is not worth a log line.
    static const std::shared_ptr<VehicleSettings> instance = [] {
        std::shared_ptr<VehicleSettings> s;
        if (Resources::Exists("Config/VehicleSettings")) s = Resources::Load<VehicleSettings>("Config/VehicleSettings");
        // A file that exists but yields no object also ends in defaults, so Instance() has
        // something to dereference.
        return s ? s : std::make_shared<VehicleSettings>();
    }();
    return *instance;
}

} // namespace sr
