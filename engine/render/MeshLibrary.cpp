#include "engine/render/MeshLibrary.hpp"

#include <utility>

#include "engine/render/MeshBuilder.hpp"

namespace engine {

MeshLibrary& MeshLibrary::Get() {
    static MeshLibrary library;
    return library;
}

MeshLibrary::MeshLibrary() { Reset(); }

void MeshLibrary::Reset() {
    meshes_.clear();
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

std::vector<std::string> MeshLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(meshes_.size());
    for (const auto& [name, mesh] : meshes_) out.push_back(name);
    return out;
}

}  // namespace engine
