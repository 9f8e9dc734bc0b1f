#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "tests/engine/scene/SceneTestSupport.hpp"

namespace scene_test {
namespace {

namespace fs = std::filesystem;

TEST(ContentPathsTest, TheFirstPlaceWithABuildListWins) {
    TempDir flagDir;
    TempDir envDir;
    WriteFile(flagDir.path(), "build.json", R"({"scenes": ["Main"]})");
    WriteFile(envDir.path(), "build.json", R"({"scenes": ["Main"]})");
    ScopedEnv env("STOMPOLIS_CONTENT", envDir.path().string());
    engine::LogCapture log;
    std::string error;

    fs::path found = engine::FindContentRoot(flagDir.path(), error);
    ASSERT_FALSE(found.empty()) << error;
    EXPECT_TRUE(fs::equivalent(found, flagDir.path()));
    EXPECT_TRUE(found.is_absolute());

    found = engine::FindContentRoot({}, error);
    ASSERT_FALSE(found.empty()) << error;
    EXPECT_TRUE(fs::equivalent(found, envDir.path()));
    EXPECT_TRUE(log.lines().empty());  // nothing the user named was passed over
}

TEST(ContentPathsTest, APlaceTheUserNamedWithoutABuildListIsPassedOverWithAWarning) {
    TempDir flagDir;  // no build.json
    TempDir envDir;
    WriteFile(envDir.path(), "build.json", R"({"scenes": ["Main"]})");
    ScopedEnv env("STOMPOLIS_CONTENT", envDir.path().string());
    engine::LogCapture log;
    std::string error;

    const fs::path found = engine::FindContentRoot(flagDir.path(), error);
    ASSERT_FALSE(found.empty()) << error;
    EXPECT_TRUE(fs::equivalent(found, envDir.path()));
    EXPECT_TRUE(log.Contains(flagDir.path().string(), engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("--content", engine::LogLevel::Warning));
}

TEST(ContentPathsTest, WhenNothingHasABuildListTheErrorListsThePlacesTried) {
    TempDir flagDir;
    TempDir envDir;
    ScopedEnv env("STOMPOLIS_CONTENT", envDir.path().string());
    engine::LogCapture log;
    std::string error;

    const fs::path found = engine::FindContentRoot(flagDir.path(), error);
    // The installed and source-tree places may hold real content on this machine; the two given
    // here never do.
    if (found.empty()) {
        EXPECT_NE(error.find(flagDir.path().string()), std::string::npos) << error;
        EXPECT_NE(error.find(envDir.path().string()), std::string::npos) << error;
    } else {
        EXPECT_TRUE(fs::is_regular_file(found / "build.json"));
        EXPECT_FALSE(fs::equivalent(found, flagDir.path()));
        EXPECT_FALSE(fs::equivalent(found, envDir.path()));
    }
}

}  // namespace
}  // namespace scene_test
