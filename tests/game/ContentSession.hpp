#pragma once
// A headless game session on the repository's own content, for tests that load the generated levels:
// every engine system off (a test turns on the ones it needs), the given seed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/SceneLoader.hpp"
#include "game/GameSession.hpp"

namespace gametest {

inline game::SessionSetup ContentSetup(uint64_t seed) {
    game::SessionSetup s;
    s.contentDir = STOMPOLIS_SOURCE_CONTENT_DIR;
    s.physics = s.navigation = s.audio = s.events = false;
    s.seed = seed;
    return s;
}

// Null (and the test failed) when the content cannot be read.
inline std::unique_ptr<game::GameSession> OpenContent(game::SessionSetup setup) {
    std::string error;
    auto session = game::GameSession::Open(std::move(setup), error);
    EXPECT_NE(session, nullptr) << error;
    return session;
}

// The repository's content on the real physics world with the game's managers booted, ready for a
// level to be opened. Null (and the test failed) when the content cannot be read.
inline std::unique_ptr<game::GameSession> OpenPlayable(uint64_t seed) {
    game::SessionSetup setup = ContentSetup(seed);
    setup.physics = true;
    auto session = OpenContent(std::move(setup));
    if (session != nullptr) session->BootManagers();
    return session;
}

// A test that reads the repository's content with nothing running: the session's loader over it.
template <class Base = ::testing::Test>
class ContentTest : public Base {
protected:
    void SetUp() override {
        session = OpenContent(ContentSetup(1));
        ASSERT_NE(session, nullptr);
        loader = &session->loader();
    }
    void TearDown() override { session.reset(); }

    std::unique_ptr<game::GameSession> session;
    engine::SceneLoader* loader = nullptr;
};

}  // namespace gametest
