#include "engine/render/FaceNormals.hpp"

namespace engine {

FaceNormals FaceNormals::Arrange(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices) {
    FaceNormals out;
    const size_t n = positions.size();
    out.indices = indices;
    out.source.resize(n);
    for (size_t i = 0; i < n; ++i) out.source[i] = static_cast<uint32_t>(i);
    out.normals.assign(n, glm::vec3(0, 1, 0));
    std::vector<uint8_t> claimed(n, 0);
    // Faces of one plane agree to well within this; a turn of a smooth surface's facets does not.
    constexpr float SAME = 0.99999f;
    for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
        uint32_t* tri = &out.indices[t];
        if (tri[0] >= n || tri[1] >= n || tri[2] >= n) continue;
        const glm::vec3 c = glm::cross(positions[tri[1]] - positions[tri[0]], positions[tri[2]] - positions[tri[0]]);
        const float len = glm::length(c);
        const glm::vec3 normal = len > 1e-12f ? c / len : glm::vec3(0, 1, 0);
        // Turns (a, b, c), (b, c, a), (c, a, b) put c, a and b last.
        int turn = -1;
        for (int k = 0; k < 3 && turn < 0; ++k) {
            const uint32_t v = tri[(k + 2) % 3];
            if (claimed[v] == 0 || glm::dot(out.normals[v], normal) >= SAME) turn = k;
        }
        if (turn < 0) {
            // Every corner provokes another face: the last one gets a copy of its own.
            out.source.push_back(out.source[tri[2]]);
            out.normals.push_back(normal);
            claimed.push_back(1);
            tri[2] = static_cast<uint32_t>(out.source.size() - 1);
            continue;
        }
        const uint32_t a = tri[0], b = tri[1], d = tri[2];
        if (turn == 1) {
            tri[0] = b, tri[1] = d, tri[2] = a;
        } else if (turn == 2) {
            tri[0] = d, tri[1] = a, tri[2] = b;
        }
        claimed[tri[2]] = 1;
        out.normals[tri[2]] = normal;
    }
    return out;
}

}  // namespace engine
