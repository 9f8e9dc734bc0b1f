#pragma once

namespace game {
// Registers the game's component types and button actions (idempotent).
void RegisterGameComponents();
}  // namespace game
