/*
 * Ties an object to the mesh and texture it is drawn with, given either by name or directly by
 * pointer. Enabling and disabling puts the renderer in and out of the shared render lists. Names
 * are resolved lazily: ResolvedMesh and ResolvedTexture compare the field's edit count and the
 * library's generation with those noted at the last attempt, and go back to the library only when
 * something has moved. A failed name is logged once and then retried quietly.
 */
#include "engine/render/MeshRenderer.hpp"

#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

// The resolved pointers are copied along with the names, because a mesh or texture set by pointer
// has an empty name and could not be looked up again. listIndex_, admittedStamp_ and
// gatheredBounds_ are left out: they describe the original's place in the render lists, which the
// copy does not share.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Behaviour(o),
      mesh(o.mesh),
      color(o.color),
      texture(o.texture),
      flatShading(o.flatShading),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      emissive(o.emissive),
      uvRect(o.uvRect),
      mesh_(o.mesh_),
      texture_(o.texture_),
      meshResolved_(o.meshResolved_),
      textureResolved_(o.textureResolved_),
      meshEdits_(o.meshEdits_),
      textureEdits_(o.textureEdits_),
      meshGeneration_(o.meshGeneration_),
      textureGeneration_(o.textureGeneration_),
      meshTried_(o.meshTried_),
      textureTried_(o.textureTried_) {}

MeshRenderer::~MeshRenderer() {
    // A renderer freed without being disabled (a fixture, a template store) must not stay listed.
    if (listIndex_ >= 0) RenderLists::Get().Remove(this);
}

void MeshRenderer::OnEnable() { RenderLists::Get().Add(this); }
void MeshRenderer::OnDisable() {
    RenderLists::Get().Remove(this);
    // Its shadow may be in a still shadow map, which must lose it.
    if (admittedStamp_ != 0) RenderLists::Get().NoteGoneStill(gatheredBounds_);
    // Back to zero so that disabling again without being admitted in between reports nothing.
    admittedStamp_ = 0;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .Field("flatShading", &MeshRenderer::flatShading)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Field("emissive", &MeshRenderer::emissive);
}

std::string MeshRenderer::ObjectPath() const {
    std::string path;
    // Walks from the object up to the root, putting each name in front, which gives a path such as
    // "/Car/Wheel".
    for (const GameObject* g = gameObject(); g != nullptr; g = g->parent()) path = "/" + g->name + path;
    return path.empty() ? "(no object)" : path;
}

void MeshRenderer::SetMesh(const std::string& name) {
    mesh = name;
    ResolveMesh();
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    mesh = std::string();
    meshResolved_.clear();
    // Read after the name is cleared, so that clearing it does not count as a later edit.
    // Otherwise ResolvedMesh would resolve the empty name and drop the mesh stored below.
    meshEdits_ = mesh.edits();
    meshTried_ = true;
    mesh_ = std::move(m);
}

void MeshRenderer::SetTexture(const std::string& name) {
    texture = name;
    ResolveTexture();
}

void MeshRenderer::SetTexture(std::shared_ptr<Texture> t) {
    texture = std::string();
    textureResolved_.clear();
    textureEdits_ = texture.edits();
    textureTried_ = true;
    texture_ = std::move(t);
}

Mesh* MeshRenderer::ResolvedMesh() {
    // Resolves on first use, after an edit of the name, or when a named mesh is still missing and
    // the library has changed. A mesh already held is not checked against the generation, so it
    // stays until the name is edited or set.
    if (!meshTried_ || mesh.edits() != meshEdits_ ||
        (!mesh_ && !mesh.get().empty() && meshGeneration_ != MeshLibrary::Get().generation()))
        ResolveMesh();
    return mesh_.get();
}

Texture* MeshRenderer::ResolvedTexture() {
    if (!textureTried_ || texture.edits() != textureEdits_ ||
        (!texture_ && !texture.get().empty() && textureGeneration_ != TextureLibrary::Get().generation()))
        ResolveTexture();
    return texture_.get();
}

void MeshRenderer::ResolveMesh() {
    // Worked out before meshResolved_ is overwritten, so a retry of the same failed name does not
    // log again.
    const bool newName = !meshTried_ || mesh != meshResolved_;
    meshTried_ = true;
    meshResolved_ = mesh;
    meshEdits_ = mesh.edits();
    // Noted before Load, which may itself register meshes. If a pack of three loads at generation
    // 8 but lacks this name, the library is at 11 and 8 is noted, so the next call tries once
    // more, notes 11 and settles.
    meshGeneration_ = MeshLibrary::Get().generation();
    if (mesh.get().empty()) {
        mesh_.reset();
        return;
    }
    std::string error;
    mesh_ = MeshLibrary::Get().Load(mesh, error);
    if (!mesh_ && newName) Log::Error("MeshRenderer on {}: {}", ObjectPath(), error);
}

// Follows the same steps as ResolveMesh, against the texture library. A failed lookup leaves the
// pointer null, so a texture held under an earlier name is let go.
void MeshRenderer::ResolveTexture() {
    const bool newName = !textureTried_ || texture != textureResolved_;
    textureTried_ = true;
    textureResolved_ = texture;
    textureEdits_ = texture.edits();
    textureGeneration_ = TextureLibrary::Get().generation();
    if (texture.get().empty()) {
        texture_.reset();
        return;
    }
    std::string error;
    texture_ = TextureLibrary::Get().Find(texture, error);
    if (!texture_ && newName) Log::Error("MeshRenderer on {}: texture \"{}\": {}", ObjectPath(), texture, error);
}

}  // namespace engine
