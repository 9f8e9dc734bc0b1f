/*
 * Runs HttpClient against a server on the local machine, so requests, limits and failures go
 * through real connections. Get only starts a request; its callback runs later, inside Poll, on
 * the thread that polls. The tests therefore set up the server's answers first, start a request,
 * and poll until the callback has left a flag or a response behind. Failures arrive through the
 * same callback as successes, with ok false and a message in error.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/net/HttpClient.hpp"
#include "tests/engine/net/NetTestSupport.hpp"
#include "tests/support/LocalHttpServer.hpp"

using engine::HttpClient;
using engine::HttpLimits;
using engine::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

// Turns the callback into a return value by polling until it has run. The result is empty if
// PollUntil reaches its 15 second deadline first, so callers check has_value before reading it.
std::optional<HttpResponse> Fetch(HttpClient& http, const std::string& url, HttpLimits limits = {}) {
    std::optional<HttpResponse> got;
    http.Get(url, limits, [&](const HttpResponse& r) { got = r; });
    PollUntil(http, [&] { return got.has_value(); });
    return got;
}

TEST(HttpClient, AnswersArriveOnlyThroughPoll) {
    LocalHttpServer server;
    server.Set("/a.json", {200, R"({"v": 1.6})"});
    HttpClient http;
    bool called = false;
    http.Get(server.Url("/a.json"), {}, [&](const HttpResponse& r) {
        called = true;
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, R"({"v": 1.6})");
    });
    // However long the request takes, nothing runs on this thread until it polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(called);
    // A request counts as pending until a poll has delivered its answer, however long ago the
    // server replied.
    EXPECT_EQ(http.pending(), 1u);
    ASSERT_TRUE(PollUntil(http, [&] { return called; }));
    EXPECT_EQ(http.pending(), 0u);
}

TEST(HttpClient, EveryKindOfBadAnswerIsAFailureWithItsReason) {
    LocalHttpServer server;
    server.Set("/missing", {404, "no"});
    server.Set("/huge", {200, std::string(300 * 1024, 'x')});
    server.Set("/garbage", {0, "\x01\x02 this is not http at all\r\n\r\n", "", 0, true});
    // The server holds this answer for 5 seconds while the quick limit gives up after 0.5, so the
    // timeout decides the result.
    server.Set("/slow", {200, "{}", "application/json", 5.0});
    HttpLimits small;
    small.maxBytes = 1024;
    HttpLimits quick;
    quick.timeoutSeconds = 0.5;
    struct Case {
        std::string url;
        HttpLimits limits;
        std::string reason;  // a piece of the message
    } cases[] = {
        {server.Url("/missing"), {}, "answered 404"},
        {server.Url("/huge"), small, "larger than 1024 bytes"},
        {server.Url("/garbage"), {}, "/garbage"},
        {server.Url("/slow"), quick, "/slow"},
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::DeadPort()) + "/x", {}, "127.0.0.1"},
        {"file:///etc/passwd", {}, "only http and https"},
        {"ftp://127.0.0.1/x", {}, "only http and https"},
    };
    HttpClient http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = Fetch(http, c.url, c.limits);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->ok);
        // Holds for the 404 too, although the server sent "no" with it, and for the oversized
        // answer, of which no part may be handed over.
        EXPECT_TRUE(r->body.empty());
        EXPECT_NE(r->error.find(c.reason), std::string::npos) << r->error;
    }
}

// The limit is inclusive: 1024 bytes pass a maxBytes of 1024, and only a longer body is refused.
TEST(HttpClient, ABodyAtTheLimitArrivesWhole) {
    LocalHttpServer server;
    server.Set("/edge", {200, std::string(1024, 'y')});
    HttpClient http;
    HttpLimits limits;
    limits.maxBytes = 1024;
    auto r = Fetch(http, server.Url("/edge"), limits);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->body.size(), 1024u);
}

TEST(HttpClient, GoingAwayDoesNotWaitForASlowServer) {
    LocalHttpServer server;
    server.Set("/stall", {200, "{}", "application/json", 60.0});
    // The clock starts before the client exists and is read after its block, so the client's
    // destructor is timed. The server lives outside the block, which keeps its own shutdown out of
    // the measurement.
    const auto start = std::chrono::steady_clock::now();
    {
        HttpClient http;
        bool called = false;
        http.Get(server.Url("/stall"), {}, [&](const HttpResponse&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        http.Poll();
        EXPECT_FALSE(called);
    }
    // Far below the server's minute: the request was dropped, not waited for.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

}  // namespace
