#include "platform/physics/PhysicsModule.hpp"

namespace sr {

void RegisterPhysicsModule() {}

} // namespace sr
