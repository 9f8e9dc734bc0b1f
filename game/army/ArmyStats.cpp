/*
 * Keeps the one shared tally and credits each hit to the wave of the unit behind it.
 */
#include "game/army/ArmyStats.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace game {

ArmyStats& ArmyStats::Get() {
    static ArmyStats stats;
    return stats;
}

void ArmyStats::HitPlayer(PlayerController& player, float damage, const engine::GameObject* shooter) {
    const float before = player.health;
    player.GetHit(damage);
    // Measured from the health itself: a drop from 30 to 0 adds 30, even for a damage of 40.
    const float taken = before - player.health;
    if (taken <= 0.0f) return;
    ArmyStats& s = Get();
    s.hitsOnPlayer += 1;
    s.damageToPlayer += static_cast<double>(taken);
    for (const engine::GameObject* go = shooter; go != nullptr; go = go->parent()) {
        const auto it = s.waveOf.find(go);
        // Not a recorded unit: try its parent.
        if (it == s.waveOf.end()) continue;
        if (std::find(s.met.begin(), s.met.end(), it->second) == s.met.end()) s.met.push_back(it->second);
        break;
    }
}

}  // namespace game
