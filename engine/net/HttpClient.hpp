#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Limits every request carries: an answer that would pass one of them ends as a failure with the
// reason, never as a truncated success.
struct HttpLimits {
    size_t maxBytes = 256 * 1024;  // body size
    double timeoutSeconds = 10.0;  // the whole request, connection included
    double connectTimeoutSeconds = 5.0;
};

struct HttpResponse {
    bool ok = false;    // a 2xx answer whose body arrived whole within the limits
    long status = 0;    // HTTP status; 0 when none arrived
    std::string body;   // empty unless ok
    std::string error;  // why it failed, naming the address; empty when ok
};

// Plain GET requests over HTTP(S) with libcurl, on one worker thread of its own. Results come back
// only through Poll, which the owner calls on the main thread, so callbacks never race the game.
// Destruction aborts whatever is in flight at once: a dead or slow server never holds up the exit.
// Only http and https are followed (redirects included); file://, ftp:// and the like are refused.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a request; returns at once. `done` runs inside a later Poll, exactly once, unless the
    // client is destroyed first.
    void Get(std::string url, const HttpLimits& limits, Callback done);
    // Runs the callbacks of the requests that have finished. Cheap when none has.
    void Poll();
    // Requests queued or in flight whose callback has not run yet.
    size_t pending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether `url` is an http:// or https:// address (the only kinds a request may use).
bool IsHttpUrl(const std::string& url);

}  // namespace engine
