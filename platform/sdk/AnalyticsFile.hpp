// AnalyticsFile: the one owner of <data dir>/analytics.jsonl, where both event
// sinks (the analytics SDK, sink "sdk", and the engine's custom events, sink
// "engine") write. One JSON object a line:
//   {"t": 12.345, "sink": "sdk", "name": "ad_impression", "params": {"ad_platform": "...", ...}}
// t is the loop's unscaled clock (Time::realtimeSinceStartup) in seconds,
// rounded to the millisecond; params keep their order and are {} for an event
// without parameters. Every line is flushed when written, so a crash keeps all
// lines before it. Called by LocalAnalytics and EngineAnalytics only; game code
// logs through those.
//
// The file follows Application::persistentDataPath(): it is (re)opened for
// appending whenever the data directory changes, so test runs with fresh data
// folders each get their own file. Without a data directory events go to the
// in-memory capture only. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdk.hpp"

namespace sr {

class AnalyticsFile {
public:
    struct Record {
        double t = 0.0;
        std::string sink;
        std::string name;
        std::vector<AnalyticsParam> params;
        std::string line; // as written, without the newline
    };

    static void Append(const std::string& sink, const std::string& name, const std::vector<AnalyticsParam>& params);
    // The JSON line of one event (no newline).
    static std::string Format(double t, const std::string& sink, const std::string& name,
                              const std::vector<AnalyticsParam>& params);

    // The file in use ("" before the first event or without a data directory).
    static std::string Path();
    // Closes the file; the next event opens it again.
    static void Close();

    // Every event since the last ClearCapture, for tests and the harness.
    static const std::vector<Record>& Captured();
    static void ClearCapture();
    // How many captured events have this name (any sink when `sink` is empty).
    static int Count(const std::string& name, const std::string& sink = "");
};

} // namespace sr
