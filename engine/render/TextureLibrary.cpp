/*
 * Caches textures by name and loads missing ones from the content root's textures/ folder on first
 * request. Find tries the loaded textures, then the remembered failures, and only then the disk,
 * so a bad name costs one attempt until its failure is cleared. Register, SetContentRoot and Clear
 * advance generation_; a load made by Find does not.
 */
#include "engine/render/TextureLibrary.hpp"

#include <fmt/format.h>

#include <utility>

#include "engine/scene/ContentPaths.hpp"

namespace engine {

TextureLibrary& TextureLibrary::Get() {
    static TextureLibrary library;
    return library;
}

// Old failures may succeed under the new root, so they are forgotten; textures already loaded
// stay.
void TextureLibrary::SetContentRoot(std::filesystem::path root) {
    root_ = std::move(root);
    rootSearched_ = true;
    failures_.clear();
    ++generation_;
}

void TextureLibrary::Register(const std::string& name, std::shared_ptr<Texture> texture) {
    if (!texture) return;
    textures_[name] = std::move(texture);
    failures_.erase(name);
    ++generation_;
}

std::shared_ptr<Texture> TextureLibrary::FindLoaded(const std::string& name) const {
    auto it = textures_.find(name);
    return it != textures_.end() ? it->second : nullptr;
}

std::vector<std::shared_ptr<Texture>> TextureLibrary::Loaded() const {
    std::vector<std::shared_ptr<Texture>> all;
    for (const auto& [name, t] : textures_)
        if (t) all.push_back(t);
    return all;
}

std::shared_ptr<Texture> TextureLibrary::Find(const std::string& name, std::string& error) {
    if (auto t = FindLoaded(name)) return t;
    if (auto f = failures_.find(name); f != failures_.end()) {
        error = f->second;
        return nullptr;
    }
    if (name.empty()) {
        error = "no texture name given";
        return nullptr;
    }
    const std::filesystem::path relative(name);
    // The path is normalised first: "a/../b.png" becomes "b.png" and passes, while "a/../../b.png"
    // becomes "../b.png" and is refused. An absolute path would replace the root when joined to
    // it.
    if (relative.is_absolute() || relative.lexically_normal().string().rfind("..", 0) == 0) {
        error = fmt::format("texture \"{}\": must be a path inside the content's textures/ folder", name);
        failures_[name] = error;
        return nullptr;
    }
    // The search runs once, even if it finds nothing; SetContentRoot can still supply a root
    // later.
    if (!rootSearched_) {
        rootSearched_ = true;
        std::string why;
        root_ = FindContentRoot({}, why);
    }
    if (root_.empty()) {
        error = fmt::format("texture \"{}\": no content folder to load it from", name);
        failures_[name] = error;
        return nullptr;
    }
    auto t = Texture::Load(root_ / "textures" / relative, error);
    if (!t) {
        failures_[name] = error;
        return nullptr;
    }
    textures_[name] = t;
    return t;
}

// The root is kept, and textures held elsewhere live on through their shared pointers.
void TextureLibrary::Clear() {
    textures_.clear();
    failures_.clear();
    ++generation_;
}

}  // namespace engine
