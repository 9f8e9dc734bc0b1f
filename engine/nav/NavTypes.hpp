#pragma once

namespace engine {
// Registers the navigation components (NavMeshSurface, NavMeshAgent) for scene files (idempotent).
void RegisterNavComponents();
}  // namespace engine
