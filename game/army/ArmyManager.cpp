/*
 * Drives one soldier from activation to its return to the pool. Movement is the main loop: each
 * pass waits, measures the distance, then shoots or walks. Shoot deals its damage at once, and
 * WaitToReload runs beside the loop for the animation. Trampling and Dead() both end in
 * WaitToDead, which deactivates the object; the next OnEnable clears what that death left and
 * starts the loop again.
 */
#include "game/army/ArmyManager.hpp"

#include "engine/core/Random.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyMath.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"

namespace game {

void ArmyManager::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    navMesh = gameObject()->GetComponent<engine::NavMeshAgent>();
    isHasReload = true;
}

void ArmyManager::OnEnable() {
    // Cleared on each activation, so the wave number has to be assigned after the soldier is
    // activated; one set earlier is lost.
    wave = 0;
    // On the first activation Start launches Movement. Without this return a second loop would run
    // beside it and double the shots.
    if (!started_) return;
    // Back from the pool: deactivation ended its routines, and it may have died the last time out.
    if (isDead || dying_) Revive();
    if (navMesh) navMesh->isStopped = false;
    StartRoutine(Movement());
}

void ArmyManager::Revive() {
    isDead = false;
    dying_ = false;
    if (anim) {
        anim->SetBool("shoot", false);
        anim->SetBool("reload", false);
        // A "die" trigger still pending would otherwise make the revived soldier fall again.
        anim->ResetTrigger("die");
        // Back to the entry state (standing) rather than lying where the last death left it.
        anim->SetController(nullptr);
    }
}

void ArmyManager::Start() {
    started_ = true;
    if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
    StartRoutine(Movement());
}

engine::Routine ArmyManager::Movement() {
    for (;;) {
        co_await engine::Wait{timeToReload};
        if (isDead) co_return;
        if (!player)
            if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
        if (!player) continue;
        const engine::Transform& target = player->transform();
        if (LocalDistance(transform(), target) <= RANGE) {
            if (anim) anim->SetBool("shoot", true);
            Shoot();
            // With timeToReload at 1.2, "reload" goes on after 0.6 s and off 0.3 s later, at 0.9
            // s, before the next decision at 1.2 s.
            if (isHasReload) StartRoutine(WaitToReload());
            if (navMesh) navMesh->isStopped = true;
        } else {
            if (anim) anim->SetBool("shoot", false);
            if (navMesh) {
                navMesh->SetDestination(target.position());
                // The dinosaur walked off: chase it again (a falling soldier stays where it fell).
                if (!dying_) navMesh->isStopped = false;
            }
        }
        FaceFlat(transform(), target.position());
    }
}

// Flash and damage come before the sound, so the early returns for a missing manager or channel
// cost only the noise.
void ArmyManager::Shoot() {
    // The muzzle flash, if the soldier carries one.
    if (auto* flash = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true)) flash->Restart();
    ArmyStats::Shot();
    if (PlayerController* p = PlayerController::Get()) ArmyStats::HitPlayer(*p, SHOT_DAMAGE, gameObject());
    SoundManager* sound = SoundManager::Get();
    if (sound == nullptr) return;
    engine::AudioSource* ch = sound->Channel(engine::Random::Range(FIRST_GUN_CHANNEL, LAST_GUN_CHANNEL + 1));
    audioSource = ch;
    const std::string& clip = SoundManager::Pick(sound->gunMachine);
    const float volume = engine::Random::Range(0.12f, 0.23f);
    if (ch == nullptr) return;
    ch->Stop();
    ch->volume = volume;
    if (!clip.empty()) ch->PlayOneShot(clip);
}

engine::Routine ArmyManager::WaitToReload() {
    co_await engine::Wait{timeToReload * 0.5f};
    if (anim) anim->SetBool("reload", true);
    co_await engine::Wait{timeToReload * 0.25f};
    if (anim) anim->SetBool("reload", false);
}

void ArmyManager::OnCollisionEnter(const engine::Collision& c) {
    if (isDead || c.gameObject == nullptr || c.gameObject->tag != TAG_PLAYER || !PlayerManager::InPlay()) return;
    // Set at the first accepted contact, so further contacts during the fall score and count
    // nothing.
    isDead = true;
    StartRoutine(WaitToDead());
    if (ScoreManager* s = ScoreManager::Get()) s->AddToCombo(POINTS);
    if (MapController* map = MapController::Get()) map->CountDestroyed(TypeMission::Soldier);
    if (wave == 3)
        if (PlayerController* p = PlayerController::Get()) p->SetCountArmyWave3(p->CountArmyWave3() + 1);
}

void ArmyManager::Dead() { StartRoutine(WaitToDead()); }

engine::Routine ArmyManager::WaitToDead() {
    dying_ = true;
    if (anim) anim->SetTrigger("die");
    if (navMesh) navMesh->isStopped = true;
    co_await engine::Wait{DEATH_SECONDS};
    // Deactivation also ends the soldier's routines, so nothing placed after this line should be
    // relied on.
    gameObject()->SetActive(false);
}

void ArmyManager::Describe(engine::TypeBuilder<ArmyManager>& t) {
    t.Field("speed", &ArmyManager::speed)
        .Field("isHasReload", &ArmyManager::isHasReload)
        .Field("timeToReload", &ArmyManager::timeToReload);
}

}  // namespace game
