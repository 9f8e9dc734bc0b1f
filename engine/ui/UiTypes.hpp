#pragma once

namespace engine {
// Registers the UI toolkit's components (widgets, layout, canvas) for scene files.
void RegisterUiComponents();
}  // namespace engine
