// The physics layer's classes: rigid bodies, box colliders and trigger zones,
// wheels, and the world that steps them (PhysicsWorld.hpp). Queries: Physics.hpp.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterPhysicsModule();

} // namespace sr
