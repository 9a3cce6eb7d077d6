#include "platform/sdk/AnalyticsFile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/EngineAnalytics.hpp"

namespace sr {
namespace {

constexpr size_t kMaxCaptured = 20000;
// Room for the capture made up front (a drive keeps a handful of events, a
// whole session a few hundred): the pages are only touched as events come.
constexpr size_t kCaptureText = 64 * 1024;
constexpr size_t kCaptureEvents = 512;
constexpr size_t kCaptureParams = 1024;

struct FileState {
    FileState() { captured.Reserve(kCaptureText, kCaptureEvents, kCaptureParams); }
    std::FILE* file = nullptr;
    std::string dataDir; // the data directory the open file belongs to
    std::string path;
    bool warnedNoDir = false;
    bool warnedOpen = false;
    AnalyticsRecords captured;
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

// ---------------------------------------------------------------- JSON writing
// Compact JSON as nlohmann's dump(-1) writes it with ensure_ascii off and
// invalid UTF-8 replaced, straight into the caller's string.

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// How many bytes the UTF-8 sequence led by `lead` has (0: not a lead byte),
// and the range its second byte must lie in (overlong forms, surrogates and
// code points past U+10FFFF are refused there).
struct Lead {
    int length = 0;
    uint8_t low = 0x80, high = 0xBF;
};
Lead LeadOf(uint8_t b) {
    if (b < 0x80) return {1};
    if (b >= 0xC2 && b <= 0xDF) return {2};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {};
}

void WriteEscaped(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t b = uint8_t(s[i]);
        const Lead lead = LeadOf(b);
        if (lead.length == 1) {
            switch (b) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (b <= 0x1F) {
                    const char u[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]};
                    out.append(u, sizeof u);
                } else {
                    out += char(b);
                }
            }
            ++i;
            continue;
        }
        if (lead.length == 0) { // a byte no sequence starts with: replaced on its own
            out += kReplacement;
            ++i;
            continue;
        }
        // A sequence is taken whole, or the bytes read up to the first that
        // cannot continue it are replaced once and that byte is read afresh.
        size_t n = 1;
        for (; n < size_t(lead.length) && i + n < s.size(); ++n) {
            const uint8_t c = uint8_t(s[i + n]);
            const uint8_t low = n == 1 ? lead.low : 0x80, high = n == 1 ? lead.high : 0xBF;
            if (c < low || c > high) break;
        }
        if (n == size_t(lead.length)) {
            out.append(s.substr(i, n));
        } else {
            out += kReplacement;
        }
        i += n;
    }
}

void WriteString(std::string& out, std::string_view s) {
    out += '"';
    WriteEscaped(out, s);
    out += '"';
}

void WriteNumber(std::string& out, double d) {
    // JSON has no NaN or infinity; such a value is written as null.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, d);
    out.append(digits, size_t(end - digits));
}

void WriteNumber(std::string& out, int64_t v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, size_t(r.ptr - digits));
}

void WriteValue(std::string& out, const AnalyticsParam::Value& v) {
    if (const std::string* s = std::get_if<std::string>(&v)) {
        WriteString(out, *s);
    } else if (const int64_t* i = std::get_if<int64_t>(&v)) {
        WriteNumber(out, *i);
    } else if (const double* d = std::get_if<double>(&v)) {
        WriteNumber(out, *d);
    } else {
        out += std::get<bool>(v) ? "true" : "false";
    }
}

// A parameter's value in another form of the same variant (text, int64_t,
// double, bool): numbers and flags as they are, the text through `text`.
template <class Out, class In, class Fn>
Out WithText(const In& value, Fn&& text) {
    return std::visit(
        [&](const auto& x) -> Out {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double> || std::is_same_v<T, bool>) {
                return Out(std::in_place_type<T>, x);
            } else {
                return Out(std::in_place_index<0>, text(x));
            }
        },
        value);
}

} // namespace

// ---------------------------------------------------------------- the capture

AnalyticsRecordParam AnalyticsRecordParams::operator[](size_t i) const {
    const AnalyticsRecords::Param& p = records_->params_[first_ + i];
    AnalyticsRecordParam out;
    out.name = records_->View(p.name);
    out.value = WithText<decltype(out.value)>(p.value, [this](AnalyticsRecords::Span s) { return records_->View(s); });
    return out;
}

AnalyticsRecord AnalyticsRecords::operator[](size_t i) const {
    const Event& e = events_[i];
    return {e.t, View(e.sink), View(e.name), AnalyticsRecordParams(this, e.firstParam, e.paramCount), View(e.line)};
}

AnalyticsRecords::Span AnalyticsRecords::Keep(std::string_view s) {
    const Span span{text_.size(), s.size()};
    text_.append(s);
    return span;
}

