#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Tracked.hpp"
#include "engine/render/Bounds.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class SkinnedMesh;

// Draws a mesh at its object's Transform (LocalToWorld). Scene fields:
//   "mesh"            name in the MeshLibrary
//   "color"           tint multiplied into the vertex colours and texture (default white)
//   "texture"         name in the TextureLibrary (optional)
//   "flatShading"     faceted lighting from the screen-space slope of each face (default true)
//   "castShadows", "receiveShadows" (default true)
//   "emissive"        0..1: how far the colour shows unlit, for lit windows and fire
// Names are looked up when first drawn, again whenever the field is written (the fields count their
// edits, so a frame's draw compares two numbers, not two names), and (while missing) again after the
// library gains entries, so a scene may name a mesh that code registers later. An unknown name draws
// nothing and is logged once.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o);
    ~MeshRenderer() override;

    Tracked<std::string> mesh;
    Color color = Color::White();
    Tracked<std::string> texture;
    bool flatShading = true;
    bool castShadows = true;
    bool receiveShadows = true;
    float emissive = 0.0f;
    // The part of the texture the mesh's 0..1 coordinates cover: uv * (z, w) + (x, y), for a texture
    // that is one picture of an atlas. Set by code (FacadeAtlas), not by scenes.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void SetMesh(const std::string& name);
    // A mesh made in code that is in no library; `mesh` (the name) is cleared.
    void SetMesh(std::shared_ptr<Mesh> m);
    void SetTexture(const std::string& name);
    void SetTexture(std::shared_ptr<Texture> t);

    // The mesh and texture to draw, resolving the names first when they changed. Null when none.
    Mesh* ResolvedMesh() {
        // Inline for the draw list's every renderer every frame: a found one (or none named), unedited.
        if (meshTried_ && mesh.edits() == meshEdits_ && (mesh_ || mesh.get().empty())) return mesh_.get();
        return ResolveMeshIfChanged();
    }
    Texture* ResolvedTexture() {
        if (textureTried_ && texture.edits() == textureEdits_ && (texture_ || texture.get().empty()))
            return texture_.get();
        return ResolveTextureIfChanged();
    }
    const std::shared_ptr<Mesh>& sharedMesh() {
        ResolvedMesh();
        return mesh_;
    }

    // "/Parent/Child" of the owner, for messages.
    std::string ObjectPath() const;

    static void Describe(TypeBuilder<MeshRenderer>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderLists;
    friend class SkinnedMesh;
    friend class DrawListBuilder;
    friend class Renderer;
    void ResolveMesh();
    void ResolveTexture();
    Mesh* ResolveMeshIfChanged();
    Texture* ResolveTextureIfChanged();

    // What the draw list reads of every renderer every frame comes first, on as few cache lines as may be.
    int32_t listIndex_ = -1;
    // The fields' edit counts at the last lookup: a field written since is looked up again.
    uint32_t meshEdits_ = 0;
    uint32_t textureEdits_ = 0;
    bool meshTried_ = false;
    bool textureTried_ = false;
    uint16_t skinJoint_ = 0;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Texture> texture_;
    // The rig that draws this renderer as one of its joints (SkinnedMesh); not copied (nor skinJoint_).
    Handle<SkinnedMesh> skin_;
    // The mesh's box in world space and whether the world matrix mirrors, as the draw list last worked
    // them out: still right while the Transform's world stamp and the mesh's own box are the same.
    struct WorldBox {
        Bounds world;
        Bounds local;
        uint64_t stamp = 0;  // no Transform's
        bool mirrored = false;
    };
    WorldBox worldBox_;
    // What the draw lists last saw of it (DrawListBuilder): its world matrix and mesh, and the gather
    // in which either last changed, which tells a still thing from a moving one.
    glm::mat4 gatheredModel_{0.0f};
    const Mesh* gatheredMesh_ = nullptr;
    uint64_t changedStamp_ = 0;
    uint64_t admittedStamp_ = 0;  // the still set it was taken into (DrawListBuilder::AdmitStill)
    // The world box of the last gather, apart from worldBox_, which a move updates before the gather
    // learns the renderer left its place in a still shadow map.
    Bounds gatheredBounds_;
    bool gatheredCasts_ = false;
    // The names mesh_ and texture_ were resolved from, to log a missing name once.
    std::string meshResolved_;
    std::string textureResolved_;
    // Library generations at the last lookup: a name that was missing is tried again once something
    // new is registered.
    uint64_t meshGeneration_ = 0;
    uint64_t textureGeneration_ = 0;
};

}  // namespace engine
