#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Flat shading lit per vertex: GL gives a triangle's `flat` inputs from its last vertex (the provoking
// vertex), so each triangle is turned (its winding kept) until its last vertex is one no other triangle
// has claimed for a different face, and that vertex carries the face's normal. Where every vertex of a
// triangle is taken, a copy of one is added. Faces that share a plane share their vertices, so a box
// needs no copies; a smooth cylinder's side a few.
struct FaceNormals {
    std::vector<uint32_t> indices;   // the mesh's triangles, each turned, in the same order
    std::vector<uint32_t> source;    // per vertex uploaded: the mesh's vertex it copies (the first n are 0..n-1)
    std::vector<glm::vec3> normals;  // per vertex uploaded: the normal of the face it provokes, unit or (0,1,0)

    static FaceNormals Arrange(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices);
};

}  // namespace engine
