#include "platform/engine/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace sr {
namespace {

// Room for the capture made up front (a drive logs a few hundred lines): the
// pages are only touched as lines come.
constexpr size_t kCaptureText = 256 * 1024;
constexpr size_t kCaptureStarts = 8192;

struct Sink {
    Sink() { captured.Reserve(kCaptureText, kCaptureStarts); }
    LogLines captured;
    std::FILE* file = nullptr;
    bool echo = true;
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning: return "[warn] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
    }
}

} // namespace

void LogLines::Add(std::string_view line) {
    starts_.push_back(text_.size());
    text_.append(line);
}

void LogLines::DropOldest(size_t n) {
    n = std::min(n, starts_.size());
    if (n == 0) return;
    const size_t cut = n < starts_.size() ? starts_[n] : text_.size();
    text_.erase(0, cut);
    starts_.erase(starts_.begin(), starts_.begin() + std::ptrdiff_t(n));
    for (size_t& s : starts_) s -= cut;
}

void LogLines::Clear() {
    text_.clear();
    starts_.clear();
}

bool operator==(const LogLines& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The capture keeps the latest lines only: a long run logs without end. When
// it is full the oldest quarter goes at once, so a line costs O(1) on average.
void Log::Write(LogLevel level, std::string_view line) {
    Sink& s = TheSink();
    if (s.captured.size() >= Log::kCaptureLines) s.captured.DropOldest(Log::kCaptureLines / 4);
    s.captured.Add(line);
    // An error with nowhere else to go (no log file yet: a data folder that
    // cannot be made) reaches stderr even when echo is off.
    if (s.echo || (level == LogLevel::Error && !s.file)) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
        std::fflush(s.file);
    }
}

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::OpenFile(const std::string& path) {
    CloseFile();
    TheSink().file = std::fopen(path.c_str(), "a");
    if (!TheSink().file) Warning("log: cannot open " + path);
}

void Log::CloseFile() {
    if (TheSink().file) std::fclose(TheSink().file);
    TheSink().file = nullptr;
}

void Log::SetEcho(bool echo) { TheSink().echo = echo; }
const LogLines& Log::Captured() { return TheSink().captured; }
void Log::ClearCapture() { TheSink().captured.Clear(); }

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

int Log::Count(std::string_view fragment) {
    int n = 0;
    for (std::string_view line : TheSink().captured) {
        if (line.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

} // namespace sr
