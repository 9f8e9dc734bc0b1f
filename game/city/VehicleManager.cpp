/*
 * Turns contact with the player's body into two separate effects: a shove through the tumble and
 * damage through GetHit. Contact start and contact stay both feed the shove, the physics step
 * moves it along, and only contact start takes health. Once health runs out, the dead flag closes
 * GetHit and a routine switches the object off.
 */
#include "game/city/VehicleManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/level/ScoreManager.hpp"

namespace game {

void VehicleManager::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject == nullptr || c.gameObject->tag != TAG_PLAYER) return;
    // Comes before the dead and in-play checks, so a wreck waiting to vanish still gets out of the
    // way. The null agent means there is no navigation to suspend during the slide.
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>())
        tumble_.Touching(*body, *c.gameObject, nullptr, engine::Time::time());
    if (isDead || !PlayerManager::InPlay()) return;
    GetHit(static_cast<float>(PlayerManager::TouchDamage(c)));
}

void VehicleManager::OnCollisionStay(const engine::Collision& c) {
    if (c.gameObject == nullptr || c.gameObject->tag != TAG_PLAYER) return;
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>())
        tumble_.Touching(*body, *c.gameObject, nullptr, engine::Time::time());
}

void VehicleManager::FixedUpdate() { tumble_.Step(engine::Time::fixedDeltaTime()); }

void VehicleManager::GetHit(float damage) {
    if (isDead) return;
    health -= damage;
    // Exactly 0 destroys: 50 health less a hit of 50 ends here, while 49 leaves it standing with
    // 1.
    if (health > 0.0f) return;
    if (ParticlesFactory* f = ParticlesFactory::Get()) f->SpawnParticle(Explosive::medium, transform().position());
    if (ScoreManager* s = ScoreManager::Get()) s->AddToCombo(POINTS);
    // Set before the routine's wait, so hits during those two seconds return early and the points
    // are paid once.
    isDead = true;
    StartRoutine(Dead());
}

engine::Routine VehicleManager::Dead() {
    co_await engine::Wait{2.0f};
    gameObject()->SetActive(false);
}

void VehicleManager::Describe(engine::TypeBuilder<VehicleManager>& t) { t.Field("health", &VehicleManager::health); }

}  // namespace game
