#include "services/ServicesModule.hpp"

#include "platform/engine/ClassInfo.hpp"
#include "services/AdIconHandler.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "services/GDPRConsentMessage.hpp"

// The ad manager creates itself on first use each run (AdsManagerWrapper.hpp)
// and opens the analytics-ready gate when the analytics SDK reports ready;
// registering it also lets a scene place it on the start-up object.
void RegisterServicesModule() {
    sr::RegisterClass<AdIconHandler>();
    sr::RegisterClass<AdsManagerWrapper>();
    sr::RegisterClass<GDPRConsentMessage>();
}
