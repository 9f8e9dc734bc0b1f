/*
 * Registers the capsule's three settings as scene fields, on top of those that Collider describes
 * for every shape.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include "engine/scene/Fields.hpp"

namespace engine {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
