/*
 * Loads clip sets and animator controllers by name from the content folder and shares one cached
 * copy of each with all callers. A lookup tries the cache, then the list of names that failed, and
 * only then reads and parses the file. Everything sits in one process-wide Library behind a single
 * mutex, which also stays locked during the read, so two threads asking for the same name load it
 * once.
 */
#include "engine/anim/ClipLibrary.hpp"

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/scene/ContentPaths.hpp"

namespace engine {

namespace {

// The mutex guards every other field. `failed` stops repeated loads, while `reported` only stops
// repeated messages.
struct Library {
    std::mutex mutex;
    std::filesystem::path root;
    bool rootSearched = false;
    std::map<std::string, std::shared_ptr<const ClipSet>, std::less<>> sets;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
    std::set<std::string, std::less<>> failed;  // "clips:<name>" or "controller:<name>"
    std::set<std::string, std::less<>> reported;
};

// Built on first use, and C++ makes that initialization thread-safe, so static objects in other
// files may call the library at any time during start-up.
Library& Lib() {
    static Library lib;
    return lib;
}

// Reads content/<folder>/<name>.json under the library's lock. Returns false with `why` set when the
// name is unusable or the file cannot be read.
bool ReadContentFile(Library& lib, const std::string& folder, const std::string& name, std::string& relative,
                     std::string& text, std::string& why) {
    std::filesystem::path rel(name);
    // The check works on the normalized name: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused.
    if (rel.is_absolute() || rel.lexically_normal().string().rfind("..", 0) == 0) {
        why = "must be a name inside the content's " + folder + "/ folder";
        return false;
    }
    // Appends and does not replace: "trex.v2" becomes "trex.v2.json". "trex" and "trex.json" read
    // the same file but are cached as two entries.
    if (rel.extension() != ".json") rel += ".json";
    relative = (std::filesystem::path(folder) / rel).generic_string();
    if (!lib.rootSearched) {
        // Set before the search, so a search that finds nothing is not repeated on each load.
        lib.rootSearched = true;
        std::string ignored;
        lib.root = FindContentRoot({}, ignored);
    }
    if (lib.root.empty()) {
        why = "no content folder to load " + relative + " from";
        return false;
    }
    std::ifstream in(lib.root / relative, std::ios::binary);
    if (!in) {
        why = relative + ": file not found under " + lib.root.string();
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

std::shared_ptr<const ClipSet> ClipLibrary::Get(const std::string& name) {
    // No clip set named is the normal state of an Animation given one in code; it is not an error.
    if (name.empty()) return nullptr;
    Library& lib = Lib();
    // std::mutex is not recursive, so nothing called below may come back into one of the library's
    // public functions.
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.sets.find(name); it != lib.sets.end()) return it->second;
    const std::string key = "clips:" + name;
    if (lib.failed.count(key) != 0) return nullptr;

    std::string relative, text, why;
    if (!ReadContentFile(lib, "anim", name, relative, text, why)) {
        // The name stays failed until it is registered in code or the library is cleared or given
        // a new root.
        lib.failed.insert(key);
        Log::Error("clip set \"{}\": {}", name, why);
        return nullptr;
    }
    auto set = std::make_shared<ClipSet>();
    set->name = name;
    std::vector<std::string> errors;
    ParseClipSet(text, relative, *set, errors);
    for (const auto& e : errors) Log::Error("clip set \"{}\": {}", name, e);
    // What parsed is kept even after an error, so one bad key costs one clip, not the character.
    lib.sets.emplace(name, set);
    return set;
}

std::shared_ptr<const AnimatorController> ClipLibrary::GetController(const std::string& name) {
    if (name.empty()) return nullptr;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.controllers.find(name); it != lib.controllers.end()) return it->second;
    const std::string key = "controller:" + name;
    if (lib.failed.count(key) != 0) return nullptr;

    std::string relative, text, why;
    if (!ReadContentFile(lib, "anim/controllers", name, relative, text, why)) {
        lib.failed.insert(key);
        Log::Error("animator controller \"{}\": {}", name, why);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    std::vector<std::string> errors;
    ParseAnimatorController(text, relative, *c, errors);
    // Must follow the parse, which resets the whole object.
    c->name = name;
    for (const auto& e : errors) Log::Error("animator controller \"{}\": {}", name, e);
    // A controller without states counts as failed, because an Animator would index into the empty
    // list on entering its entry state.
    if (c->states.empty()) {
        lib.failed.insert(key);
        return nullptr;
    }
    lib.controllers.emplace(name, c);
    return c;
}

void ClipLibrary::Register(const std::string& name, std::shared_ptr<const ClipSet> set) {
    if (!set) return;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.sets[name] = std::move(set);
    lib.failed.erase("clips:" + name);
}

// Replaces an entry of the same name. An Animator already bound to the old controller shares
// ownership of it and keeps using it until it binds again.
void ClipLibrary::RegisterController(const std::string& name, std::shared_ptr<const AnimatorController> c) {
    if (!c) return;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.controllers[name] = std::move(c);
    lib.failed.erase("controller:" + name);
}

void ClipLibrary::ReportOnce(const std::string& key, const std::string& message) {
    Library& lib = Lib();
    {
        std::lock_guard lock(lib.mutex);
        if (!lib.reported.insert(key).second) return;
    }
    Log::Error("{}", message);
}

// Entries registered in code are dropped along with the loaded ones. Marking the root as searched
// keeps this path from being replaced by a search, even if it is empty.
void ClipLibrary::SetContentRoot(std::filesystem::path root) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.root = std::move(root);
    lib.rootSearched = true;
    lib.sets.clear();
    lib.controllers.clear();
    lib.failed.clear();
    lib.reported.clear();
}

// Does not start a search, so the path is empty until a load has found the root or one was set.
std::filesystem::path ClipLibrary::ContentRoot() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return lib.root;
}

size_t ClipLibrary::LoadedCount() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return lib.sets.size() + lib.controllers.size();
}

// Also forgets the root, so the next load searches for it again. Objects that callers still hold
// stay alive through their shared pointers.
void ClipLibrary::Clear() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.sets.clear();
    lib.controllers.clear();
    lib.failed.clear();
    lib.reported.clear();
    lib.root.clear();
    lib.rootSearched = false;
}

}  // namespace engine
