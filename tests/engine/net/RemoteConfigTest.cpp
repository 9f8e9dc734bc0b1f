/*
 * Tests remote configuration read as a JSON object over HTTP from a local server. A fetch finishes
 * only while the shared HttpClient is polled, and its values become readable after a separate
 * Activate call. Failed fetches report a status, a reason and an error text and leave nothing to
 * activate. The client is declared before the providers that hold it, so it outlives them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/net/RemoteConfig.hpp"
#include "tests/engine/net/NetTestSupport.hpp"
#include "tests/support/LocalHttpServer.hpp"

using engine::HttpClient;
using engine::HttpRemoteConfig;
using engine::RemoteConfig;
using testsupport::LocalHttpServer;

namespace {

// Polls until the fetch reports its outcome. After a timeout the optional is empty and equals no
// outcome, so the comparisons in the tests fail without a separate check.
std::optional<RemoteConfig::FetchOutcome> FetchNow(HttpClient& http, HttpRemoteConfig& rc) {
    std::optional<RemoteConfig::FetchOutcome> outcome;
    rc.Fetch(0, [&](RemoteConfig::FetchOutcome o) { outcome = o; });
    PollUntil(http, [&] { return outcome.has_value(); });
    return outcome;
}

TEST(HttpRemoteConfig, ValuesAreReadAfterActivationOnly) {
    LocalHttpServer server;
    server.Set("/c.json", {200, R"({"version": 1.6, "apps": [{"name": "A"}], "note": "hi"})"});
    HttpClient http;
    HttpRemoteConfig rc(http, server.Url("/c.json"));
    ASSERT_EQ(FetchNow(http, rc), RemoteConfig::FetchOutcome::Completed);
    EXPECT_EQ(rc.info().status, RemoteConfig::FetchStatus::Success);
    EXPECT_FALSE(rc.info().fetchTime.empty());
    EXPECT_EQ(rc.GetDouble("version"), 0.0);  // fetched, not yet active
    rc.Activate();
    EXPECT_DOUBLE_EQ(rc.GetDouble("version"), 1.6);
    // A nested value comes back as compact JSON text, without the spaces of the source, while a
    // plain string comes back without its quotes. Text that is not a number reads as 0.0.
    EXPECT_EQ(rc.GetString("apps"), R"([{"name":"A"}])");
    EXPECT_EQ(rc.GetString("note"), "hi");
    EXPECT_EQ(rc.GetDouble("note"), 0.0);
    EXPECT_EQ(rc.GetString("absent"), "");
}

TEST(HttpRemoteConfig, ABadDocumentFailsTheFetchAndKeepsWhatWasActive) {
    LocalHttpServer server;
    server.Set("/good", {200, R"({"version": 1.2})"});
    server.Set("/broken", {200, "{\n  \"version\": 1.6,\n  oops\n}"});
    server.Set("/array", {200, "[1, 2]"});
    // 1e400 is beyond the largest double, about 1.8e308, so the whole document is refused.
    server.Set("/overflow", {200, R"({"version": 1e400})"});
    // The body is a valid JSON object; the status alone makes this fetch fail.
    server.Set("/down", {500, "{}"});
    HttpClient http;
    HttpRemoteConfig good(http, server.Url("/good"));
    ASSERT_EQ(FetchNow(http, good), RemoteConfig::FetchOutcome::Completed);
    good.Activate();
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {{"/broken", "line 3, column 3"},
                 {"/array", "not a JSON object"},
                 {"/overflow", "/overflow"},
                 {"/down", "answered 500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRemoteConfig rc(http, server.Url(c.path));
        EXPECT_EQ(FetchNow(http, rc), RemoteConfig::FetchOutcome::Faulted);
        EXPECT_EQ(rc.info().status, RemoteConfig::FetchStatus::Failure);
        EXPECT_EQ(rc.info().reason, RemoteConfig::FailureReason::Error);
        EXPECT_NE(rc.info().error.find(c.reason), std::string::npos) << rc.info().error;
        // Activating after a failure must bring in nothing, not even the version that /broken
        // holds ahead of its syntax error.
        rc.Activate();
        EXPECT_EQ(rc.GetDouble("version"), 0.0);
    }
    // This provider shares only the client with the failing ones, and their failures must not
    // disturb its active value.
    EXPECT_DOUBLE_EQ(good.GetDouble("version"), 1.2);
}

TEST(HttpRemoteConfig, WithoutAWebAddressTheServiceIsNotAvailable) {
    HttpClient http;
    for (const char* url : {"", "file:///etc/passwd", "ftp://x/y"}) {
        SCOPED_TRACE(url);
        HttpRemoteConfig rc(http, url);
        std::optional<bool> available;
        std::string reason;
        rc.CheckDependencies([&](bool ok, const std::string& why) {
            available = ok;
            reason = why;
        });
        // Nothing polls here, so the callback must have run before CheckDependencies returned.
        ASSERT_TRUE(available.has_value());
        EXPECT_FALSE(*available);
        EXPECT_FALSE(reason.empty());
    }
}

TEST(HttpRemoteConfig, AnAnswerAfterTheProviderIsGoneIsDropped) {
    LocalHttpServer server;
    server.Set("/c.json", {200, R"({"version": 2})", "application/json", 0.3});
    HttpClient http;
    bool called = false;
    {
        HttpRemoteConfig rc(http, server.Url("/c.json"));
        rc.Fetch(0, [&](RemoteConfig::FetchOutcome) { called = true; });
    }
    // Waits until the delayed answer has been dealt with; checking called any earlier would prove
    // nothing, as the server holds the reply for 0.3 seconds.
    ASSERT_TRUE(PollUntil(http, [&] { return http.pending() == 0; }));
    EXPECT_FALSE(called);
}

}  // namespace
