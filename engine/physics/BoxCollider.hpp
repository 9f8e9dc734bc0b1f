#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

// A box. Scene fields: "center", "size" (full edge lengths in metres, before scale), "isTrigger".
class BoxCollider : public Collider {
public:
    Tracked<glm::vec3> size{glm::vec3(1.0f)};

    Shape shape() const override { return Shape::Box; }

    static void Describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace engine
