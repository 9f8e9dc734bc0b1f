/*
 * Reads a flat JSON object of settings over HTTP and keeps it in two stages. Fetch hands the
 * request to the HttpClient, whose callback runs Parse and, on success, replaces the fetched maps.
 * Activate copies those into the active maps, the ones GetDouble and GetString read, so a new
 * document changes nothing until then. The current provider is a plain pointer that is not owned
 * here, so whoever calls Use must keep the object alive or clear it.
 */
#include "engine/net/RemoteConfig.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
RemoteConfig* current = nullptr;

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Line and column of a byte offset, for messages about a document.
std::pair<size_t, size_t> LineColumn(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}
}  // namespace

RemoteConfig* RemoteConfig::Current() { return current; }
void RemoteConfig::Use(RemoteConfig* provider) { current = provider; }

HttpLimits HttpRemoteConfig::DefaultLimits() {
    HttpLimits l;
    l.maxBytes = 64 * 1024;
    l.timeoutSeconds = 8.0;
    l.connectTimeoutSeconds = 4.0;
    return l;
}

HttpRemoteConfig::HttpRemoteConfig(HttpClient& http, std::string url, HttpLimits limits)
    : http_(http), url_(std::move(url)), limits_(limits) {}

void HttpRemoteConfig::CheckDependencies(std::function<void(bool, const std::string&)> done) {
    // Nothing to install on a desktop: the service is there exactly when it has a web address.
    std::string reason;
    if (url_.empty())
        reason = "no remote settings address is configured";
    else if (!IsHttpUrl(url_))
        reason = fmt::format("'{}' is not an http or https address", url_);
    if (!reason.empty()) {
        done(false, reason);
        return;
    }
    done(true, "available");
}

void HttpRemoteConfig::Fetch(double, std::function<void(FetchOutcome)> done) {
    // Every fetch goes to the server: the document is small and read once a run.
    if (fetching_) {
        info_.status = FetchStatus::Pending;
        // The second caller is told Canceled, while the request already in flight goes on and
        // still answers its own caller.
        if (done) done(FetchOutcome::Canceled);
        return;
    }
    fetching_ = true;
    info_.status = FetchStatus::Pending;
    // The callback captures this, so it must test the weak copy before it touches a member.
    std::weak_ptr<bool> alive = alive_;
    http_.Get(url_, limits_, [this, alive, done = std::move(done)](const HttpResponse& r) {
        if (alive.expired()) return;
        // Cleared before done is called, so that done may start the next Fetch.
        fetching_ = false;
        std::string error = r.error;
        std::map<std::string, std::string> texts;
        std::map<std::string, double> numbers;
        if (r.ok && Parse(r.body, url_, texts, numbers, error)) {
            fetchedTexts_ = std::move(texts);
            fetchedNumbers_ = std::move(numbers);
            info_ = FetchInfo{FetchStatus::Success, FailureReason::None, {}, LocalTimeText(), {}};
            if (done) done(FetchOutcome::Completed);
            return;
        }
        // Only these three fields change, so fetchTime still tells of the last success, and the
        // fetched maps keep their values.
        info_.status = FetchStatus::Failure;
        info_.reason = FailureReason::Error;
        info_.error = error;
        Log::Warning("remote settings: {}", error);
        if (done) done(FetchOutcome::Faulted);
    });
}

bool HttpRemoteConfig::Parse(const std::string& body, const std::string& label,
                             std::map<std::string, std::string>& texts, std::map<std::string, double>& numbers,
                             std::string& error) {
    nlohmann::json doc;
    try {
        // The arguments are no callback, exceptions on, and comments not accepted, so a document
        // with comments is a parse error.
        doc = nlohmann::json::parse(body, nullptr, true, false);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1 and LineColumn takes an offset from 0; a count of 0 stays
        // 0 rather than wrapping round.
        const auto [line, column] = LineColumn(body, e.byte > 0 ? e.byte - 1 : 0);
        error = fmt::format("{}: line {}, column {}: not JSON", label, line, column);
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Catches what is not a syntax error, such as a number too large for a double.
        error = fmt::format("{}: {}", label, e.what());
        return false;
    }
    if (!doc.is_object()) {
        error = fmt::format("{}: the document is not a JSON object of settings", label);
        return false;
    }
    // Nothing is written to the maps before this point, so a failed parse leaves them as they
    // were. From {"speed": 2.5, "on": true}, texts gets "2.5" and "true", and numbers gets only
    // speed.
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number()) {
            const double d = value.get<double>();
            if (std::isfinite(d)) numbers[key] = d;
            texts[key] = value.dump();
        } else if (value.is_string()) {
            texts[key] = value.get<std::string>();
        } else {
            texts[key] = value.dump();
        }
    }
    return true;
}

void HttpRemoteConfig::Activate() {
    // A copy, not a move: the fetched values stay, so activating twice gives the same result.
    activeTexts_ = fetchedTexts_;
    activeNumbers_ = fetchedNumbers_;
}

double HttpRemoteConfig::GetDouble(const std::string& key) const {
    const auto it = activeNumbers_.find(key);
    return it != activeNumbers_.end() ? it->second : 0.0;
}

std::string HttpRemoteConfig::GetString(const std::string& key) const {
    const auto it = activeTexts_.find(key);
    return it != activeTexts_.end() ? it->second : std::string();
}

}  // namespace engine
