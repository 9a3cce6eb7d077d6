/*
 * Passes the general collider, box collider, rigid body and wheel classes to RegisterClass, one
 * template call for each type.
 */
#include "platform/physics/PhysicsModule.hpp"

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"

namespace sr {

void RegisterPhysicsModule() {
    RegisterClass<Collider>();
    RegisterClass<BoxCollider>();
    RegisterClass<Rigidbody>();
    RegisterClass<WheelCollider>();
}

} // namespace sr
