#pragma once
// Internal to engine/physics: turning collider fields into Bullet shapes.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Collider;

// Everything a collider's shape is made from, taken when the shape is built. Compared bit for bit
// (after a setting was edited somewhere) to notice edits; all members are 4 bytes wide so there is no
// padding to compare.
struct ShapeKey {
    uint32_t shape = ~0u;
    uint32_t trigger = 0;
    float center[3] = {0, 0, 0};
    float scale[3] = {0, 0, 0};
    float dims[3] = {0, 0, 0};
    uint32_t meshVersionLow = 0;
    uint32_t meshVersionHigh = 0;

    bool Same(const ShapeKey& o) const {
        return std::memcmp(this, &o, sizeof(ShapeKey)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
    }
};
static_assert(sizeof(ShapeKey) == 13 * 4);

// A Bullet shape and whatever it points into (a triangle mesh's scaled vertices).
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
};

class ShapeBuilder {
public:
    // Shapes never get thinner than this (m): Bullet's solver misbehaves on flat or zero-size boxes.
    static constexpr float MIN_EXTENT = 0.001f;

    static ShapeKey KeyOf(const Collider& c, const glm::vec3& lossyScale);
    // Makes the shape at `lossyScale`, its centre not applied (the caller places it). Bad sizes are
    // replaced by usable ones and described in `problem`; returns false (with `problem`) when no shape
    // can be made at all, as for a mesh with broken indices.
    static bool Build(const Collider& c, const glm::vec3& lossyScale, BuiltShape& out, std::string& problem);
};

}  // namespace engine
