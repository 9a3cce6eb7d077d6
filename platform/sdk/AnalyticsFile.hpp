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

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/IndexIterator.hpp"
#include "platform/sdk/AnalyticsSdk.hpp"

namespace sr {

class AnalyticsRecords;

// One parameter of a kept event, read as views into the capture.
struct AnalyticsRecordParam {
    std::string_view name;
    std::variant<std::string_view, int64_t, double, bool> value;
};

// The parameters of a kept event, in the order they were given.
class AnalyticsRecordParams {
public:
    using const_iterator = IndexIterator<AnalyticsRecordParams, AnalyticsRecordParam>;

    AnalyticsRecordParams() = default;
    AnalyticsRecordParams(const AnalyticsRecords* records, size_t first, size_t count)
        : records_(records), first_(first), count_(count) {}
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    AnalyticsRecordParam operator[](size_t i) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

private:
    const AnalyticsRecords* records_ = nullptr;
    size_t first_ = 0, count_ = 0;
};

// One kept event. Its views stay valid until the next event is logged.
struct AnalyticsRecord {
    double t = 0.0;
    std::string_view sink;
    std::string_view name;
    AnalyticsRecordParams params;
    std::string_view line; // as written, without the newline
};

// The kept events, oldest first. Their text is kept one event after another in
// one block (room made once, up front), so keeping an event allocates nothing.
class AnalyticsRecords {
public:
    using const_iterator = IndexIterator<AnalyticsRecords, AnalyticsRecord>;
    using iterator = const_iterator;
    using value_type = AnalyticsRecord;

    size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    AnalyticsRecord operator[](size_t i) const;
    AnalyticsRecord front() const { return (*this)[0]; }
    AnalyticsRecord back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Makes room for this much text, this many events and parameters.
    void Reserve(size_t text, size_t events, size_t params);

private:
    friend class AnalyticsFile;
    friend class AnalyticsRecordParams;
    struct Span {
        size_t at, size;
    };
    struct Param {
        Span name{};
        std::variant<Span, int64_t, double, bool> value;
    };
    struct Event {
        double t = 0.0;
        Span sink{}, name{}, line{};
        size_t firstParam = 0, paramCount = 0;
    };
    std::string_view View(Span s) const { return std::string_view(text_).substr(s.at, s.size); }
    Span Keep(std::string_view s);
    void DropOldest(size_t n);
    void Clear();

    std::string text_; // every event's sink, name, parameters and line, one after another
    std::vector<Event> events_;
    std::vector<Param> params_;
};

class AnalyticsFile {
public:
    using Record = AnalyticsRecord;

    static void Append(std::string_view sink, std::string_view name, const std::vector<AnalyticsParam>& params);
    // The JSON line of one event (no newline).
    static std::string Format(double t, std::string_view sink, std::string_view name,
                              const std::vector<AnalyticsParam>& params);
    // The same line, added to the end of `out`.
    static void FormatInto(std::string& out, double t, std::string_view sink, std::string_view name,
                           const std::vector<AnalyticsParam>& params);

    // The file in use ("" before the first event or without a data directory).
    static std::string Path();
    // Closes the file; the next event opens it again.
    static void Close();

    // Every event since the last ClearCapture, for tests and the harness. Past
    // a bound the oldest are dropped.
    static const AnalyticsRecords& Captured();
    static void ClearCapture();
    // How many captured events have this name (any sink when `sink` is empty).
    static int Count(std::string_view name, std::string_view sink = {});
};

} // namespace sr
