// EngineAnalytics: the engine's own custom-event analytics, a sink of its own
// beside the analytics SDK. Events land in the same analytics.jsonl with sink
// "engine" (AnalyticsFile.hpp). Always ready; no set-up. Called by the game's
// shared reporting operations; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdk.hpp"

namespace sr {

class EngineAnalytics {
public:
    static void CustomEvent(const std::string& name);
    static void CustomEvent(const std::string& name, const std::vector<AnalyticsParam>& params);
};

} // namespace sr
