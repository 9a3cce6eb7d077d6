#include "platform/sdk/SdkModule.hpp"

namespace sr {

void RegisterSdkModule() {}

} // namespace sr
