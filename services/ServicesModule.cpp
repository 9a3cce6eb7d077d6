#include "services/ServicesModule.hpp"

#include "platform/engine/ClassInfo.hpp"
#include "services/AdIconHandler.hpp"

void RegisterServicesModule() { sr::RegisterClass<AdIconHandler>(); }
