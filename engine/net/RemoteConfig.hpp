#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/net/HttpClient.hpp"

namespace engine {

// What the game needs of a remote configuration service: a dependency check, a fetch, the state of the
// last fetch, activation of what was fetched, and values by key. Answers always arrive on the main
// thread, from a later frame than the call.
class RemoteConfig {
public:
    enum class FetchOutcome { Canceled, Faulted, Completed };
    enum class FetchStatus { Success = 0, Failure = 1, Pending = 2 };
    enum class FailureReason { None = 0, Throttled = 1, Error = 2 };
    struct FetchInfo {
        FetchStatus status = FetchStatus::Pending;
        FailureReason reason = FailureReason::None;
        std::string throttledUntil;  // local time text; empty unless throttled
        std::string fetchTime;       // local time text of the last successful fetch
        std::string error;           // why the last fetch failed
    };

    virtual ~RemoteConfig() = default;
    // `available` false with a reason when the service cannot be used at all (no address, say).
    virtual void CheckDependencies(std::function<void(bool available, const std::string& reason)> done) = 0;
    virtual void Fetch(double cacheExpirySeconds, std::function<void(FetchOutcome)> done) = 0;
    virtual FetchInfo info() const = 0;
    // Makes the last fetched values the ones read.
    virtual void Activate() = 0;
    // 0 when the key is absent or not a number.
    virtual double GetDouble(const std::string& key) const = 0;
    // A string value as it is; any other value as its JSON text; empty when absent.
    virtual std::string GetString(const std::string& key) const = 0;

    // The provider the game reads; null means "not available".
    static RemoteConfig* Current();
    static void Use(RemoteConfig* provider);
};

// The built-in provider: one JSON object fetched over HTTP(S), each member a key. The document is
// outside input: a body that is not a JSON object, too large or too slow is a failed fetch with a
// message, never a crash, and what was active before stays.
class HttpRemoteConfig final : public RemoteConfig {
public:
    HttpRemoteConfig(HttpClient& http, std::string url, HttpLimits limits = DefaultLimits());
    static HttpLimits DefaultLimits();

    void CheckDependencies(std::function<void(bool, const std::string&)> done) override;
    void Fetch(double cacheExpirySeconds, std::function<void(FetchOutcome)> done) override;
    FetchInfo info() const override { return info_; }
    void Activate() override;
    double GetDouble(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;

    const std::string& url() const { return url_; }
    // Parses a document; false with `error` (line and column) when it is not a JSON object.
    static bool Parse(const std::string& body, const std::string& label, std::map<std::string, std::string>& texts,
                      std::map<std::string, double>& numbers, std::string& error);

private:
    HttpClient& http_;
    std::string url_;
    HttpLimits limits_;
    FetchInfo info_;
    bool fetching_ = false;
    std::map<std::string, std::string> fetchedTexts_, activeTexts_;
    std::map<std::string, double> fetchedNumbers_, activeNumbers_;
    // Requests in flight hold a weak copy: an answer that comes after the provider is gone is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
