// The SDK layer: local ad network, analytics and consent services.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterSdkModule();

} // namespace sr
