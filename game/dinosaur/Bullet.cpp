/*
 * Takes a reusable bullet from launch to hit. Shoot aims it, sets its speed and starts its timer;
 * collision and trigger contacts both lead to Touched, which applies the damage through Hit and
 * switches the object off, ready for another shot.
 */
#include "game/dinosaur/Bullet.hpp"

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

void Bullet::Awake() { myRigid = gameObject()->GetComponent<engine::Rigidbody>(); }

void Bullet::Shoot(engine::Handle<engine::GameObject> target) {
    PlayOnEffectChannel(soundShoot);
    if (myRigid) myRigid->SetVelocity(glm::vec3(0.0f));
    // Clears the last flight's aim, so a shot without a target follows the parent's up axis.
    transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (target) {
        const glm::vec3 d = target->transform().position() - transform().position();
        // Turns the up axis onto the target. One at the muzzle itself gives no direction to
        // normalise, so the cleared rotation stays.
        if (glm::length(d) > 1e-4f) transform().SetRotation(glm::rotation(glm::vec3(0, 1, 0), glm::normalize(d)));
    }
    if (myRigid) myRigid->SetVelocity(transform().up() * force);
    if (lifeTime > 0.0f) StartRoutine(Expire(lifeTime));
}

engine::Routine Bullet::Expire(float seconds) {
    co_await engine::Wait{seconds};
    gameObject()->SetActive(false);
}

void Bullet::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject != nullptr) Touched(*c.gameObject);
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
    // Other volumes (the fear range, the dead zone) are no targets.
    if (!other.isTrigger && other.gameObject() != nullptr) Touched(*other.gameObject());
}

void Bullet::Touched(engine::GameObject& other) {
    // A further contact after the hit finds the bullet inactive and is ignored, so one flight
    // damages one target.
    if (!gameObject()->activeInHierarchy() || IsShooter(other)) return;
    engine::Log::Info("bullet hit {}", other.name);
    Hit(&other);
    gameObject()->SetActive(false);
}

void Bullet::Describe(engine::TypeBuilder<Bullet>& t) { t.Base<BulletWeapon>().Field("lifeTime", &Bullet::lifeTime); }

}  // namespace game
