#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

// A capsule along one local axis. Scene fields: "center", "radius", "height" (total length including
// both caps; below twice the radius it is a sphere), "direction" (0 x, 1 y, 2 z), "isTrigger".
// The height scales with that axis, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
public:
    Tracked<float> radius{0.5f};
    Tracked<float> height{2.0f};
    Tracked<int> direction{1};

    Shape shape() const override { return Shape::Capsule; }

    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace engine
