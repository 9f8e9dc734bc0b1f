#pragma once
#include <cstdint>

namespace engine {

class Mesh;

// The GL side of a Mesh (GL thread only). A mesh's vertex array holds its interleaved vertices
// (locations 0 position, 1 normal, 2 uv, 3 colour as normalised bytes, white when the mesh has none,
// 15 the normal of the face each vertex provokes; 10 the joint of a skinned mesh's vertex) and its
// indices, each triangle turned so that its last vertex is its own, and has the per-instance locations
// 4..9 and 11 enabled with divisor 1; whoever draws points those at an instance buffer laid out as
// InstanceData (4..7 model matrix, 8 tint, 9 params, 11 uv rectangle).
class GpuMesh {
public:
    static constexpr uint32_t ATTRIB_POSITION = 0;
    static constexpr uint32_t ATTRIB_NORMAL = 1;
    static constexpr uint32_t ATTRIB_UV = 2;
    static constexpr uint32_t ATTRIB_COLOR = 3;
    static constexpr uint32_t ATTRIB_MODEL = 4;  // four columns: 4, 5, 6, 7
    static constexpr uint32_t ATTRIB_TINT = 8;
    static constexpr uint32_t ATTRIB_PARAMS = 9;
    static constexpr uint32_t ATTRIB_UV_RECT = 11;  // per instance, after the joint index
    // A skinned mesh's joint index per vertex (an unsigned short read as a float); unset elsewhere,
    // so it reads 0.
    static constexpr uint32_t ATTRIB_JOINT = 10;
    // The normal of the face whose last vertex this is (see FaceNormals), for flat shading.
    static constexpr uint32_t ATTRIB_FACE_NORMAL = 15;

    // Uploads the mesh when it never was or has changed since, and returns its vertex array (bound).
    // 0 when the mesh does not validate; the reason is logged once per version.
    static uint32_t Prepare(Mesh& mesh);
    // Points the instance locations of the bound vertex array at `buffer`, starting at instance `first`.
    static void BindInstances(uint32_t buffer, uint32_t first);
};

}  // namespace engine
