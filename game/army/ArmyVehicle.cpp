/*
 * Supplies the armed vehicle's round of fire, a timed burst, and clears its leftovers on reuse.
 */
#include "game/army/ArmyVehicle.hpp"

#include "engine/scene/Fields.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

void ArmyVehicle::Resume() {
    // Deactivation can cut Shoot off between two waits, with the particle object still on.
    if (particle) particle->SetActive(false);
    ArmedVehicle::Resume();
}

engine::Routine ArmyVehicle::Shoot() {
    // The round has four shots, at about 0, 0.5, 1 and 2 s, so a damage of 80 goes out as four
    // hits of 20.
    const float part = damage * 0.25f;
    // The routine ends with this object, so the shooter outlives every call.
    auto fire = [part, shooter = gameObject()] {
        ArmyStats::Shot();
        if (PlayerController* p = PlayerController::Get()) ArmyStats::HitPlayer(*p, part, shooter);
    };
    if (particle) particle->SetActive(true);
    if (anim) anim->SetBool("shoot", true);
    if (const SoundManager* sound = SoundManager::Get()) PlayGunSound(GUN_CHANNEL, sound->gunVehicle);
    fire();
    co_await engine::Wait{0.5f};
    fire();
    co_await engine::Wait{0.5f};
    fire();
    co_await engine::Wait{1.0f};
    if (anim) anim->SetBool("shoot", false);
    if (particle) particle->SetActive(false);
    fire();
}

void ArmyVehicle::Describe(engine::TypeBuilder<ArmyVehicle>& t) {
    t.Base<ArmedVehicle>().Field("damage", &ArmyVehicle::damage).Field("particle", &ArmyVehicle::particle);
}

}  // namespace game
