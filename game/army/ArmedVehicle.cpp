/*
 * Runs the decision loop shared by the armed vehicles. Start and Resume each launch Movement,
 * which finds the player, waits timeUpdate seconds and then starts the subclass's Shoot or steers
 * the chase. The branch taken sets the next timeUpdate, so that field carries the pace from one
 * pass to the next.
 */
#include "game/army/ArmedVehicle.hpp"

#include "engine/core/Random.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyMath.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

void ArmedVehicle::Fetch() {
    anim = gameObject()->GetComponent<engine::Animator>();
    navMesh = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
}

void ArmedVehicle::Start() {
    Fetch();
    StartRoutine(Movement());
}

void ArmedVehicle::Resume() {
    // Movement waits before it decides, so a reused vehicle first acts 5 s after this, whatever
    // period its last run left here.
    timeUpdate = 5.0f;
    if (navMesh) navMesh->isStopped = false;
    StartRoutine(Movement());
}

engine::Routine ArmedVehicle::Movement() {
    for (;;) {
        if (!player) Fetch();
        if (Gun && player) FaceFlat(Gun->transform(), player->transform().position());
        co_await engine::Wait{timeUpdate};
        if (isDead) co_return;
        if (!player) continue;
        const engine::Transform& target = player->transform();
        if (LocalDistance(transform(), target) <= Range()) {
            timeUpdate = FirePeriod();
            if (navMesh) navMesh->isStopped = true;
            // Started, not awaited: the loop goes on to its FirePeriod() wait while the round
            // runs.
            StartRoutine(Shoot());
        } else {
            if (anim) anim->SetBool("shoot", false);
            FaceFlat(transform(), target.position());
            if (navMesh) {
                navMesh->SetDestination(target.localPosition());
                if (StopsAtRange()) navMesh->stoppingDistance = Range();
                // Stopped near the dinosaur last time: it walked off, so chase it again.
                navMesh->isStopped = false;
            }
            timeUpdate = CHASE_PERIOD;
        }
    }
}

void ArmedVehicle::PlayGunSound(int channel, const std::string& clip) {
    SoundManager* sound = SoundManager::Get();
    if (sound == nullptr) return;
    audioSource = sound->Channel(channel);
    // Drawn before the channel is checked, so a missing channel does not change the random
    // sequence.
    const float volume = engine::Random::Range(0.12f, 0.23f);
    if (engine::AudioSource* ch = audioSource.Get()) {
        ch->Stop();
        ch->volume = volume;
        if (!clip.empty()) ch->PlayOneShot(clip);
    }
}

void ArmedVehicle::Describe(engine::TypeBuilder<ArmedVehicle>& t) { t.Base<Vehicle>(); }

}  // namespace game
