#pragma once

namespace engine {
// Registers the renderer's components (meshes, cameras, lights, render settings) for scene files.
void RegisterRenderComponents();
}  // namespace engine
