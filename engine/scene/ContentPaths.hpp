#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Finds the folder that holds the game's data (build.json, scenes/, templates/). Places are tried in
// this order and the first that has a build.json wins:
//   1. explicitDir (the --content flag), when not empty
//   2. $STOMPOLIS_CONTENT, when set
//   3. <folder of the executable>/../share/stompolis/content   (an installed game)
//   4. <folder of the executable>/content                      (an unpacked archive)
//   5. the source tree's content/ folder compiled in as STOMPOLIS_SOURCE_CONTENT_DIR (a developer build)
// A place named by the user (1 or 2) that lacks build.json is an error: a mistyped --content must not
// quietly play other content. Returns an absolute path, or an empty path and an error that names the
// place the user gave, or else lists every place tried.
std::filesystem::path FindContentRoot(const std::filesystem::path& explicitDir, std::string& error);

}  // namespace engine
