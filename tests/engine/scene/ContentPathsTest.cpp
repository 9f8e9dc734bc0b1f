/*
 * Checks how engine::FindContentRoot picks the directory that holds build.json. The tests set up
 * candidates in the order it tries them: the path given as a flag, then the STOMPOLIS_CONTENT
 * variable, then places the engine knows by itself. A success returns the path, and a failure
 * returns an empty path with the reason in error. The temporary directories and the scoped
 * variable must stay in scope while the search runs.
 */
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
    // equivalent asks the file system whether both paths lead to one directory, so another
    // spelling of the same place, such as through a symbolic link, still matches.
    EXPECT_TRUE(fs::equivalent(found, flagDir.path()));
    EXPECT_TRUE(found.is_absolute());

    // An empty flag path counts as no flag, so the search moves on to the variable.
    found = engine::FindContentRoot({}, error);
    ASSERT_FALSE(found.empty()) << error;
    EXPECT_TRUE(fs::equivalent(found, envDir.path()));
    EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));  // nothing the user named was passed over
}

TEST(ContentPathsTest, APlaceTheUserNamedThatIsNotContentIsAnErrorNotAFallThrough) {
    TempDir good;  // a place further down the list that would have worked
    WriteFile(good.path(), "build.json", R"({"scenes": ["Main"]})");
    TempDir empty;  // no build.json
    const fs::path missing = empty.path() / "nowhere";
    struct Case {
        fs::path flag;
        std::string env;
        const char* origin;
        const char* why;
    };
    // The first two rows pair a bad flag with a usable variable. Returning the variable's
    // directory there would be the fall-through ruled out here.
    const Case cases[] = {
        {empty.path(), good.path().string(), "--content", "no build.json"},
        {missing, good.path().string(), "--content", "does not exist"},
        {{}, empty.path().string(), "$STOMPOLIS_CONTENT", "no build.json"},
        {{}, missing.string(), "$STOMPOLIS_CONTENT", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + c.why);
        ScopedEnv env("STOMPOLIS_CONTENT", c.env);
        std::string error;
        EXPECT_TRUE(engine::FindContentRoot(c.flag, error).empty());
        EXPECT_NE(error.find(c.origin), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The message must quote the rejected path, which is the flag if one was given and
        // otherwise the variable.
        EXPECT_NE(error.find((c.flag.empty() ? fs::path(c.env) : c.flag).string()), std::string::npos) << error;
    }
}

TEST(ContentPathsTest, WhenNothingHasABuildListTheErrorListsThePlacesTried) {
    ScopedEnv env("STOMPOLIS_CONTENT", "");
    std::string error;

    const fs::path found = engine::FindContentRoot({}, error);
    // The installed and source-tree places may hold real content on this machine.
    if (found.empty()) {
        EXPECT_NE(error.find("looked in"), std::string::npos) << error;
        EXPECT_NE(error.find("--content"), std::string::npos) << error;
    } else {
        EXPECT_TRUE(fs::is_regular_file(found / "build.json"));
    }
}

}  // namespace
}  // namespace scene_test
