#include "game/army/ArmyVehicle.hpp"

#include "engine/core/Random.hpp"
#include "game/army/ArmyMath.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

void ArmyVehicle::Fetch() {
    anim = gameObject()->GetComponent<engine::Animator>();
    navMesh = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
}

void ArmyVehicle::Start() {
    Fetch();
    StartRoutine(Movement());
}

// Back from the pool for a new wave: it drives in again as on its first frame.
void ArmyVehicle::Resume() {
    timeUpdate = 5.0f;
    if (navMesh) navMesh->isStopped = false;
    if (particle) particle->SetActive(false);
    StartRoutine(Movement());
}

engine::Routine ArmyVehicle::Movement() {
    for (;;) {
        if (!player) Fetch();
        if (Gun && player) FaceFlat(Gun->transform(), player->transform().position());
        co_await engine::Wait{timeUpdate};
        if (isDead) co_return;
        if (!player) continue;
        const engine::Transform& target = player->transform();
        if (LocalDistance(transform(), target) <= RANGE) {
            timeUpdate = BURST_PERIOD;
            if (navMesh) navMesh->isStopped = true;
            StartRoutine(Shoot());
        } else {
            if (anim) anim->SetBool("shoot", false);
            FaceFlat(transform(), target.position());
            if (navMesh) {
                navMesh->SetDestination(target.localPosition);
                // Stopped near the dinosaur last time: it walked off, so chase it again.
                navMesh->isStopped = false;
            }
            timeUpdate = CHASE_PERIOD;
        }
    }
}

engine::Routine ArmyVehicle::Shoot() {
    const float part = damage * 0.25f;
    // The routine ends with this object, so the shooter outlives every call.
    auto fire = [part, shooter = gameObject()] {
        ArmyStats::Shot();
        if (PlayerController* p = PlayerController::Get()) ArmyStats::HitPlayer(*p, part, shooter);
    };
    if (particle) particle->SetActive(true);
    if (anim) anim->SetBool("shoot", true);
    if (SoundManager* sound = SoundManager::Get()) {
        audioSource = sound->Channel(GUN_CHANNEL);
        const float volume = engine::Random::Range(0.12f, 0.23f);
        if (engine::AudioSource* ch = audioSource.Get()) {
            ch->Stop();
            ch->volume = volume;
            if (!sound->gunVehicle.empty()) ch->PlayOneShot(sound->gunVehicle);
        }
    }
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

}  // namespace game
