#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class Mesh;
class MeshRenderer;
class Texture;

// Draws a rig of jointed parts (a dinosaur: one mesh renderer per joint) as one mesh in one draw call
// per pass. On its first frame it combines the meshes of the renderers below its object into one mesh
// whose vertices each name their joint; each frame every joint's world matrix, tint and glow go to
// the shader as a small array (rigid skinning), so the parts move, tint and flash exactly as their own
// renderers would draw them. The joint renderers stay what game code works with: changing a colour,
// disabling one or moving its object shows at once. A joint that no longer fits the combined draw (a
// different mesh, texture or shading switch, a mirroring matrix) is drawn on its own meanwhile, and a
// disabled one not at all. Renderers added below the object later (a picked-up weapon) draw as usual.
// Scene fields: none.
class SkinnedMesh : public Behaviour {
public:
    static constexpr size_t MAX_JOINTS = 32;  // the shaders' joint arrays hold this many

    SkinnedMesh() = default;
    SkinnedMesh(const SkinnedMesh& o);  // a copy combines its own renderers when it starts
    ~SkinnedMesh() override;

    // Combines the renderers below the object now (again, if it already had): those with a mesh, up
    // to MAX_JOINTS, that share the first one's texture and shading switches and belong to no other
    // rig. Returns how many joints it took.
    size_t Bind();
    void Unbind();

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    size_t jointCount() const { return joints_.size(); }
    MeshRenderer* joint(size_t i) const;

    static void Describe(TypeBuilder<SkinnedMesh>& t);

protected:
    void Start() override;

private:
    friend class DrawListBuilder;
    friend class Renderer;

    std::vector<Handle<MeshRenderer>> joints_;
    std::vector<const Mesh*> jointMeshes_;  // the mesh each joint had when combined
    std::shared_ptr<Mesh> mesh_;
    Texture* texture_ = nullptr;
    uint32_t flags_ = 0;  // DrawFlags, mirroring left out
    bool castShadows_ = true;
    // The draw list builder's bookkeeping within one gather.
    uint64_t gatherStamp_ = 0;
    uint32_t gatherIndex_ = 0;
    uint32_t firstJoint_ = 0;
};

}  // namespace engine