void AnalyticsRecords::Reserve(size_t text, size_t events, size_t params) {
    text_.reserve(text);
    events_.reserve(events);
    params_.reserve(params);
}

void AnalyticsRecords::DropOldest(size_t n) {
    n = std::min(n, events_.size());
    if (n == 0) return;
    const bool all = n == events_.size();
    const size_t cut = all ? text_.size() : events_[n].sink.at; // an event's text starts with its sink
    const size_t paramCut = all ? params_.size() : events_[n].firstParam;
    text_.erase(0, cut);
    events_.erase(events_.begin(), events_.begin() + std::ptrdiff_t(n));
    params_.erase(params_.begin(), params_.begin() + std::ptrdiff_t(paramCut));
    for (Event& e : events_) {
        e.sink.at -= cut;
        e.name.at -= cut;
        e.line.at -= cut;
        e.firstParam -= paramCut;
    }
    for (Param& p : params_) {
        p.name.at -= cut;
        if (Span* s = std::get_if<Span>(&p.value)) s->at -= cut;
    }
}

void AnalyticsRecords::Clear() {
    text_.clear();
    events_.clear();
    params_.clear();
}

// ---------------------------------------------------------------- the file

std::string AnalyticsFile::Format(double t, std::string_view sink, std::string_view name,
                                  const std::vector<AnalyticsParam>& params) {
    std::string line;
    FormatInto(line, t, sink, name, params);
    return line;
}

void AnalyticsFile::FormatInto(std::string& out, double t, std::string_view sink, std::string_view name,
                               const std::vector<AnalyticsParam>& params) {
    out += "{\"t\":";
    WriteNumber(out, std::round(t * 1000.0) / 1000.0);
    out += ",\"sink\":";
    WriteString(out, sink);
    out += ",\"name\":";
    WriteString(out, name);
    out += ",\"params\":{";
    bool first = true;
    for (size_t i = 0; i < params.size(); ++i) {
        // A name given twice keeps its first place and takes its last value.
        const std::string& key = params[i].name;
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = params[j].name == key;
        if (seen) continue;
        const AnalyticsParam* last = &params[i];
        for (size_t j = i + 1; j < params.size(); ++j) {
            if (params[j].name == key) last = &params[j];
        }
        if (!first) out += ',';
        first = false;
        WriteString(out, key);
        out += ':';
        WriteValue(out, last->value);
    }
    out += "}}";
}

// The event's sink, name and parameters are kept in the capture, then its line
// is written there and from there to the file. `sink`, `name` and the
// parameters must not be views into the capture itself.
void AnalyticsFile::Append(std::string_view sink, std::string_view name, const std::vector<AnalyticsParam>& params) {
    AnalyticsRecords& c = F().captured;
    // A long run keeps the newest events only; the file has them all.
    if (c.size() >= kMaxCaptured) c.DropOldest(kMaxCaptured / 2);
    AnalyticsRecords::Event e;
    e.t = Time::realtimeSinceStartup();
    e.sink = c.Keep(sink);
    e.name = c.Keep(name);
    e.firstParam = c.params_.size();
    e.paramCount = params.size();
    for (const AnalyticsParam& p : params) {
        AnalyticsRecords::Param kept;
        kept.name = c.Keep(p.name);
        kept.value = WithText<decltype(kept.value)>(p.value, [&c](const std::string& text) { return c.Keep(text); });
        c.params_.push_back(kept);
    }
    const size_t lineAt = c.text_.size();
    FormatInto(c.text_, e.t, sink, name, params);
    e.line = {lineAt, c.text_.size() - lineAt};
    c.events_.push_back(e);
    if (std::FILE* f = CurrentFile()) {
        const std::string_view line = c.View(e.line);
        // The line and its end written apart (the same bytes), so no copy is made.
        if (std::fwrite(line.data(), 1, line.size(), f) != line.size() || std::fputc('\n', f) == EOF ||
            std::fflush(f) != 0) {
            Log::Error("analytics: writing " + F().path + " failed");
        }
    }
}

std::string AnalyticsFile::Path() { return F().path; }
void AnalyticsFile::Close() { CloseFile(F()); }
const AnalyticsRecords& AnalyticsFile::Captured() { return F().captured; }
void AnalyticsFile::ClearCapture() { F().captured.Clear(); }

int AnalyticsFile::Count(std::string_view name, std::string_view sink) {
    const AnalyticsRecords& c = F().captured;
    int n = 0;
    for (const AnalyticsRecords::Event& e : c.events_) {
        if (c.View(e.name) == name && (sink.empty() || c.View(e.sink) == sink)) ++n;
    }
    return n;
}

void EngineAnalytics::CustomEvent(const std::string& name) { AnalyticsFile::Append("engine", name, {}); }
void EngineAnalytics::CustomEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    AnalyticsFile::Append("engine", name, params);
}

} // namespace sr
