#pragma once

namespace engine {
// Registers the engine's own component types with the TypeRegistry (idempotent).
void RegisterEngineComponents();
}  // namespace engine
