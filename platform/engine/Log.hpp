// The one log sink of the game: every diagnostic line goes to stderr, to
// <data dir>/game.log once a data directory is known, and to an in-memory capture
// that tests read (the latest lines only, so a long run stays bounded). Lines pass through unchanged, so the game's own formats
// ("QX >> ...", "event Is:: ...") can be matched exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/IndexIterator.hpp"

namespace sr {

enum class LogLevel { Info, Warning, Error };

// The captured lines, oldest first, read as string views. They are kept one
// after another in one block of text (room made once, up front), so logging a
// line allocates nothing. A view stays valid until the next line is logged.
class LogLines {
public:
    using const_iterator = IndexIterator<LogLines, std::string_view>;
    using iterator = const_iterator;
    using value_type = std::string_view;

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    std::string_view operator[](size_t i) const {
        const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
        return std::string_view(text_).substr(starts_[i], end - starts_[i]);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const LogLines& a, const std::vector<std::string>& b);
    // Makes room for this much text and this many lines.
    void Reserve(size_t text, size_t lines) {
        text_.reserve(text);
        starts_.reserve(lines);
    }

private:
    friend class Log;
    void Add(std::string_view line);
    void DropOldest(size_t n);
    void Clear();

    std::string text_;           // every line, one after another
    std::vector<size_t> starts_; // where each line starts in text_
};

class Log {
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Opens (appends to) the log file. Called once the data directory is known.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    // Silences stderr (tests keep the capture, lose the noise). Default: on.
    // Errors still reach stderr while no log file is open.
    static void SetEcho(bool echo);

    // The captured lines since the last ClearCapture, without level prefixes;
    // past a bound the oldest lines are dropped.
    static const LogLines& Captured();
    static constexpr size_t kCaptureLines = 50000; // the most lines the capture holds
    static void ClearCapture();
    // True when some captured line contains `fragment`.
    static bool Contains(std::string_view fragment);
    // How many captured lines contain `fragment`.
    static int Count(std::string_view fragment);
};

} // namespace sr
