// AnalyticsSdk: the analytics service as the game sees it: events by name, with
// or without named parameters, and a ready notification. Game code reaches the
// current one through Sdk::Analytics() (Sdk.hpp); LocalAnalytics is the
// implementation every build here uses, and a phone build can provide a real
// one behind this interface. The engine's own custom events are a separate sink
// (EngineAnalytics.hpp).
// Rules: main thread only; logging never fails towards the caller and may be
// called before the SDK is ready (what it does with such events is its own
// business); the ready callback runs on the engine loop, never inside OnReady.
// Not for: diagnostics (sr::Log), ad or consent logic.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace sr {

// One named parameter. Parameters keep the order they are given in.
struct AnalyticsParam {
    using Value = std::variant<std::string, int64_t, double, bool>;
    std::string name;
    Value value;

    AnalyticsParam(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParam(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParam(std::string n, int v) : name(std::move(n)), value(int64_t(v)) {}
    AnalyticsParam(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParam(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParam(std::string n, float v) : name(std::move(n)), value(double(v)) {}
    AnalyticsParam(std::string n, bool v) : name(std::move(n)), value(v) {}
};

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) = 0;

    // True once the SDK has reported that it is ready.
    virtual bool IsReady() const = 0;
    // Runs `callback` once, on the loop, when the SDK is ready (the next frame if
    // it already is).
    virtual void OnReady(std::function<void()> callback) = 0;
};

} // namespace sr
