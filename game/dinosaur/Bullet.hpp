#pragma once
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "game/dinosaur/BulletWeapon.hpp"

namespace game {

// A gun's bullet: flies straight along its up axis at `force` m/s and hits the first thing its body
// touches, then goes back to its pool. Its collider may be a trigger, so that it passes the dinosaur's
// own body at the muzzle without being deflected; then the first solid collider it enters is the hit. One that touches
// nothing goes back after `lifeTime` seconds (0: it flies on).
class Bullet : public BulletWeapon, public engine::ICollisionHandler, public engine::ITriggerHandler {
public:
    engine::Handle<engine::Rigidbody> myRigid;
    float lifeTime = 0.0f;

    void Awake() override;
    void Shoot(engine::Handle<engine::GameObject> target) override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Bullet>& t);

private:
    engine::Routine Expire(float seconds);
    void Touched(engine::GameObject& other);
};

}  // namespace game
