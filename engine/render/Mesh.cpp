/*
 * Holds a mesh's vertex lists and indices together with the names of its uploaded GL copy, and
 * governs how both survive copying, moving and editing. The version counter ties the two sides:
 * methods that rewrite uploaded lists advance it, so that the next draw uploads again. Validate
 * reports inconsistent lists, whereas the rebuilding methods skip triangles whose indices are out
 * of range.
 */
#include "engine/render/Mesh.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/render/GlGarbage.hpp"

namespace engine {

// gpu_ starts empty, so two meshes do not own the same GL names and the copy gets its own upload.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      indices(o.indices),
      joints(o.joints),
      bounds(o.bounds),
      casterIndexCount(o.casterIndexCount),
      version_(o.version_) {}

// gpu_ is kept, as its names still belong to this mesh. Versions 3 and 7, for example, give 8.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    colors = o.colors;
    indices = o.indices;
    joints = o.joints;
    bounds = o.bounds;
    casterIndexCount = o.casterIndexCount;
    // The uploaded copy no longer matches, whatever the versions say.
    version_ = std::max(version_, o.version_) + 1;
    return *this;
}

// The GL names travel with the version they were uploaded for, so the upload stays usable. The
// source is left with an empty Gpu, so its destructor cannot release the same names.
Mesh::Mesh(Mesh&& o) noexcept
    : name(std::move(o.name)),
      positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      uvs(std::move(o.uvs)),
      colors(std::move(o.colors)),
      indices(std::move(o.indices)),
      joints(std::move(o.joints)),
      bounds(o.bounds),
      casterIndexCount(o.casterIndexCount),
      version_(o.version_),
      gpu_(std::exchange(o.gpu_, Gpu{})) {}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this == &o) return *this;
    // Must come before gpu_ is overwritten, or the old names would be lost and their GL objects
    // leak.
    ReleaseGpu();
    name = std::move(o.name);
    positions = std::move(o.positions);
    normals = std::move(o.normals);
    uvs = std::move(o.uvs);
    colors = std::move(o.colors);
    indices = std::move(o.indices);
    joints = std::move(o.joints);
    casterIndexCount = o.casterIndexCount;
    bounds = o.bounds;
    version_ = o.version_;
    gpu_ = std::exchange(o.gpu_, Gpu{});
    return *this;
}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::ReleaseGpu() {
    GlGarbage::QueueVertexArray(gpu_.vao);
    GlGarbage::QueueBuffer(gpu_.vbo);
    GlGarbage::QueueBuffer(gpu_.ibo);
    GlGarbage::QueueBuffer(gpu_.jointBuffer);
    gpu_ = Gpu{};
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    const size_t n = positions.size();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised: its length is twice the face's area, which gives the weighting.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // Faces of area 3 and 1 add vectors of length 6 and 2, so the larger counts three times as
        // much.
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& v : normals) {
        const float len = glm::length(v);
        v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    bounds = Bounds{};
    for (const auto& p : positions) bounds.Encapsulate(p);
    // A mesh without positions gets a zero-size box at the origin.
    if (bounds.empty()) bounds = Bounds::FromMinMax(glm::vec3(0.0f), glm::vec3(0.0f));
}

// Builds into a separate mesh because the old lists are read throughout, then moves the lists over
// one by one, so bounds, GL names and casterIndexCount stay. Triangles keep their order, so that
// count still fits when none is skipped. A quad of 4 vertices and 6 indices becomes 6 vertices
// with indices 0 to 5.
void Mesh::MakeFaceted() {
    Mesh out;
    out.name = name;
    const size_t tris = triangleCount();
    out.positions.reserve(tris * 3);
    out.normals.reserve(tris * 3);
    if (!uvs.empty()) out.uvs.reserve(tris * 3);
    if (!colors.empty()) out.colors.reserve(tris * 3);
    const size_t n = positions.size();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t idx[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (idx[0] >= n || idx[1] >= n || idx[2] >= n) continue;
        glm::vec3 face = glm::cross(positions[idx[1]] - positions[idx[0]], positions[idx[2]] - positions[idx[0]]);
        const float len = glm::length(face);
        face = len > 1e-12f ? face / len : glm::vec3(0, 1, 0);
        for (uint32_t i : idx) {
            out.indices.push_back(static_cast<uint32_t>(out.positions.size()));
            out.positions.push_back(positions[i]);
            out.normals.push_back(face);
            // An optional list whose length differs from positions is dropped rather than read out
            // of step.
            if (uvs.size() == n) out.uvs.push_back(uvs[i]);
            if (colors.size() == n) out.colors.push_back(colors[i]);
            if (joints.size() == n) out.joints.push_back(joints[i]);
        }
    }
    positions = std::move(out.positions);
    normals = std::move(out.normals);
    uvs = std::move(out.uvs);
    colors = std::move(out.colors);
    joints = std::move(out.joints);
    indices = std::move(out.indices);
    MarkChanged();
}

bool Mesh::Validate(std::string& error) const {
    const size_t n = positions.size();
    // Writes error only on a mismatch; the checks below stop at the first one, so its message is
    // the one reported.
    auto sized = [&](size_t size, const char* what) {
        if (size == 0 || size == n) return true;
        error =
            fmt::format("mesh \"{}\": {} {} for {} positions (must be none or one per vertex)", name, size, what, n);
        return false;
    };
    if (!sized(normals.size(), "normals") || !sized(uvs.size(), "uvs") || !sized(colors.size(), "colours") ||
        !sized(joints.size(), "joint indices"))
        return false;
    if (indices.size() % 3 != 0) {
        error = fmt::format("mesh \"{}\": {} indices is not a whole number of triangles", name, indices.size());
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n) {
            error = fmt::format("mesh \"{}\": index {} at position {} is out of range ({} vertices)", name, indices[i],
                                i, n);
            return false;
        }
    return true;
}

}  // namespace engine
