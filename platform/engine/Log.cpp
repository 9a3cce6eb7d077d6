#include "platform/engine/Log.hpp"

#include <cstdio>

namespace sr {
namespace {

struct Sink {
    std::vector<std::string> captured;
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

// The capture keeps the latest lines only: a long run logs without end. When
// it is full the oldest quarter goes at once, so a line costs O(1) on average.
void Log::Write(LogLevel level, std::string_view line) {
    Sink& s = TheSink();
    if (s.captured.size() >= Log::kCaptureLines) {
        s.captured.erase(s.captured.begin(), s.captured.begin() + Log::kCaptureLines / 4);
    }
    s.captured.emplace_back(line);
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
const std::vector<std::string>& Log::Captured() { return TheSink().captured; }
void Log::ClearCapture() { TheSink().captured.clear(); }

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

int Log::Count(std::string_view fragment) {
    int n = 0;
    for (const std::string& line : TheSink().captured) {
        if (line.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

} // namespace sr
