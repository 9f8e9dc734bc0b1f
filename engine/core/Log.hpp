#pragma once
#include <fmt/format.h>

#include <functional>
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

    template <class... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... a) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(a)...));
    }
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(a)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(a)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(a)...));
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
