#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/physics/Collider.hpp"

namespace engine {

// A triangle mesh for static scenery (buildings, ground): triangles given in code, in the object's
// local space, three indices each. It only collides as scenery; under a Rigidbody it is reported and
// left out, since the solver cannot give a hollow surface mass. Triggers work. Scene fields: "center",
// "isTrigger" (the triangles come from code).
//
// The data is shared between copies (Instantiate), so a city of identical blocks holds it once.
class MeshCollider : public Collider {
public:
    struct Triangles {
        std::vector<glm::vec3> positions;
        std::vector<uint32_t> indices;
        uint64_t version = 0;  // unique per data set, so a replaced set is noticed
    };

    Shape shape() const override { return Shape::Mesh; }

    void SetTriangles(std::vector<glm::vec3> positions, std::vector<uint32_t> indices);
    // Takes any mesh with `positions` and `indices` lists, such as the renderer's Mesh, without
    // making physics depend on it.
    template <class M>
    void SetMesh(const M& mesh) {
        SetTriangles(std::vector<glm::vec3>(mesh.positions.begin(), mesh.positions.end()),
                     std::vector<uint32_t>(mesh.indices.begin(), mesh.indices.end()));
    }
    const std::shared_ptr<const Triangles>& triangles() const { return triangles_; }

    static void Describe(TypeBuilder<MeshCollider>& t);

private:
    std::shared_ptr<const Triangles> triangles_;
};

}  // namespace engine
