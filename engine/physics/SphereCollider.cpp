/*
 * Exposes the radius as a scene field on top of Collider's own.
 */
#include "engine/physics/SphereCollider.hpp"

#include "engine/scene/Fields.hpp"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>().Field("radius", &SphereCollider::radius);
}

}  // namespace engine
