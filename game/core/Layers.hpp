#pragma once

namespace game {

// Physics layers the game sets apart; everything else stays on layer 0.
// The dinosaur's own body.
inline constexpr int PLAYER_LAYER = 8;
// Trampled people: they lie on the ground and the dinosaur walks through them instead of pressing them
// into it.
inline constexpr int CORPSE_LAYER = 9;
// A map's switchable places and the volume that switches them (ProcessMap): on this layer they meet
// only each other, so a volume hundreds of metres wide costs nothing for the bodies it covers.
inline constexpr int PLACE_LAYER = 10;
// Trees' trigger volumes: they meet only the dinosaur's body (TreeFall).
inline constexpr int TREE_LAYER = 11;

}  // namespace game
