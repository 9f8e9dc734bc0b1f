#pragma once
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "game/dinosaur/BulletWeapon.hpp"

namespace game {

// A fireball: thrown at the aim marker, it bursts into its explosion on the first thing that enters its
// trigger (the dinosaur's fear range lets it through) and hits that thing; unexploded, it goes out after
// `lifeTime` seconds.
class FireBall : public BulletWeapon, public engine::ITriggerHandler {
public:
    float lifeTime = 3.0f;
    engine::Template explosePrefabs;
    engine::Handle<engine::Rigidbody> myrigid;

    void Awake() override;
    void Shoot(engine::Handle<engine::GameObject> target) override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<FireBall>& t);

protected:
    // Zeroes the body, faces the target and throws it; out after `lifeTime`.
    void Launch(engine::Handle<engine::GameObject> target, float life);
    engine::Routine Disable(float seconds);
    // Whether a trigger entry sets it off: not the fear range, not the dinosaur itself.
    static bool Detonates(const engine::Collider& other);
    void SpawnExplosion(const engine::Template& effect);
};

}  // namespace game
