/*
 * Enters the two navigation component classes in the shared TypeRegistry under the names that
 * scene files use.
 */
#include "engine/nav/NavTypes.hpp"

#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterNavComponents() {
    auto& r = TypeRegistry::Get();
    r.Add<NavMeshSurface>("NavMeshSurface");
    r.Add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
