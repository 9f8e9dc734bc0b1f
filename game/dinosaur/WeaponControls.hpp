#pragma once

namespace game {

// The weapon slots from a keyboard or pad. Number keys 1 to 4 take the weapon of that slot in hand, the
// pad's shoulder buttons the next (RB) or previous (LB) filled slot. While a weapon is in hand, Space or
// the pad's A presses the fire button (held, it keeps a flame or laser burning, as does the right
// trigger), and Escape or the pad's B puts the weapon back unfired. Called by the HUD's key handling
// each frame; true while a weapon is in hand, when those keys were the weapon's and nothing else's.
bool HandleWeaponKeys();

}  // namespace game
