#pragma once
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "game/dinosaur/BulletWeapon.hpp"

namespace game {

// A gun's bullet: flies straight along its up axis at `force` m/s and hits the first thing its body
// touches, then goes back to its pool. One that touches nothing goes back after `lifeTime` seconds (0:
// it flies on).
class Bullet : public BulletWeapon, public engine::ICollisionHandler {
public:
    engine::Handle<engine::Rigidbody> myRigid;
    float lifeTime = 0.0f;

    void Awake() override;
    void Shoot(engine::Handle<engine::GameObject> target) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    static void Describe(engine::TypeBuilder<Bullet>& t) {
        t.Base<BulletWeapon>().Field("lifeTime", &Bullet::lifeTime);
    }

private:
    engine::Routine Expire(float seconds);
};

}  // namespace game
