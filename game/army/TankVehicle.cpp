/*
 * Performs a tank's shot in one coroutine: barrel blast, immediate damage to the dinosaur, gun
 * sound, then a timed end to the shooting animation.
 */
#include "game/army/TankVehicle.hpp"

#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

// The damage lands at once, with no flight time and no range test of its own. The animation flag
// is held for 6 s, so it drops 2 s before the next shot of the 8 s period.
engine::Routine TankVehicle::Shoot() {
    if (anim) anim->SetBool("shoot", true);
    // The muzzle blast at the end of the barrel, if the turret carries one.
    if (Gun)
        if (auto* blast = Gun->GetComponentInChildren<engine::ParticleSystem>(true)) blast->Restart();
    ArmyStats::Shot();
    if (PlayerController* p = PlayerController::Get())
        ArmyStats::HitPlayer(*p, static_cast<float>(damage), gameObject());
    if (const SoundManager* sound = SoundManager::Get()) PlayGunSound(GUN_CHANNEL, sound->tank);
    co_await engine::Wait{6.0f};
    if (anim) anim->SetBool("shoot", false);
}

void TankVehicle::Describe(engine::TypeBuilder<TankVehicle>& t) {
    t.Base<ArmedVehicle>().Field("damage", &TankVehicle::damage);
}

}  // namespace game
