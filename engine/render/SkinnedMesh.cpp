/*
 * Merges the meshes of the renderers below one object into a single mesh, each vertex tagged with
 * the index of the part it came from. Start calls Bind, which first releases any earlier binding
 * through Unbind, then picks compatible renderers, concatenates their vertex data and points each
 * one back at this rig. joints_, jointMeshes_ and the joint numbers in the mesh share one order,
 * so index j means the same part in all three.
 */
#include "engine/render/SkinnedMesh.hpp"

#include <glm/glm.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {
uint32_t FlagsOf(const MeshRenderer& r) {
    return (r.flatShading ? DRAW_FLAT : 0u) | (r.receiveShadows ? DRAW_RECEIVE_SHADOWS : 0u);
}
}  // namespace

// Only the base is copied: the joints and the mesh stay empty, because the original's renderers
// still point at the original.
SkinnedMesh::SkinnedMesh(const SkinnedMesh& o) : Behaviour(o) {}

SkinnedMesh::~SkinnedMesh() { Unbind(); }

void SkinnedMesh::Describe(TypeBuilder<SkinnedMesh>& /*t*/) {}

void SkinnedMesh::Start() { Bind(); }

MeshRenderer* SkinnedMesh::joint(size_t i) const { return i < joints_.size() ? joints_[i].Get() : nullptr; }

// A joint is released only while it still points at this rig, so one that another rig has since
// taken keeps its new owner. Handles whose renderer is gone give null and are skipped.
void SkinnedMesh::Unbind() {
    for (const Handle<MeshRenderer>& h : joints_)
        if (MeshRenderer* r = h.Get(); r != nullptr && r->skin_ == this) r->skin_ = Handle<SkinnedMesh>();
    joints_.clear();
    jointMeshes_.clear();
    mesh_.reset();
}

size_t SkinnedMesh::Bind() {
    Unbind();
    GameObject* root = gameObject();
    if (root == nullptr) return 0;
    std::vector<MeshRenderer*> found;
    root->GetComponentsInChildren<MeshRenderer>(found, true);

    auto combined = std::make_shared<Mesh>();
    size_t vertices = 0, indices = 0;
    std::vector<MeshRenderer*> taken;
    std::vector<Mesh*> meshes;
    for (MeshRenderer* r : found) {
        if (taken.size() >= MAX_JOINTS) break;
        // Unbind has already freed this rig's own joints, so a skin still set here belongs to
        // another rig.
        if (r->skin_.Get() != nullptr) continue;
        Mesh* m = r->ResolvedMesh();
        if (m == nullptr || m->indices.empty() || !m->joints.empty()) continue;
        std::string invalid;
        if (!m->Validate(invalid)) continue;
        Texture* texture = r->ResolvedTexture();
        // The first renderer accepted fixes the texture, flags and shadow casting for the one
        // shared draw; later ones that differ stay unbound.
        if (taken.empty()) {
            texture_ = texture;
            flags_ = FlagsOf(*r);
            castShadows_ = r->castShadows;
        } else if (texture != texture_ || FlagsOf(*r) != flags_ || r->castShadows != castShadows_) {
            continue;
        }
        taken.push_back(r);
        meshes.push_back(m);
        vertices += m->vertexCount();
        indices += m->indices.size();
    }
    if (taken.empty()) return 0;

    // Vertex lists must stay parallel: if one part has uvs or colours, the parts without them are
    // padded with defaults.
    bool anyUv = false, anyColor = false;
    for (const Mesh* m : meshes) {
        anyUv = anyUv || !m->uvs.empty();
        anyColor = anyColor || m->hasColors();
    }
    Mesh& out = *combined;
    out.name = "skin of " + taken.front()->ObjectPath();
    out.positions.reserve(vertices);
    out.normals.reserve(vertices);
    out.joints.reserve(vertices);
    out.indices.reserve(indices);
    if (anyUv) out.uvs.reserve(vertices);
    if (anyColor) out.colors.reserve(vertices);
    for (size_t j = 0; j < taken.size(); ++j) {
        const Mesh& m = *meshes[j];
        const auto base = static_cast<uint32_t>(out.positions.size());
        const size_t n = m.vertexCount();
        // Positions are copied untransformed, in each part's own space; the joint's matrix places
        // them when drawn.
        out.positions.insert(out.positions.end(), m.positions.begin(), m.positions.end());
        // What the renderer draws for lists a mesh leaves empty: +y normals, (0, 0) uvs, white.
        if (m.normals.size() == n)
            out.normals.insert(out.normals.end(), m.normals.begin(), m.normals.end());
        else
            out.normals.insert(out.normals.end(), n, glm::vec3(0, 1, 0));
        if (anyUv) {
            if (m.uvs.size() == n)
                out.uvs.insert(out.uvs.end(), m.uvs.begin(), m.uvs.end());
            else
                out.uvs.insert(out.uvs.end(), n, glm::vec2(0.0f));
        }
        if (anyColor) {
            if (m.colors.size() == n)
                out.colors.insert(out.colors.end(), m.colors.begin(), m.colors.end());
            else
                out.colors.insert(out.colors.end(), n, glm::vec4(1.0f));
        }
        out.joints.insert(out.joints.end(), n, static_cast<uint16_t>(j));
        // Indices shift past the vertices already added: after a part of 24 vertices, index 5 of
        // the next becomes 29.
        for (const uint32_t i : m.indices) out.indices.push_back(base + i);
    }
    out.RecalculateBounds();
    mesh_ = std::move(combined);
    for (size_t j = 0; j < taken.size(); ++j) {
        taken[j]->skin_ = Handle<SkinnedMesh>(this);
        taken[j]->skinJoint_ = static_cast<uint16_t>(j);
        joints_.emplace_back(taken[j]);
        jointMeshes_.push_back(meshes[j]);
    }
    return joints_.size();
}

}  // namespace engine
