// Sdk: the service locator of the three SDKs. Game code calls Sdk::Ads(),
// Sdk::Analytics() and Sdk::Consent() and never names an implementation.
// Each falls back to the local one (LocalAdNetwork, LocalAnalytics,
// LocalConsent, owned by the current engine's SdkRuntime) unless a platform
// layer provided another with Provide*() at start-up, as a phone build with
// real SDKs would. The result is null only when no SDK was provided and no
// engine is running (a unit test of plain functions): callers check it. It
// stays valid while the engine lives (local) or until the next Provide* call.
// Not for: reaching the local implementations' test hooks (use their Get()).
#pragma once

#include <memory>

#include "platform/sdk/AdNetwork.hpp"
#include "platform/sdk/AnalyticsSdk.hpp"
#include "platform/sdk/ConsentSdk.hpp"

namespace sr {

class Sdk {
public:
    static AdNetwork* Ads();
    static AnalyticsSdk* Analytics();
    static ConsentSdk* Consent();

    // A platform SDK to use instead of the local one; null goes back to the local one.
    static void ProvideAds(std::shared_ptr<AdNetwork> network);
    static void ProvideAnalytics(std::shared_ptr<AnalyticsSdk> analytics);
    static void ProvideConsent(std::shared_ptr<ConsentSdk> consent);
};

} // namespace sr
