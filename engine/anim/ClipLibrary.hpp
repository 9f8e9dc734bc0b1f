#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"

namespace engine {

// The game's animation content by name: clip sets from content/anim/<name>.json and controllers from
// content/anim/controllers/<name>.json. A file is read on first use and shared by every character
// that names it. Problems are logged once, when the file is read, each naming the file and what was
// wrong; a file that cannot be read at all reads as null afterwards without logging again.
class ClipLibrary {
public:
    static std::shared_ptr<const ClipSet> Get(const std::string& name);
    static std::shared_ptr<const AnimatorController> GetController(const std::string& name);

    // Adds content made in code under `name` (tests, tools), replacing any loaded one.
    static void Register(const std::string& name, std::shared_ptr<const ClipSet> set);
    static void RegisterController(const std::string& name, std::shared_ptr<const AnimatorController> c);

    // Logs `message` as an error the first time `key` is reported, and never again until Clear. Rigs
    // use it so that a thousand pedestrians with the same broken joint path log one line.
    static void ReportOnce(const std::string& key, const std::string& message);

    // The content root whose anim/ folder names are relative to. When never set, the first load finds
    // the root the way the app does (FindContentRoot). Setting it forgets everything loaded.
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ContentRoot();

    static size_t LoadedCount();
    // Forgets every clip set, controller, failure, report and the content root.
    static void Clear();
};

}  // namespace engine
