#include "platform/sdk/SdkRuntime.hpp"

#include <algorithm>

#include "platform/engine/Input.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "platform/sdk/LocalAnalytics.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "platform/sdk/OverlayLayout.hpp"
#include "platform/sdk/SdkOverlay.hpp"

namespace sr {

SdkRuntime::SdkRuntime() {
    // Made here, not on first draw: adding a subsystem while the engine walks
    // its subsystems would pull the list from under it.
    if (Engine* engine = Engine::Current()) {
        engine->GetSubsystem<UiDrawList>();
        engine->GetSubsystem<SdkOverlay>();
    }
    ads_ = std::make_unique<LocalAdNetwork>(*this);
    analytics_ = std::make_unique<LocalAnalytics>(*this);
    consent_ = std::make_unique<LocalConsent>(*this);
}

SdkRuntime::~SdkRuntime() {
    // Queued calls may hold callbacks into the services: drop them first.
    queue_.clear();
}

SdkRuntime& SdkRuntime::Get() { return Engine::Get().GetSubsystem<SdkRuntime>(); }

void SdkRuntime::Post(double delaySeconds, std::function<void()> call) {
    Item item;
    item.due = Time::realtimeSinceStartup() + std::max(0.0, delaySeconds);
    item.seq = ++seq_;
    item.call = std::move(call);
    queue_.push_back(std::move(item));
}

void SdkRuntime::EarlyUpdate() {
    // 1. Input, topmost overlay first: a full-screen ad, then the consent form,
    //    then banners. What an overlay took never reaches the game's UI.
    const OverlayInput input = OverlayInput::Read();
    bool taken = false;
    if (ads_->TakesAllInput()) taken = ads_->HandleFullscreenInput(input);
    else if (consent_->IsFormShowing()) taken = consent_->HandleInput(input);
    else taken = ads_->HandleAdViewInput(input);
    if (taken) Input::Reset();

    // 2. A showing ad runs on the loop's unscaled clock.
    ads_->Advance(double(Time::unscaledDeltaTime()));

    // 3. What is due, after the analytics events that waited for the network.
    analytics_->SendWaiting();
    RunDue();
}

void SdkRuntime::RunDue() {
    const double now = Time::realtimeSinceStartup() + 1e-9;
    std::vector<Item> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // Calls posted from these calls land in queue_ and wait for the next frame.
    for (Item& item : due) {
        if (item.call) item.call();
    }
}

} // namespace sr
