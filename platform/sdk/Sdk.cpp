/*
 * Chooses an SDK anew at each call: the provided one held in P(), else the one of the running
 * engine's SdkRuntime, else null. The three slots are independent, so a provided ad network can
 * work beside the local analytics.
 */
#include "platform/sdk/Sdk.hpp"

#include "platform/engine/Engine.hpp"

#include "platform/sdk/LocalAdNetwork.hpp"
#include "platform/sdk/LocalAnalytics.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace sr {
namespace {

struct Provided {
    std::shared_ptr<AdNetwork> ads;
    std::shared_ptr<AnalyticsSdk> analytics;
    std::shared_ptr<ConsentSdk> consent;
};

// Built on first use, so a Provide call made during static initialisation already finds it.
Provided& P() {
    static Provided p;
    return p;
}

} // namespace

AdNetwork* Sdk::Ads() {
    if (P().ads) return P().ads.get();
    return Engine::Current() ? &SdkRuntime::Get().ads() : nullptr;
}

AnalyticsSdk* Sdk::Analytics() {
    if (P().analytics) return P().analytics.get();
    return Engine::Current() ? &SdkRuntime::Get().analytics() : nullptr;
}

ConsentSdk* Sdk::Consent() {
    if (P().consent) return P().consent.get();
    return Engine::Current() ? &SdkRuntime::Get().consent() : nullptr;
}

void Sdk::ProvideAds(std::shared_ptr<AdNetwork> network) { P().ads = std::move(network); }
void Sdk::ProvideAnalytics(std::shared_ptr<AnalyticsSdk> analytics) { P().analytics = std::move(analytics); }
void Sdk::ProvideConsent(std::shared_ptr<ConsentSdk> consent) { P().consent = std::move(consent); }

} // namespace sr
