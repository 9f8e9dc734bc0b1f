/*
 * Drives a self-propelled gun vehicle with one endless coroutine: each pass turns the gun at the
 * dinosaur, sleeps, then either starts a shot or shoves the body closer. The length of each sleep
 * was chosen by the pass before it, and timeUpdate carries that choice over. Touches from the
 * dinosaur drain health through GetHit, and the isDead flag it sets ends the loop and makes later
 * hits do nothing.
 */
#include "game/army/ArmyVehicleManager.hpp"

#include <glm/geometric.hpp>

#include "engine/core/Scene.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyMath.hpp"
#include "game/army/BulletController.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/level/ScoreManager.hpp"

namespace game {

void ArmyVehicleManager::Start() {
    if (engine::Scene* s = gameObject()->scene()) player = FindTagged(*s, TAG_PLAYER);
    anim = gameObject()->GetComponent<engine::Animator>();
    rigid = gameObject()->GetComponent<engine::Rigidbody>();
    StartRoutine(Movement());
    bullet = gameObject()->GetComponentInChildren<BulletController>(false);
}

// timeUpdate starts at 0, so the first decision comes one frame after Start. While no player is
// found it keeps its value, so a vehicle that has not yet seen one searches again every frame.
engine::Routine ArmyVehicleManager::Movement() {
    for (;;) {
        if (Gun && player) FaceFlat(Gun->transform(), player->transform().position());
        if (timeUpdate > 0.0f)
            co_await engine::Wait{timeUpdate};
        else
            co_await engine::NextFrame{};
        // Death can come during the sleep above, so it is tested after waking and before any new
        // shot or push.
        if (isDead) co_return;
        if (!player) {
            if (engine::Scene* s = gameObject()->scene()) player = FindTagged(*s, TAG_PLAYER);
            if (!player) continue;
        }
        const engine::Transform& target = player->transform();
        if (LocalDistance(transform(), target) <= RANGE) {
            timeUpdate = SHOT_PERIOD;
            // Shoot runs beside this loop and lasts 2 s, so it has cleared the "shoot" flag well
            // before the next decision 5 s later.
            StartRoutine(Shoot());
        } else {
            if (anim) anim->SetBool("shoot", false);
            FaceFlat(transform(), target.position());
            const glm::vec3 to = target.localPosition() - transform().localPosition();
            // Normalizing a zero vector would give NaN and pass it to the body, hence the length
            // test. The push has the same strength at any distance.
            if (rigid && glm::length(to) > 1e-4f)
                rigid->AddForce(speed * glm::normalize(to), engine::ForceMode::Impulse);
            timeUpdate = PUSH_PERIOD;
        }
    }
}

engine::Routine ArmyVehicleManager::Shoot() {
    if (anim) anim->SetBool("shoot", true);
    if (BulletController* b = bullet.Get(); b != nullptr && player) {
        // Activation must come first: the bullet's OnEnable looks up the body that Attack pushes.
        b->gameObject()->SetActive(true);
        b->Attack(*player);
    }
    co_await engine::Wait{2.0f};
    if (anim) anim->SetBool("shoot", false);
}

void ArmyVehicleManager::OnCollisionEnter(const engine::Collision& c) {
    if (isDead || c.gameObject == nullptr || c.gameObject->tag != TAG_PLAYER || !PlayerManager::InPlay()) return;
    GetHit(static_cast<float>(PlayerManager::TouchDamage(c)));
}

// Reaching exactly 0 is fatal here: with 200 health and hits of 50, the fourth hit destroys it.
void ArmyVehicleManager::GetHit(float dmg) {
    if (isDead) return;
    health -= dmg;
    if (health > 0.0f) return;
    isDead = true;
    if (anim) anim->SetTrigger("die");
    if (ParticlesFactory* f = ParticlesFactory::Get()) f->SpawnParticle(Explosive::medium, transform().position());
    if (ScoreManager* s = ScoreManager::Get()) s->AddToCombo(POINTS);
    StartRoutine(WaitToDead());
}

engine::Routine ArmyVehicleManager::WaitToDead() {
    co_await engine::Wait{2.0f};
    gameObject()->SetActive(false);
}

void ArmyVehicleManager::Describe(engine::TypeBuilder<ArmyVehicleManager>& t) {
    t.Field("speed", &ArmyVehicleManager::speed)
        .Field("Gun", &ArmyVehicleManager::Gun)
        .Field("health", &ArmyVehicleManager::health);
}

}  // namespace game
