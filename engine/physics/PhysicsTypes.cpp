/*
 * Enters the rigidbody component and the four collider types in the one shared type registry, each
 * paired with the name string it is registered under, and keeps no state of its own.
 */
#include "engine/physics/PhysicsTypes.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterPhysicsComponents() {
    auto& r = TypeRegistry::Get();
    r.Add<Rigidbody>("Rigidbody");
    r.Add<BoxCollider>("BoxCollider");
    r.Add<SphereCollider>("SphereCollider");
    r.Add<CapsuleCollider>("CapsuleCollider");
    r.Add<MeshCollider>("MeshCollider");
}

}  // namespace engine
