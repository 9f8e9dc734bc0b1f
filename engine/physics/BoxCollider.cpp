/*
 * Registers the box's size as a scene field beside the Collider ones.
 */
#include "engine/physics/BoxCollider.hpp"

#include "engine/scene/Fields.hpp"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Base<Collider>().Field("size", &BoxCollider::size); }

}  // namespace engine
