#include "game/army/ArmyStats.hpp"

#include "game/dinosaur/PlayerController.hpp"

namespace game {

ArmyStats& ArmyStats::Get() {
    static ArmyStats stats;
    return stats;
}

void ArmyStats::HitPlayer(PlayerController& player, float damage) {
    const float before = player.health;
    player.GetHit(damage);
    const float taken = before - player.health;
    if (taken <= 0.0f) return;
    ArmyStats& s = Get();
    s.hitsOnPlayer += 1;
    s.damageToPlayer += static_cast<double>(taken);
}

}  // namespace game
