#include "platform/sdk/AnalyticsFile.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/EngineAnalytics.hpp"

namespace sr {
namespace {

constexpr size_t kMaxCaptured = 20000;

struct FileState {
    std::FILE* file = nullptr;
    std::string dataDir; // the data directory the open file belongs to
    std::string path;
    bool warnedNoDir = false;
    bool warnedOpen = false;
    std::vector<AnalyticsFile::Record> captured;
};

FileState& F() {
    static FileState s;
    return s;
}

void CloseFile(FileState& s) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
    s.dataDir.clear();
}

// The open file for the current data directory, or null.
std::FILE* CurrentFile() {
    FileState& s = F();
    const std::string& dir = Application::persistentDataPath(); // read each event: not copied
    if (s.file && dir == s.dataDir) return s.file;
    CloseFile(s);
    if (dir.empty()) {
        if (!s.warnedNoDir) Log::Warning("analytics: no data directory; events are kept in memory only");
        s.warnedNoDir = true;
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/analytics.jsonl";
    s.file = std::fopen(path.c_str(), "ab");
    if (!s.file) {
        if (!s.warnedOpen) Log::Error("analytics: cannot open " + path + " for appending; events are kept in memory only");
        s.warnedOpen = true;
        return nullptr;
    }
    s.warnedOpen = false;
    s.dataDir = dir;
    s.path = path;
    return s.file;
}

nlohmann::ordered_json ParamValue(const AnalyticsParam::Value& v) {
    return std::visit([](const auto& x) { return nlohmann::ordered_json(x); }, v);
}

} // namespace

std::string AnalyticsFile::Format(double t, const std::string& sink, const std::string& name,
                                  const std::vector<AnalyticsParam>& params) {
    nlohmann::ordered_json line;
    line["t"] = std::round(t * 1000.0) / 1000.0;
    line["sink"] = sink;
    line["name"] = name;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const AnalyticsParam& p : params) {
        double d = 0.0;
        // JSON has no NaN or infinity; such a value is written as null.
        if (const double* pd = std::get_if<double>(&p.value)) d = *pd;
        object[p.name] = std::isfinite(d) ? ParamValue(p.value) : nlohmann::ordered_json(nullptr);
    }
    line["params"] = std::move(object);
    // Bad UTF-8 in a name is replaced rather than thrown at the caller.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsFile::Append(const std::string& sink, const std::string& name,
                           const std::vector<AnalyticsParam>& params) {
    Record r;
    r.t = Time::realtimeSinceStartup();
    r.sink = sink;
    r.name = name;
    r.params = params;
    r.line = Format(r.t, sink, name, params);
    if (std::FILE* f = CurrentFile()) {
        // The line and its end written apart (the same bytes), so no copy is made.
        if (std::fwrite(r.line.data(), 1, r.line.size(), f) != r.line.size() || std::fputc('\n', f) == EOF ||
            std::fflush(f) != 0) {
            Log::Error("analytics: writing " + F().path + " failed");
        }
    }
    std::vector<Record>& captured = F().captured;
    // A long run keeps the newest events only; the file has them all.
    if (captured.size() >= kMaxCaptured) captured.erase(captured.begin(), captured.begin() + kMaxCaptured / 2);
    captured.push_back(std::move(r));
}

std::string AnalyticsFile::Path() { return F().path; }
void AnalyticsFile::Close() { CloseFile(F()); }
const std::vector<AnalyticsFile::Record>& AnalyticsFile::Captured() { return F().captured; }
void AnalyticsFile::ClearCapture() { F().captured.clear(); }

int AnalyticsFile::Count(const std::string& name, const std::string& sink) {
    int n = 0;
    for (const Record& r : F().captured) {
        if (r.name == name && (sink.empty() || r.sink == sink)) ++n;
    }
    return n;
}

void EngineAnalytics::CustomEvent(const std::string& name) { AnalyticsFile::Append("engine", name, {}); }
void EngineAnalytics::CustomEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    AnalyticsFile::Append("engine", name, params);
}

} // namespace sr
