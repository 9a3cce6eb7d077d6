// The SDK layer: the ad network, analytics and consent services the game calls
// through Sdk (Sdk.hpp), with local implementations that behave like the real
// services (LocalAdNetwork, LocalAnalytics, LocalConsent, run by SdkRuntime).
#pragma once

namespace sr {

// Registers this layer with the engine and starts the local SDKs when an
// engine exists. Called once at start-up by the app and by the test harness.
void RegisterSdkModule();

} // namespace sr
