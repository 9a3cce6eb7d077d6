// LocalAnalytics: the analytics SDK of every build here. Events go, one JSON
// line each with sink "sdk", to <data dir>/analytics.jsonl (AnalyticsFile.hpp).
// It starts with the engine's SdkRuntime (at boot, through RegisterSdkModule)
// and reports ready kReadySeconds of the loop's unscaled clock later, on the
// loop, as a real SDK does once it has its configuration. Events logged before
// that are written at once all the same.
// While the device has no network (Application::internetReachability) events
// wait in memory, in order, and are written on the first frame it is back
// (SdkRuntime's EarlyUpdate calls SendWaiting). At most kMaxWaiting wait: past
// that the oldest go, with one log line for the spell; the return of the
// network logs how many were sent and dropped.
// Owned by SdkRuntime; game code reaches it through Sdk::Analytics().
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdk.hpp"

namespace sr {

class SdkRuntime;

class LocalAnalytics : public AnalyticsSdk {
public:
    static constexpr double kReadySeconds = 0.5;
    static constexpr size_t kMaxWaiting = 1000;

    explicit LocalAnalytics(SdkRuntime& runtime);
    static LocalAnalytics& Get();

    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override;
    bool IsReady() const override { return ready_; }
    void OnReady(std::function<void()> callback) override;

    // Writes the events that waited for the network, once it is back.
    void SendWaiting();
    size_t waitingCount() const { return waiting_events_.size(); }

private:
    struct Event {
        std::string name;
        std::vector<AnalyticsParam> params;
    };
    void Take(const std::string& name, const std::vector<AnalyticsParam>& params);

    SdkRuntime& runtime_;
    bool ready_ = false;
    std::vector<std::function<void()>> waiting_;
    std::deque<Event> waiting_events_;
    size_t dropped_ = 0;
};

} // namespace sr
