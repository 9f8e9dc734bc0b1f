#include "engine/render/Frustum.hpp"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the clip matrix combine into the planes -w <= x, y, z <= w.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : planes_) {
        const float len = glm::length(glm::vec3(p));
        if (len > 0.0f) p /= len;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.empty()) return false;
    const glm::vec3 c = box.center();
    const glm::vec3 e = box.extents();
    for (const auto& p : planes_) {
        const glm::vec3 n(p);
        // Distance of the box's corner furthest along the plane normal.
        const float reach = glm::dot(glm::abs(n), e);
        if (glm::dot(n, c) + p.w + reach < 0.0f) return false;
    }
    return true;
}

bool Frustum::Contains(const glm::vec3& point) const {
    for (const auto& p : planes_)
        if (glm::dot(glm::vec3(p), point) + p.w < 0.0f) return false;
    return true;
}

}  // namespace engine
