/*
 * Builds an ordered list of candidate folders, then walks it and returns the first that holds a
 * build.json. A failed candidate named by the user ends the walk with an error, while the others
 * are only noted for the final message. The file checks take an error_code, so a place that cannot
 * be read counts as a miss and does not throw.
 */
#include "engine/scene/ContentPaths.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

namespace fs = std::filesystem;

struct Candidate {
    fs::path dir;
    const char* origin;  // where the place came from, for messages
    bool namedByUser;
};

// Empty when the running executable cannot be found (not Linux, or /proc not mounted).
fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool HasBuildList(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "build.json", ec);
}

}  // namespace

fs::path FindContentRoot(const fs::path& explicitDir, std::string& error) {
    std::vector<Candidate> candidates;
    if (!explicitDir.empty()) candidates.push_back({explicitDir, "--content", true});
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("STOMPOLIS_CONTENT"); env != nullptr && env[0] != '\0')
        candidates.push_back({fs::path(env), "$STOMPOLIS_CONTENT", true});
    // Without this test an empty folder would turn the two paths below into ones relative to the
    // working directory.
    if (const fs::path exeDir = ExecutableDir(); !exeDir.empty()) {
        candidates.push_back({exeDir / ".." / "share" / "stompolis" / "content", "installed", false});
        candidates.push_back({exeDir / "content", "beside the executable", false});
    }
#ifdef STOMPOLIS_SOURCE_CONTENT_DIR
    candidates.push_back({fs::path(STOMPOLIS_SOURCE_CONTENT_DIR), "source tree", false});
#endif

    std::string tried;
    for (const Candidate& c : candidates) {
        if (HasBuildList(c.dir)) {
            std::error_code ec;
            fs::path found = fs::absolute(c.dir, ec);
            if (ec) found = c.dir;
            // Folds the ".." by text alone: /opt/game/bin/../share/stompolis/content becomes
            // /opt/game/share/stompolis/content. Symbolic links are not resolved.
            found = found.lexically_normal();
            Log::Debug("content: {} ({})", found.string(), c.origin);
            // The caller may pass in a string that still holds an older message.
            error.clear();
            return found;
        }
        // Playing some other content than the one asked for would hide the mistake.
        if (c.namedByUser) {
            std::error_code ec;
            error = fmt::format(
                "content folder '{}' (from {}) {}", c.dir.string(), c.origin,
                fs::is_directory(c.dir, ec) ? "is not the game's content: it has no build.json" : "does not exist");
            return {};
        }
        tried += "\n  " + c.dir.string() + " (" + c.origin + ")";
    }
    error = "no content folder with a build.json was found; looked in:" + tried +
            "\npass --content DIR or set STOMPOLIS_CONTENT to the folder that holds build.json";
    return {};
}

}  // namespace engine
