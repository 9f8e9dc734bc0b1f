/*
 * Keeps one process-wide table from name to shared mesh, filled with the built-in shapes when it
 * is constructed and extended by Register or by packs read from disk. Load tries the table first,
 * then what is remembered about the pack, and only then opens a file, so a pack that has been read
 * or has failed costs no further disk access. Each path that adds or clears names also moves the
 * generation on, which tells holders of a missing name to ask again.
 */
#include "engine/render/MeshLibrary.hpp"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshPack.hpp"
#include "engine/scene/ContentPaths.hpp"

namespace engine {

MeshLibrary& MeshLibrary::Get() {
    static MeshLibrary library;
    return library;
}

MeshLibrary::MeshLibrary() { Reset(); }

// The content root is kept, but what is remembered about packs goes, so the next Load reads their
// files again. The six Register calls each move the generation too: a new library starts at 1,
// goes to 2 here and ends at 8.
void MeshLibrary::Reset() {
    meshes_.clear();
    packsRead_.clear();
    packFailures_.clear();
    ++generation_;
    Register("box", MeshBuilder::Box(glm::vec3(1.0f)));
    Register("plane", MeshBuilder::Plane(1.0f, 1.0f, 1));
    Register("cylinder", MeshBuilder::Cylinder(0.5f, 1.0f, 12));
    Register("cone", MeshBuilder::Cone(0.5f, 1.0f, 12));
    Register("sphere", MeshBuilder::Sphere(0.5f, 8, 12));
    Register("capsule", MeshBuilder::Capsule(0.5f, 2.0f, 12));
}

std::shared_ptr<Mesh> MeshLibrary::Register(const std::string& name, Mesh mesh) {
    return Register(name, std::make_shared<Mesh>(std::move(mesh)));
}

std::shared_ptr<Mesh> MeshLibrary::Register(const std::string& name, std::shared_ptr<Mesh> mesh) {
    if (!mesh) return nullptr;
    // Only gaps are filled in, and on the caller's own object, since the table shares the pointer.
    // A mesh that already has a name keeps it even when registered under another.
    if (mesh->name.empty()) mesh->name = name;
    if (mesh->bounds.empty()) mesh->RecalculateBounds();
    meshes_[name] = mesh;
    ++generation_;
    return mesh;
}

std::shared_ptr<Mesh> MeshLibrary::Find(const std::string& name) const {
    auto it = meshes_.find(name);
    return it != meshes_.end() ? it->second : nullptr;
}

void MeshLibrary::SetContentRoot(std::filesystem::path root) {
    root_ = std::move(root);
    rootSearched_ = true;
    // A pack that failed under the old root may exist under the new one. Packs already read stay
    // marked as read, so their meshes are not replaced from the new root.
    packFailures_.clear();
    ++generation_;
}

std::shared_ptr<Mesh> MeshLibrary::Load(const std::string& name, std::string& error) {
    if (auto m = Find(name)) return m;
    // The last slash splits the name, so "a/b/c" is mesh "c" of pack "a/b". An empty pack or mesh
    // part is refused here.
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) {
        error = fmt::format("no mesh named \"{}\"", name);
        return nullptr;
    }
    const std::string pack = name.substr(0, slash);
    if (auto f = packFailures_.find(pack); f != packFailures_.end()) {
        error = f->second;
        return nullptr;
    }
    if (packsRead_.count(pack) != 0) {
        error = fmt::format("no mesh \"{}\" in meshes/{}.json", name.substr(slash + 1), pack);
        return nullptr;
    }
    const std::filesystem::path relative = std::filesystem::path(pack + ".json").lexically_normal();
    // Normalising first exposes hidden climbs: "a/../../b" becomes "../b.json" and is refused,
    // while "a/../b" becomes "b.json" and passes.
    if (relative.is_absolute() || relative.string().rfind("..", 0) == 0) {
        error = fmt::format("mesh \"{}\": its pack must be a file inside the content's meshes/ folder", name);
        packFailures_[pack] = error;
        return nullptr;
    }
    if (!rootSearched_) {
        // Set before the search, so a search that finds nothing is not repeated on each lookup.
        rootSearched_ = true;
        std::string why;
        root_ = FindContentRoot({}, why);
    }
    const std::filesystem::path file = root_ / "meshes" / relative;
    std::ifstream in(file, std::ios::binary);
    // An empty root is refused even if the stream opened, because the path would then be relative
    // to the working directory.
    if (root_.empty() || !in) {
        error = fmt::format("mesh \"{}\": cannot read {}", name,
                            root_.empty() ? "meshes/" + relative.string() : file.string());
        packFailures_[pack] = error;
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<MeshPackEntry> entries;
    std::string why;
    if (!ParseMeshPack(text, entries, why)) {
        error = fmt::format("{}: {}", file.string(), why);
        packFailures_[pack] = error;
        return nullptr;
    }
    packsRead_[pack] = true;
    for (MeshPackEntry& e : entries) Register(pack + "/" + e.name, std::move(e.mesh));
    if (auto m = Find(name)) return m;
    error = fmt::format("no mesh \"{}\" in {}", name.substr(slash + 1), file.string());
    return nullptr;
}

std::vector<std::string> MeshLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(meshes_.size());
    for (const auto& [name, mesh] : meshes_) out.push_back(name);
    return out;
}

}  // namespace engine
