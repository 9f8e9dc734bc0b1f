#pragma once

namespace engine {
// Registers the animation components (Animator, Animation) for scene files.
void RegisterAnimComponents();
}  // namespace engine
