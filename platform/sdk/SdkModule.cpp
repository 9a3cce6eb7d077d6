#include "platform/sdk/SdkModule.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace sr {

void RegisterSdkModule() {
    // The SDKs start with the app, as they do on a phone: the analytics SDK's
    // ready time counts from here. Without an engine yet (some tests), they
    // start on first use instead.
    if (Engine* engine = Engine::Current()) engine->GetSubsystem<SdkRuntime>();
}

} // namespace sr
