/*
 * Puts a mesh's vertices and triangles into GL buffers and points a vertex array at them and at
 * the per-instance data. Prepare comes first: it uploads only when the mesh has no vertex array
 * yet or its version has changed, and leaves the array bound; BindInstances then writes the
 * instance attributes into that bound array. FaceNormals::Arrange decides the vertex order, so the
 * vertex, index and joint buffers all follow its result rather than the mesh's own lists.
 */
#include "engine/render/GpuMesh.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/FaceNormals.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

namespace {

struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
    uint32_t faceNormal;  // signed 10-bit x, y, z (GL_INT_2_10_10_10_REV)
};
// The fields sit at offsets 0, 12, 24, 32 and 36 with no padding; this size is also the stride
// given to GL.
static_assert(sizeof(PackedVertex) == 40);

// Clamped to 0..1 first, so adding a half rounds to nearest.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}

uint32_t PackNormal(const glm::vec3& n) {
    auto q = [](float v) {
        // A negative value keeps the low ten bits of its two's complement: -1 becomes -511, stored
        // as 0x201. The normal (0, 1, 0) packs to 0x7FC00, the top two bits staying 0.
        return static_cast<uint32_t>(static_cast<int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f))) & 0x3FFu;
    };
    return q(n.x) | (q(n.y) << 10) | (q(n.z) << 20);
}

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

uint32_t GpuMesh::Prepare(Mesh& mesh) {
    Mesh::Gpu& gpu = mesh.gpu_;
    if (gpu.vao != 0 && gpu.version == mesh.version()) {
        glBindVertexArray(gpu.vao);
        return gpu.vao;
    }
    if (gpu.failed && gpu.version == mesh.version()) return 0;
    gpu.version = mesh.version();
    std::string error;
    if (!mesh.Validate(error)) {
        Log::Error("cannot draw {}", error);
        gpu.failed = true;
        return 0;
    }
    gpu.failed = false;

    const size_t n = mesh.positions.size();
    // Each triangle's last vertex carries its face's normal, for the flat-shaded programs.
    const FaceNormals faces = FaceNormals::Arrange(mesh.positions, mesh.indices);
    std::vector<PackedVertex> vertices(faces.source.size());
    for (size_t out = 0; out < vertices.size(); ++out) {
        // The face normal goes by `out`, everything else by `i`: an added copy shares its source's
        // position and colour but has a face normal of its own.
        const size_t i = faces.source[out];
        PackedVertex& v = vertices[out];
        v.faceNormal = PackNormal(faces.normals[out]);
        std::memcpy(v.position, &mesh.positions[i].x, sizeof v.position);
        // An optional list counts only at full length; otherwise normals point up, uvs are 0 and
        // colours white.
        const glm::vec3 nn = mesh.normals.size() == n ? mesh.normals[i] : glm::vec3(0, 1, 0);
        std::memcpy(v.normal, &nn.x, sizeof v.normal);
        const glm::vec2 uv = mesh.uvs.size() == n ? mesh.uvs[i] : glm::vec2(0.0f);
        std::memcpy(v.uv, &uv.x, sizeof v.uv);
        const glm::vec4 c = mesh.colors.size() == n ? mesh.colors[i] : glm::vec4(1.0f);
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }

    if (gpu.vao == 0) {
        GLuint names[2];
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(2, names);
        gpu.vbo = names[0];
        gpu.ibo = names[1];
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        constexpr GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(ATTRIB_POSITION);
        glVertexAttribPointer(ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(ATTRIB_NORMAL);
        glVertexAttribPointer(ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(ATTRIB_UV);
        glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(PackedVertex, uv)));
        glEnableVertexAttribArray(ATTRIB_COLOR);
        glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(offsetof(PackedVertex, color)));
        glEnableVertexAttribArray(ATTRIB_FACE_NORMAL);
        // GL takes this packed type as four components; normalised, a stored 511 arrives as 1.0.
        glVertexAttribPointer(ATTRIB_FACE_NORMAL, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                              Offset(offsetof(PackedVertex, faceNormal)));
        for (uint32_t loc = ATTRIB_MODEL; loc <= ATTRIB_PARAMS; ++loc) {
            // Divisor 1 steps these once per instance; their pointers are left to BindInstances,
            // since they depend on the draw.
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glEnableVertexAttribArray(ATTRIB_UV_RECT);
        glVertexAttribDivisor(ATTRIB_UV_RECT, 1);
    } else {
        // The vertex array remembers its index buffer, so binding it brings `ibo` back too; the
        // GL_ARRAY_BUFFER binding is not part of it and has to be set by hand. The attribute
        // pointers stay valid, as the buffers keep their names.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PackedVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.indices.size() * sizeof(uint32_t)),
                 faces.indices.data(), GL_STATIC_DRAW);
    if (!mesh.joints.empty()) {
        // Laid out as the vertices are, after the faces' arrangement.
        std::vector<uint16_t> joints(faces.source.size());
        for (size_t out = 0; out < joints.size(); ++out) joints[out] = mesh.joints[faces.source[out]];
        if (gpu.jointBuffer == 0) glGenBuffers(1, &gpu.jointBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.jointBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(joints.size() * sizeof(uint16_t)), joints.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(ATTRIB_JOINT);
        // Not normalised, so joint 7 arrives in the shader as 7.0.
        glVertexAttribPointer(ATTRIB_JOINT, 1, GL_UNSIGNED_SHORT, GL_FALSE, sizeof(uint16_t), Offset(0));
    } else if (gpu.jointBuffer != 0) {
        // Otherwise the attribute would go on reading the joints of an earlier version, laid out
        // for other vertices.
        glDisableVertexAttribArray(ATTRIB_JOINT);
    }
    return gpu.vao;
}

void GpuMesh::BindInstances(uint32_t buffer, uint32_t first) {
    // Each pointer call below records the buffer bound at that moment, in the vertex array that is
    // current.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    constexpr GLsizei stride = sizeof(InstanceData);
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    // A matrix attribute takes four locations, one per column: column 2 starts 32 bytes into the
    // model.
    for (uint32_t c = 0; c < 4; ++c)
        glVertexAttribPointer(ATTRIB_MODEL + c, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(ATTRIB_TINT, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(ATTRIB_PARAMS, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, params)));
    glVertexAttribPointer(ATTRIB_UV_RECT, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, uvRect)));
}

}  // namespace engine
