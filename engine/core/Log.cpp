/*
 * Sends each log line to up to three places: the captures in force, stderr and an open log file.
 * The captures form a chain from the innermost outwards through outer_, with its head in a
 * variable shared by the whole file. Write walks that chain first, because a capture can silence
 * stderr; the log file is not affected by it.
 */
#include "engine/core/Log.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {
LogLevel threshold = LogLevel::Info;
LogCapture* capture = nullptr;
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
std::unique_ptr<std::FILE, FileCloser> logFile;
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}
}  // namespace

void Log::SetThreshold(LogLevel l) { threshold = l; }
LogLevel Log::Threshold() { return threshold; }

void Log::Write(LogLevel level, std::string_view message) {
    bool silenced = false;
    for (LogCapture* c = capture; c != nullptr; c = c->outer_) {
        c->lines_.push_back({level, std::string(message)});
        silenced = silenced || c->silence_;
    }
    if (!silenced && level >= threshold) fmt::print(stderr, "[{}] {}\n", LevelName(level), message);
    // The file has its own rule: with the threshold at Error an Info line still lands here though
    // stderr skips it, while Debug lines need the threshold at Debug.
    if (logFile && (level >= LogLevel::Info || threshold == LogLevel::Debug)) {
        fmt::print(logFile.get(), "[{}] {}\n", LevelName(level), message);
        std::fflush(logFile.get());  // the file is for after a crash too
    }
}

bool Log::OpenFile(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        error = fmt::format("cannot write the log file {}: {}", path, std::strerror(errno));
        return false;
    }
    // Replaced only once the new file is open, so a failed call leaves the earlier log in use;
    // reset closes that earlier one.
    logFile.reset(f);
    return true;
}

void Log::CloseFile() { logFile.reset(); }

LogCapture::LogCapture(bool silence) : silence_(silence), outer_(capture) { capture = this; }
// Restoring outer_ is right only if captures end in the reverse order of their creation, as scoped
// locals do.
LogCapture::~LogCapture() { capture = outer_; }

bool LogCapture::Contains(std::string_view needle, LogLevel atLeast) const {
    for (const auto& l : lines_)
        if (l.level >= atLeast && l.text.find(needle) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& l : lines_) n += l.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
