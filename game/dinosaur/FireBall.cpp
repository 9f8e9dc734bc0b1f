/*
 * Throws a body at a target and ends it in one of two ways, both by switching the object off.
 * Launch pushes the body and starts the timer routine; a trigger entry that passes Detonates
 * spawns the explosion and applies the shared hit rules first. The timer's end shows no explosion
 * and hits nothing.
 */
#include "game/dinosaur/FireBall.hpp"

#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Tags.hpp"
#include "game/effects/ParticlesFactory.hpp"

namespace game {

void FireBall::Awake() { myrigid = gameObject()->GetComponent<engine::Rigidbody>(); }

void FireBall::Launch(engine::Handle<engine::GameObject> target, float life) {
    // Clears leftover speed, which the impulse would otherwise add to.
    if (myrigid) myrigid->SetVelocity(glm::vec3(0.0f));
    if (target) Face(target->transform().position());
    // The factor is scaled by one physics step: at 0.02 s a force of 1000 gives an impulse of 20.
    if (myrigid)
        myrigid->AddForce(transform().forward() * force * engine::Time::fixedDeltaTime(), engine::ForceMode::Impulse);
    StartRoutine(Disable(life));
}

void FireBall::Shoot(engine::Handle<engine::GameObject> target) { Launch(target, lifeTime); }

engine::Routine FireBall::Disable(float seconds) {
    co_await engine::Wait{seconds};
    gameObject()->SetActive(false);
}

bool FireBall::Detonates(const engine::Collider& other) {
    const engine::GameObject* go = other.gameObject();
    return go != nullptr && go->tag != TAG_RANGE && !IsShooter(*go);
}

void FireBall::SpawnExplosion(const engine::Template& effect) {
    if (ParticlesFactory* f = ParticlesFactory::Get(); f != nullptr && effect)
        f->SpawnObjectPool(effect, nullptr, transform().position());
}

void FireBall::OnTriggerEnter(engine::Collider& other) {
    // Once the first hit has switched the object off, a second entry is ignored, so one throw
    // bursts once.
    if (!gameObject()->activeInHierarchy() || !Detonates(other)) return;
    SpawnExplosion(explosePrefabs);
    Hit(other.gameObject());
    gameObject()->SetActive(false);
}

void FireBall::Describe(engine::TypeBuilder<FireBall>& t) {
    t.Base<BulletWeapon>().Field("lifeTime", &FireBall::lifeTime).Field("explosePrefabs", &FireBall::explosePrefabs);
}

}  // namespace game
