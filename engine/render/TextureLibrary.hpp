#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.hpp"

namespace engine {

// Textures by name. A name is either one registered from memory (UI atlases, generated facades) or a
// file path relative to the content root's textures/ folder ("facades/brick.png"), loaded on first
// use and kept. A file that fails to load is remembered with its reason, so a scene naming it a
// thousand times reads the disk once and logs once.
class TextureLibrary {
public:
    static TextureLibrary& Get();

    // The content root whose textures/ folder file names are relative to. When never set, the first
    // lookup of a file finds the root the way the app does (FindContentRoot).
    void SetContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return root_; }

    void Register(const std::string& name, std::shared_ptr<Texture> texture);
    // The texture of that name, loading the file when it is not yet known. Null with `error` set
    // (naming the file and the reason) when it cannot be had.
    std::shared_ptr<Texture> Find(const std::string& name, std::string& error);
    // Only what is already registered or loaded; never reads a file.
    std::shared_ptr<Texture> FindLoaded(const std::string& name) const;
    // Every texture loaded or registered so far (for uploading them ahead of their first use).
    std::vector<std::shared_ptr<Texture>> Loaded() const;
    void Clear();
    // Moves on at every change of the set of names, so a renderer whose name was missing knows when
    // to look again.
    uint64_t generation() const { return generation_; }

private:
    uint64_t generation_ = 1;
    TextureLibrary() = default;
    std::filesystem::path root_;
    bool rootSearched_ = false;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::string> failures_;
};

}  // namespace engine
