#pragma once
#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Bounds.hpp"

namespace engine {

// A triangle mesh on the CPU: one vertex stream, one 32-bit index list, no submeshes. Positions are in
// metres in the mesh's own space. Every per-vertex list other than positions is either empty or as
// long as positions; colours are optional (empty means white). Triangles wind so that
// cross(b - a, c - a) points out of the surface, the way RecalculateNormals reads them.
//
// The renderer uploads a mesh the first time it draws it and again whenever version() has moved on, so
// code that edits the lists of a mesh already on screen calls MarkChanged() afterwards.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    Mesh(Mesh&& o) noexcept;
    Mesh& operator=(Mesh&& o) noexcept;
    ~Mesh();

    std::string name;  // for messages; the library fills it in
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    // Rigid skinning: per vertex, which joint of the drawing SkinnedMesh moves it (empty when the mesh
    // is drawn by its own model matrix alone).
    std::vector<uint16_t> joints;
    Bounds bounds;
    // How many of the first indices cast shadows (the rest are ground that only receives): merged
    // scenery keeps its upright parts first. Everything casts when it is not below indices.size().
    size_t casterIndexCount = SIZE_MAX;
    size_t CasterIndexCount() const { return std::min(casterIndexCount, indices.size()); }

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    bool hasColors() const { return !colors.empty(); }

    // Smooth normals: each vertex gets the area-weighted mean of the faces that use it, so shared
    // vertices round off and split vertices keep hard edges. Degenerate faces add nothing; a vertex no
    // face uses gets +y.
    void RecalculateNormals();
    void RecalculateBounds();
    // Splits every triangle onto its own three vertices with the face's normal: hard facets even where
    // the renderer cannot derive them (and for tools that bake).
    void MakeFaceted();

    // Checks what the renderer relies on: list sizes agree, index count is a multiple of 3, indices are
    // in range. On failure `error` says which list is wrong and how.
    bool Validate(std::string& error) const;

    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    friend class GpuMesh;
    // GL names of the uploaded copy, made by GpuMesh on the GL thread. Copies of a mesh start without
    // them; a dying mesh hands them to GlGarbage.
    struct Gpu {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint32_t jointBuffer = 0;  // only for meshes with joints
        uint32_t version = 0;
        bool failed = false;  // the data did not validate at the last upload; reported once
    };
    void ReleaseGpu();

    uint32_t version_ = 1;
    Gpu gpu_;
};

}  // namespace engine
