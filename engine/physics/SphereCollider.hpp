#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

// A sphere. Scene fields: "center", "radius" (metres; scaled by the largest axis of the lossy
// scale, so a sphere stays round), "isTrigger".
class SphereCollider : public Collider {
public:
    Tracked<float> radius{0.5f};

    Shape shape() const override { return Shape::Sphere; }

    static void Describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace engine
