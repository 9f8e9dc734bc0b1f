#include "engine/physics/MeshCollider.hpp"

#include <atomic>

#include "engine/scene/Fields.hpp"

namespace engine {

void MeshCollider::SetTriangles(std::vector<glm::vec3> positions, std::vector<uint32_t> indices) {
    static std::atomic<uint64_t> nextVersion{1};
    auto data = std::make_shared<Triangles>();
    data->positions = std::move(positions);
    data->indices = std::move(indices);
    data->version = nextVersion++;
    triangles_ = std::move(data);
    // Placed again at once: a collider whose old data could not be built is not looked at each step.
    MarkChanged();
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) { t.Base<Collider>(); }

}  // namespace engine
