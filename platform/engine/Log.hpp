// The one log sink of the game: every diagnostic line goes to stderr, to
// <data dir>/game.log once a data directory is known, and to an in-memory capture
// that tests read (the latest lines only, so a long run stays bounded). Lines pass through unchanged, so the game's own formats
// ("QX >> ...", "event Is:: ...") can be matched exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sr {

enum class LogLevel { Info, Warning, Error };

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
    static const std::vector<std::string>& Captured();
    static constexpr size_t kCaptureLines = 50000; // the most lines the capture holds
    static void ClearCapture();
    // True when some captured line contains `fragment`.
    static bool Contains(std::string_view fragment);
    // How many captured lines contain `fragment`.
    static int Count(std::string_view fragment);
};

} // namespace sr
