#pragma once

namespace engine {
// Registers the physics components (Rigidbody and the colliders) for scene files (idempotent).
void RegisterPhysicsComponents();
}  // namespace engine
