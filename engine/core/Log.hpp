#pragma once
#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// The engine's log. Lines go to stderr (at or above the threshold), to the log file when one is open
// (info and up, or everything when the threshold is debug) and to any capture in force.
class Log {
public:
    static void SetThreshold(LogLevel l);
    static LogLevel Threshold();
    // Starts a fresh log file at `path` (truncated); false with `error` when it cannot be written. The file
    // is closed by CloseFile or at exit.
    static bool OpenFile(const std::string& path, std::string& error);
    static void CloseFile();
    static void Write(LogLevel level, std::string_view message);

    // A line is formatted in a buffer on the stack (a heap block only past 500 characters), so that an
    // event logged in the middle of play does not allocate.
    template <class... Args>
    static void Format(LogLevel level, fmt::format_string<Args...> f, Args&&... a) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<Args>(a)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
    template <class... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... a) {
        Format(LogLevel::Debug, f, std::forward<Args>(a)...);
    }
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... a) {
        Format(LogLevel::Info, f, std::forward<Args>(a)...);
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... a) {
        Format(LogLevel::Warning, f, std::forward<Args>(a)...);
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... a) {
        Format(LogLevel::Error, f, std::forward<Args>(a)...);
    }
};

// Collects every log line while it lives (tests use it to check messages). Captures nest.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view needle, LogLevel atLeast = LogLevel::Debug) const;
    size_t Count(LogLevel level) const;

private:
    friend class Log;
    std::vector<Line> lines_;
    bool silence_;
    LogCapture* outer_;
};

}  // namespace engine
