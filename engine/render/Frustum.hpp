#pragma once
#include <array>
#include <glm/glm.hpp>

#include "engine/render/Bounds.hpp"

namespace engine {

// The six planes of a view volume, taken from a GL clip matrix (projection * view); normals point
// inwards, so a point is inside when every plane's distance is >= 0.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    // False only when the box is wholly outside one plane: boxes near a corner may pass though they
    // miss the volume, which costs a draw, never a missing object.
    bool Intersects(const Bounds& box) const;
    bool Contains(const glm::vec3& point) const;

private:
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine
