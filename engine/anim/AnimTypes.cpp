/*
 * Adds the two animation components to the shared type registry, each under its own class name.
 */
#include "engine/anim/AnimTypes.hpp"

#include "engine/anim/Animation.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterAnimComponents() {
    auto& registry = TypeRegistry::Get();
    registry.Add<Animator>("Animator");
    registry.Add<Animation>("Animation");
}

}  // namespace engine
