#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.hpp"

namespace engine {

// Meshes by name, shared by every renderer that names them. Built in, unit sized (see MeshBuilder
// for the pivots):
//   "box"       1 x 1 x 1, centred
//   "plane"     1 x 1 in y = 0, facing +y, centred
//   "cylinder"  radius 0.5, height 1, standing on y = 0, 12 sides
//   "cone"      radius 0.5, height 1, standing on y = 0, 12 sides
//   "sphere"    radius 0.5, centred, 8 rings x 12 segments
//   "capsule"   radius 0.5, height 2 caps included, centred, 12 segments
// Code-made meshes (cars) are added with Register. A name "<pack>/<mesh>" that is not registered is
// looked for in the content root's meshes/<pack>.json (see MeshPack), which is loaded whole on first
// use: every mesh in it is registered under "<pack>/<its name>". Registering a name again replaces the
// mesh for renderers that resolve the name afterwards; those holding the old one keep drawing it.
class MeshLibrary {
public:
    static MeshLibrary& Get();

    std::shared_ptr<Mesh> Register(const std::string& name, Mesh mesh);
    std::shared_ptr<Mesh> Register(const std::string& name, std::shared_ptr<Mesh> mesh);
    // Null when no mesh has that name. Never reads a file.
    std::shared_ptr<Mesh> Find(const std::string& name) const;
    // The mesh of that name, loading its pack when it names one not read yet. Null with `error` set
    // (naming the file and what was wrong) when it cannot be had; a pack that failed is not read again.
    std::shared_ptr<Mesh> Load(const std::string& name, std::string& error);
    // The content root whose meshes/ folder packs are read from. When never set, the first pack
    // lookup finds the root the way the app does (FindContentRoot).
    void SetContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return root_; }
    bool Has(const std::string& name) const { return meshes_.count(name) != 0; }
    std::vector<std::string> Names() const;
    // Drops every registered mesh and puts the built-ins back (tests, and between content reloads).
    void Reset();
    // Moves on at every change of the set of names, so a renderer whose name was missing knows when
    // to look again.
    uint64_t generation() const { return generation_; }

private:
    uint64_t generation_ = 1;
    MeshLibrary();
    std::map<std::string, std::shared_ptr<Mesh>> meshes_;
    std::filesystem::path root_;
    bool rootSearched_ = false;
    // Packs read (true) or that failed (their reason), by pack name.
    std::map<std::string, bool> packsRead_;
    std::map<std::string, std::string> packFailures_;
};

}  // namespace engine
