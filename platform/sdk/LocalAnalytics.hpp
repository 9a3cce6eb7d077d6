// LocalAnalytics: the analytics SDK of every build here. Events go, one JSON
// line each with sink "sdk", to <data dir>/analytics.jsonl (AnalyticsFile.hpp).
// It starts with the engine's SdkRuntime (at boot, through RegisterSdkModule)
// and reports ready kReadySeconds of the loop's unscaled clock later, on the
// loop, as a real SDK does once it has its configuration. Events logged before
// that are written at once all the same: nothing is lost or held back.
// Owned by SdkRuntime; game code reaches it through Sdk::Analytics().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdk.hpp"

namespace sr {

class SdkRuntime;

class LocalAnalytics : public AnalyticsSdk {
public:
    static constexpr double kReadySeconds = 0.5;

    explicit LocalAnalytics(SdkRuntime& runtime);
    static LocalAnalytics& Get();

    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override;
    bool IsReady() const override { return ready_; }
    void OnReady(std::function<void()> callback) override;

private:
    SdkRuntime& runtime_;
    bool ready_ = false;
    std::vector<std::function<void()>> waiting_;
};

} // namespace sr
