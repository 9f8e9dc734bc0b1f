/*
 * Finds sounds by name in one process-wide table, loading each from the content folder when first
 * asked for. Get looks at the loaded clips, then at the remembered failures, and only then at the
 * disk. Every method takes the same mutex, and Get holds it through the file read, so threads
 * asking for one name at once load it once while the others wait.
 */
#include "engine/audio/AudioClips.hpp"

#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/scene/ContentPaths.hpp"

namespace engine {

namespace {

// `rootSearched` tells a root not yet looked for from one that was looked for and not found; both
// leave `root` empty.
struct Library {
    std::mutex mutex;
    std::filesystem::path root;
    bool rootSearched = false;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    std::set<std::string, std::less<>> failed;
};

// Built on the first call, so it can be used while other statics are still being set up.
Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClips::FindLoaded(const std::string& name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.clips.find(name);
    return it != lib.clips.end() ? it->second : nullptr;
}

std::shared_ptr<AudioClip> AudioClips::Get(const std::string& name) {
    // No clip named is the normal state of a source that is given one in code; it is not an error.
    if (name.empty()) return nullptr;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
    if (lib.failed.count(name) != 0) return nullptr;

    // Must run with the lock held, as it writes to `failed`. That entry is what keeps later calls
    // from the disk and the log.
    auto fail = [&](const std::string& why) {
        lib.failed.insert(name);
        Log::Error("sound \"{}\": {}", name, why);
        return std::shared_ptr<AudioClip>();
    };
    // Normalizing first shows where a path really leads: "a/../b" stays inside and passes, while
    // "a/../../b" becomes "../b" and is refused.
    std::filesystem::path relative(name);
    if (relative.is_absolute() || relative.lexically_normal().string().rfind("..", 0) == 0)
        return fail("must be a path inside the content's sounds/ folder");
    if (!lib.rootSearched) {
        // Set before the search, so a failed one is not repeated for the next name.
        lib.rootSearched = true;
        std::string why;
        lib.root = FindContentRoot({}, why);
    }
    if (lib.root.empty()) return fail("no content folder to load it from");
    // A name without its extension is the Ogg file when there is one, else the WAV.
    if (relative.extension() != ".wav" && relative.extension() != ".ogg") {
        // The suffix is appended, not swapped in, so "step.01" becomes "step.01.ogg". An error in
        // the check counts as no Ogg file.
        std::error_code ec;
        const bool ogg = std::filesystem::is_regular_file(lib.root / "sounds" / (relative.string() + ".ogg"), ec);
        relative += ogg ? ".ogg" : ".wav";
    }

    std::string error;
    auto clip = AudioClip::Load(lib.root / "sounds" / relative, error, name);
    if (!clip) return fail(error);
    // Kept under the name as asked, so "hit" and "hit.ogg" are separate entries.
    lib.clips.emplace(name, clip);
    return clip;
}

void AudioClips::Register(const std::string& name, std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.clips[name] = std::move(clip);
    // Get checks the clips first, but a stale failure would count again if the entry went away.
    lib.failed.erase(name);
}

// Clips already loaded stay. An empty root counts as set, so no search follows and new names fail.
void AudioClips::SetContentRoot(std::filesystem::path root) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.root = std::move(root);
    lib.rootSearched = true;
    lib.failed.clear();
}

std::filesystem::path AudioClips::ContentRoot() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return lib.root;
}

size_t AudioClips::LoadedCount() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return lib.clips.size();
}

// Sources that hold a clip keep it alive through their own pointer.
void AudioClips::Clear() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.clips.clear();
    lib.failed.clear();
    lib.root.clear();
    lib.rootSearched = false;
}

}  // namespace engine
