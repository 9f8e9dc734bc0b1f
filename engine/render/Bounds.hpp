#pragma once
#include <glm/glm.hpp>
#include <limits>

namespace engine {

// An axis-aligned box in the space of whatever owns it (a mesh's local space, or world space).
// A default box is empty (min > max) so that the first Encapsulate sets it.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};

    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return Bounds{lo, hi}; }
    static Bounds FromCenterSize(const glm::vec3& c, const glm::vec3& size) {
        return Bounds{c - size * 0.5f, c + size * 0.5f};
    }

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }

    void Encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        if (b.empty()) return;
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }

    // The box around this box after an affine transform (the box's corners moved, then boxed again).
    Bounds Transformed(const glm::mat4& m) const {
        if (empty()) return *this;
        const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
        const glm::vec3 e = extents();
        const glm::mat3 a = glm::mat3(m);
        const glm::vec3 we{glm::abs(a[0][0]) * e.x + glm::abs(a[1][0]) * e.y + glm::abs(a[2][0]) * e.z,
                           glm::abs(a[0][1]) * e.x + glm::abs(a[1][1]) * e.y + glm::abs(a[2][1]) * e.z,
                           glm::abs(a[0][2]) * e.x + glm::abs(a[1][2]) * e.y + glm::abs(a[2][2]) * e.z};
        return Bounds{c - we, c + we};
    }
};

}  // namespace engine
