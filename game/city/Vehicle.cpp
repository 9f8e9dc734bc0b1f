#include "game/city/Vehicle.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/tween/Tween.hpp"
#include "game/city/ParticlesFactory.hpp"
#include "game/city/Shake.hpp"
#include "game/city/SoundManager.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

namespace {
int TouchDamage(const engine::Collision& c) {
    const auto* body = c.gameObject->GetComponent<PlayerManager>();
    return body != nullptr ? body->damage : 0;
}
}  // namespace

void Vehicle::OnEnable() {
    if (!started_) {
        oriPos_ = transform().position();
        started_ = true;
    } else {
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
    isDelay_ = false;
    timeDelay_ = 0.0f;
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
    if (isDead || c.gameObject == nullptr || c.gameObject->tag != "Player" || !PlayerManager::InPlay()) return;
    const float now = engine::Time::time();
    if (timeDelay_ <= now)
        isDelay_ = false;
    else if (isDelay_)
        return;
    GetHit(static_cast<float>(TouchDamage(c)));
    isDelay_ = true;
    timeDelay_ = now + CONTACT_REFUSAL_SECONDS;
}

void Vehicle::GetHit(float damage) {
    if (isDead) return;
    ShakeModel(*gameObject(), 0.5f, glm::vec3(1.0f));
    health -= damage;
    if (SoundManager* sound = SoundManager::Get()) audioSource = sound->PlayCrash(FIRST_CRASH_CHANNEL);
    // Unlike a building, exactly 0 is destroyed.
    if (health > 0.0f) return;

    if (ScoreManager* s = ScoreManager::Get()) {
        s->curScore += starScore;
        if (UIMapManager* hud = UIMapManager::Get()) hud->CalculatorScore(s->curScore);
    }
    isDead = true;
    if (MapController* map = MapController::Get()) {
        const std::string& tag = gameObject()->tag;
        if (tag == "Car") map->CountDestroyed(TypeMission::Car);
        if (tag == "ArmyCar") map->CountDestroyed(TypeMission::ArmyCar);
        if (tag == "Tank") map->CountDestroyed(TypeMission::Tank);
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

void PoliceCar::Activate() {
    if (SoundManager* sound = SoundManager::Get()) {
        engine::AudioSource* ch = sound->Channel(engine::Random::Range(0, 2));
        audioSource = ch;
        if (ch != nullptr) {
            const std::string& siren = SoundManager::Pick(sound->police);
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
    timeUpdate = 5.0f;
    if (navMesh) navMesh->isStopped = false;
    StartRoutine(Movement());
}

engine::Routine PoliceCar::Movement() {
    co_await engine::Wait{timeUpdate};
    if (isDead) co_return;
    if (!navMesh) navMesh = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (!player)
        if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
    if (player) {
        const glm::vec3 target = player->transform().position();
        const glm::vec3 here = transform().position();
        if (glm::distance(here, target) <= STOP_DISTANCE) {
            timeUpdate = 5.0f;
            if (navMesh) navMesh->isStopped = true;
        } else {
            glm::vec3 flat = target - here;
            flat.y = 0.0f;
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

void VehicleManager::OnCollisionEnter(const engine::Collision& c) {
    if (isDead || c.gameObject == nullptr || c.gameObject->tag != "Player" || !PlayerManager::InPlay()) return;
    GetHit(static_cast<float>(TouchDamage(c)));
}

void VehicleManager::GetHit(float damage) {
    if (isDead) return;
    health -= damage;
    if (health > 0.0f) return;
    if (ParticlesFactory* f = ParticlesFactory::Get()) f->SpawnParticle(Explosive::medium, transform().position());
    if (ScoreManager* s = ScoreManager::Get()) {
        s->curScore += POINTS;
        if (UIMapManager* hud = UIMapManager::Get()) hud->CalculatorScore(s->curScore);
    }
    isDead = true;
    StartRoutine(Dead());
}

engine::Routine VehicleManager::Dead() {
    co_await engine::Wait{2.0f};
    gameObject()->SetActive(false);
}

void Vehicle::Describe(engine::TypeBuilder<Vehicle>& t) {
    t.Field("speed", &Vehicle::speed)
        .Field("Gun", &Vehicle::Gun)
        .Field("health", &Vehicle::health)
        .Field("starScore", &Vehicle::starScore)
        .Field("maxHp", &Vehicle::maxHp);
}

void Car::Describe(engine::TypeBuilder<Car>& t) { t.Base<Vehicle>(); }

void PoliceCar::Describe(engine::TypeBuilder<PoliceCar>& t) { t.Base<Vehicle>(); }

void VehicleManager::Describe(engine::TypeBuilder<VehicleManager>& t) { t.Field("health", &VehicleManager::health); }

}  // namespace game
