#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"

namespace engine {

// The game's sounds by name. A name is a path inside the content root's sounds/ folder, with or
// without ".ogg" or ".wav" ("explosion_big", "music/loop_2"; without, the Ogg file is taken when there is
// one); a file is read on first use and kept. A name that
// cannot be had logs one error (naming the file and the reason) the first time and reads as null
// afterwards, so a scene asking a thousand times logs once and nothing crashes.
class AudioClips {
public:
    static std::shared_ptr<AudioClip> Get(const std::string& name);
    // Only what is already loaded or registered; never reads a file or logs.
    static std::shared_ptr<AudioClip> FindLoaded(const std::string& name);
    // Adds a clip made in code under `name`, replacing any loaded one.
    static void Register(const std::string& name, std::shared_ptr<AudioClip> clip);

    // The content root whose sounds/ folder names are relative to. When never set, the first load
    // finds the root the way the app does (FindContentRoot). Setting it forgets remembered failures.
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ContentRoot();

    static size_t LoadedCount();
    // Forgets every clip, failure and the content root (tests, and between app runs).
    static void Clear();
};

}  // namespace engine
