#include "game/city/Vehicle.hpp"

#include "engine/core/Time.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/tween/Tween.hpp"
#include "game/city/Shake.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"

namespace game {

void Vehicle::OnEnable() {
    if (!started_) {
        oriPos_ = transform().position();
        started_ = true;
    } else {
        tumble_.Forget();
        if (isDead) Revive();
        // Deactivation ended the routines; a vehicle back in play picks its own up again.
        Resume();
    }
    Activate();
}

void Vehicle::Activate() {
    health = maxHp;
    HideWreck();
    wave = 0;
}

// A vehicle whose death ran its course and that a pool hands out again is a new vehicle: whole, alive,
// frozen in place again, its wreck out.
void Vehicle::Revive() {
    isDead = false;
    refusal_.Reset();
    health = maxHp;
    HideWreck();
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->isKinematic = true;
    }
}

void Vehicle::HideWreck() {
    if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(false);
}

void Vehicle::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject == nullptr || c.gameObject->tag != TAG_PLAYER) return;
    // Whatever the hit, the giant does not stand in the car nor stop at it as at a wall.
    Touched(*c.gameObject);
    if (isDead || !PlayerManager::InPlay()) return;
    if (!refusal_.Admit(engine::Time::time())) return;
    GetHit(static_cast<float>(PlayerManager::TouchDamage(c)));
}

void Vehicle::OnCollisionStay(const engine::Collision& c) {
    if (c.gameObject != nullptr && c.gameObject->tag == TAG_PLAYER) Touched(*c.gameObject);
}

void Vehicle::Touched(const engine::GameObject& giant) {
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>())
        tumble_.Touching(*body, giant, navMesh ? navMesh.Get() : gameObject()->GetComponent<engine::NavMeshAgent>(),
                         engine::Time::time());
}

void Vehicle::FixedUpdate() { tumble_.Step(engine::Time::fixedDeltaTime()); }

void Vehicle::GetHit(float damage) {
    if (isDead) return;
    ShakeModel(*gameObject(), 0.5f, glm::vec3(1.0f));
    health -= damage;
    if (SoundManager* sound = SoundManager::Get()) audioSource = sound->PlayCrash(FIRST_CRASH_CHANNEL);
    // Unlike a building, exactly 0 is destroyed.
    if (health > 0.0f) return;

    if (ScoreManager* s = ScoreManager::Get()) s->AddToCombo(starScore);
    isDead = true;
    if (MapController* map = MapController::Get()) {
        const std::string& tag = gameObject()->tag;
        if (tag == TAG_CAR) map->CountDestroyed(TypeMission::Car);
        if (tag == TAG_ARMY_CAR) map->CountDestroyed(TypeMission::ArmyCar);
        if (tag == TAG_TANK) map->CountDestroyed(TypeMission::Tank);
    }
    if (wave == 3)
        if (PlayerController* p = PlayerController::Get()) p->SetCountArmyWave3(p->CountArmyWave3() + 1);
    StartRoutine(Dead());
}

engine::Routine Vehicle::Dead() {
    ShakeModel(*gameObject(), 1.5f, glm::vec3(1.0f));
    co_await engine::Wait{1.0f};
    if (ParticlesFactory* f = ParticlesFactory::Get()) f->SpawnParticle(Explosive::medium, transform().position());
    co_await engine::Wait{0.1f};
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) {
        // A parked car is frozen; the blast throws it up.
        body->isKinematic = false;
        body->AddForce(glm::vec3(0.0f, DEATH_JUMP_IMPULSE, 0.0f), engine::ForceMode::Impulse);
    }
    if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(true);
    co_await engine::Wait{3.0f};
    gameObject()->SetActive(false);
}

void Vehicle::Describe(engine::TypeBuilder<Vehicle>& t) {
    t.Field("speed", &Vehicle::speed)
        .Field("Gun", &Vehicle::Gun)
        .Field("health", &Vehicle::health)
        .Field("starScore", &Vehicle::starScore)
        .Field("maxHp", &Vehicle::maxHp);
}

}  // namespace game
