#include "game/army/TankVehicle.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/army/ArmyMath.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

void TankVehicle::Start() {
    anim = gameObject()->GetComponent<engine::Animator>();
    navMesh = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
    StartRoutine(Movement());
}

// Back from the pool for a new wave: it rolls in again as on its first frame.
void TankVehicle::Resume() {
    timeUpdate = 5.0f;
    if (navMesh) navMesh->isStopped = false;
    StartRoutine(Movement());
}

engine::Routine TankVehicle::Movement() {
    for (;;) {
        if (!player)
            if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
        if (Gun && player) FaceFlat(Gun->transform(), player->transform().position());
        co_await engine::Wait{timeUpdate};
        if (isDead) co_return;
        if (!player) continue;
        const engine::Transform& target = player->transform();
        if (LocalDistance(transform(), target) <= RANGE) {
            timeUpdate = SHOT_PERIOD;
            if (navMesh) navMesh->isStopped = true;
            StartRoutine(Shoot());
        } else {
            if (anim) anim->SetBool("shoot", false);
            FaceFlat(transform(), target.position());
            if (navMesh) {
                navMesh->SetDestination(target.localPosition);
                navMesh->stoppingDistance = RANGE;
                // Stopped near the dinosaur last time: it walked off, so chase it again.
                navMesh->isStopped = false;
            }
            timeUpdate = CHASE_PERIOD;
        }
    }
}

engine::Routine TankVehicle::Shoot() {
    if (anim) anim->SetBool("shoot", true);
    // The muzzle blast at the end of the barrel, if the turret carries one.
    if (Gun)
        if (auto* blast = Gun->GetComponentInChildren<engine::ParticleSystem>(true)) blast->Restart();
    ArmyStats::Shot();
    if (PlayerController* p = PlayerController::Get())
        ArmyStats::HitPlayer(*p, static_cast<float>(damage), gameObject());
    if (SoundManager* sound = SoundManager::Get()) {
        audioSource = sound->Channel(GUN_CHANNEL);
        const float volume = engine::Random::Range(0.12f, 0.23f);
        if (engine::AudioSource* ch = audioSource.Get()) {
            ch->Stop();
            ch->volume = volume;
            if (!sound->tank.empty()) ch->PlayOneShot(sound->tank);
        }
    }
    co_await engine::Wait{6.0f};
    if (anim) anim->SetBool("shoot", false);
}

}  // namespace game
