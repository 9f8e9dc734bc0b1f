/*
 * Plays a siren when activated and steers the car towards the dinosaur in a repeating routine.
 * Each Movement waits timeUpdate seconds, looks at the distance, sets the next wait and starts its
 * successor, so Start and Resume each need to launch it just once.
 */
#include "game/city/PoliceCar.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/scene/Fields.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

void PoliceCar::Activate() {
    if (SoundManager* sound = SoundManager::Get()) {
        engine::AudioSource* ch = sound->Channel(
            engine::Random::Range(SoundChannel::FIRST_SIREN, SoundChannel::FIRST_SIREN + SoundChannel::SIREN_COUNT));
        audioSource = ch;
        if (ch != nullptr) {
            const std::string& siren = SoundManager::Pick(sound->police);
            // With no siren to play, the channel's volume is still set.
            if (!siren.empty()) ch->PlayOneShot(siren);
            ch->volume = engine::Random::Range(0.12f, 0.17f);
        }
    }
    HideWreck();
}

void PoliceCar::Start() {
    anim = gameObject()->GetComponent<engine::Animator>();
    rigid = gameObject()->GetComponent<engine::Rigidbody>();
    navMesh = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
    StartRoutine(Movement());
}

// Back for a new wave: its chase starts again as on its first frame.
void PoliceCar::Resume() {
    // The wait comes first in Movement, so the car makes its first decision five seconds after
    // resuming.
    timeUpdate = 5.0f;
    if (navMesh) navMesh->isStopped = false;
    StartRoutine(Movement());
}

engine::Routine PoliceCar::Movement() {
    co_await engine::Wait{timeUpdate};
    // Checked after the wait, so a car that died meanwhile ends the chain here and starts no
    // successor.
    if (isDead) co_return;
    if (!navMesh) navMesh = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (!player)
        if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
    // Without a player the wait stays unchanged and the lookup is tried again next round.
    if (player) {
        const glm::vec3 target = player->transform().position();
        const glm::vec3 here = transform().position();
        // The distance counts height too: 18 m along the ground and 24 m up make 30, which stops
        // the car. It then looks again after five seconds, against one second while chasing.
        if (glm::distance(here, target) <= STOP_DISTANCE) {
            timeUpdate = 5.0f;
            if (navMesh) navMesh->isStopped = true;
        } else {
            glm::vec3 flat = target - here;
            flat.y = 0.0f;
            // quatLookAt points the -Z axis along its direction, so the negated vector turns +Z to
            // the dinosaur. The length check avoids normalizing a zero vector.
            if (glm::length(flat) > 1e-4f) transform().SetRotation(glm::quatLookAt(-glm::normalize(flat), {0, 1, 0}));
            if (navMesh) {
                navMesh->SetDestination(target);
                // Stopped near the dinosaur last time: it moved off, so the chase goes on.
                navMesh->isStopped = false;
            }
            timeUpdate = 1.0f;
        }
    }
    StartRoutine(Movement());
}

void PoliceCar::Describe(engine::TypeBuilder<PoliceCar>& t) { t.Base<Vehicle>(); }

}  // namespace game
