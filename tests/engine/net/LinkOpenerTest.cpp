/*
 * Checks which links may be opened, how text is escaped for them, and how the opener process is
 * started. The fixture swaps the launcher for one that records its arguments, so the scheme tests
 * start no process, while the last test spawns real ones. The allowed schemes and the launcher are
 * static state shared by the whole process, so they are set before each fixture test and put back
 * after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/net/LinkOpener.hpp"

using engine::LinkOpener;

namespace {

class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LinkOpener::SetAllowedSchemes({"https", "market"});
        LinkOpener::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launched.push_back(argv);
            // Reports success every time, so a false from Open can only come from its own checks.
            return true;
        });
    }
    void TearDown() override {
        // The recording launcher captures this, so it must be replaced before the fixture is
        // destroyed.
        LinkOpener::UseDesktopOpener();
        LinkOpener::SetAllowedSchemes({"https"});
    }
    std::vector<std::vector<std::string>> launched;
};

TEST_F(LinkOpenerTest, OpensOnlyAllowedSchemesAndPassesTheLinkAsOneArgument) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTPS://example.org/", true},
        {"market://details?id=com.example.game", true},
        {"http://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"fb://page/123", false},
        {"-https://x", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"", false},
        {"no scheme", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        EXPECT_EQ(LinkOpener::Open(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(launched.size(), 1u);
            // The link is passed on exactly as given: HTTPS in capitals matches the allowed https
            // but is not rewritten.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(engine::PercentEncode("com.example_game-2~x"), "com.example_game-2~x");
    EXPECT_EQ(engine::PercentEncode("a&id=evil#x"), "a%26id%3Devil%23x");
    // Dots are unreserved, so ".." stays while the slash becomes %2F. The é is two bytes in UTF-8,
    // C3 and A9, and each is escaped by itself.
    EXPECT_EQ(engine::PercentEncode("../b c/é"), "..%2Fb%20c%2F%C3%A9");
    EXPECT_EQ(engine::PercentEncode(""), "");
}

TEST(SchemeOf, ReadsTheSchemeOrNothing) {
    EXPECT_EQ(engine::SchemeOf("HTTPS://x"), "https");
    EXPECT_EQ(engine::SchemeOf("market://details"), "market");
    EXPECT_EQ(engine::SchemeOf("samsungapps://ProductDetail/x"), "samsungapps");
    EXPECT_EQ(engine::SchemeOf("://x"), "");
    // A scheme has to begin with a letter, so a leading digit gives no scheme at all.
    EXPECT_EQ(engine::SchemeOf("1ab://x"), "");
    EXPECT_EQ(engine::SchemeOf("plain"), "");
}

TEST(LinkOpener, SpawnsThePlatformOpenerWithoutAShell) {
    // `true` stands in for the opener: it must start, with the link as data, and never through a shell
    // (a shell would run the `;` command and create the file).
    const std::string marker = ::testing::TempDir() + "/stompolis_link_marker";
    // A marker left by an earlier run would fail the final check.
    std::remove(marker.c_str());
    std::string error;
    EXPECT_TRUE(LinkOpener::Spawn({"true", "https://x/;touch " + marker}, error)) << error;
    EXPECT_FALSE(LinkOpener::Spawn({"/nonexistent/opener", "https://x"}, error));
    EXPECT_NE(error.find("/nonexistent/opener"), std::string::npos);
    // Gives a command that was wrongly run time to create the file before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
