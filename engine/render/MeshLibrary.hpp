#pragma once
#include <cstdint>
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
// Code-made meshes (cars, dinosaurs) are added with Register. Registering a name again replaces the
// mesh for renderers that resolve the name afterwards; those holding the old one keep drawing it.
class MeshLibrary {
public:
    static MeshLibrary& Get();

    std::shared_ptr<Mesh> Register(const std::string& name, Mesh mesh);
    std::shared_ptr<Mesh> Register(const std::string& name, std::shared_ptr<Mesh> mesh);
    // Null when no mesh has that name.
    std::shared_ptr<Mesh> Find(const std::string& name) const;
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
};

}  // namespace engine
