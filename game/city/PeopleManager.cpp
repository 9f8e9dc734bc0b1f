#include "game/city/PeopleManager.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Layers.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/MapController.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

void PeopleManager::Start() {
    isDead = false;
    anim = gameObject()->GetComponent<engine::Animator>();
    rigid = gameObject()->GetComponent<engine::Rigidbody>();
    // Running and flung it is dynamic, standing again kinematic: both bodies are made ready now.
    if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Current(); physics != nullptr && rigid)
        physics->Reserve(*gameObject(), true);
}

void PeopleManager::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->tag != TAG_RANGE) return;
    isRunning = true;
    RunRunRun(*other.gameObject());
}

void PeopleManager::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject()->tag != TAG_RANGE) return;
    isRunning = false;
    if (anim) anim->SetBool("run", false);
    // A body that is falling after its fling keeps falling: frozen now, it would hang in the air.
    if (rigid && !isDead) rigid->isKinematic = true;
}

void PeopleManager::RunRunRun(engine::GameObject& other) {
    if (rigid) rigid->isKinematic = false;
    if (SoundManager* sound = SoundManager::Get()) {
        engine::AudioSource* ch = sound->Channel(SCREAM_CHANNEL);
        audioSource = ch;
        if (ch != nullptr) {
            const std::string& scream = SoundManager::Pick(sound->peoples);
            if (!scream.empty()) ch->PlayOneShot(scream);
            ch->volume = engine::Random::Range(0.12f, 0.20f);
        }
    }
    StartRoutine(Movement(&other));
}

engine::Routine PeopleManager::Movement(engine::Handle<engine::GameObject> player) {
    if (isDead || !isRunning || !player) co_return;
    // Straight away from the fear range's centre, in the ground plane: aimed up or down, the run would
    // carry the pedestrian into the air or under the road.
    glm::vec3 away = transform().position() - player->transform().position();
    away.y = 0.0f;
    if (glm::length(away) > 1e-4f) transform().SetRotation(glm::quatLookAt(-glm::normalize(away), {0, 1, 0}));
    if (anim) anim->SetBool("run", true);
    co_await engine::Wait{REAIM_SECONDS};
    StartRoutine(Movement(player));
}

void PeopleManager::OnCollisionEnter(const engine::Collision& c) {
    if (isDead || c.gameObject == nullptr || c.gameObject->tag != TAG_PLAYER || !PlayerManager::InPlay()) return;
    isDead = true;
    Dead();
    if (MapController* map = MapController::Get()) map->CountDestroyed(TypeMission::People);
    // The dinosaur's body no longer meets the corpse: its weight would press it through the ground.
    if (const int dinosaur = c.gameObject->layer; dinosaur != 0 && dinosaur != CORPSE_LAYER) {
        engine::Physics::IgnoreLayerCollision(CORPSE_LAYER, dinosaur);
        gameObject()->layer = CORPSE_LAYER;
    }
    if (rigid) {
        // Flung even if it had not started running: the body is free from here on, height included, and falls.
        rigid->isKinematic = false;
        rigid->constraints = engine::RigidbodyConstraints::None;
        const glm::vec3 away =
            transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) - c.gameObject->transform().position();
        if (glm::length(away) > 1e-4f)
            rigid->AddForce(glm::normalize(away) * FLING_IMPULSE, engine::ForceMode::Impulse);
        StartRoutine(Land());
    }
}

// Down again, the corpse lies where it fell until it is removed; nothing shoves it about any more.
engine::Routine PeopleManager::Land() {
    co_await engine::Wait{LANDING_SECONDS};
    if (rigid) rigid->isKinematic = true;
}

void PeopleManager::Dead() {
    if (anim) anim->SetTrigger("die");
    engine::World::Get().Destroy(gameObject(), 2.0f);
}

void PeopleManager::Describe(engine::TypeBuilder<PeopleManager>&) {}

}  // namespace game
