#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

class BulletController;

// A stand-alone armed vehicle (not a Vehicle): it pushes itself at the dinosaur with impulses every
// 0.1 s and, within RANGE, fires its enemy bullet every 5 s. Its own health: the dinosaur's touch takes
// PlayerManager.damage each time; destroyed, it scores POINTS once (no mission, no wave-3 count), plays
// "die" and is gone 2 s later.
class ArmyVehicleManager : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr float RANGE = 50.0f;
    static constexpr float SHOT_PERIOD = 5.0f;
    static constexpr float PUSH_PERIOD = 0.1f;
    static constexpr int POINTS = 5;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void GetHit(float dmg);

    bool dead() const { return isDead; }
    float Health() const { return health; }

    static void Describe(engine::TypeBuilder<ArmyVehicleManager>& t);

private:
    engine::Routine Movement();
    engine::Routine Shoot();
    engine::Routine WaitToDead();

    float speed = 20.0f;  // strength of each push
    engine::Handle<engine::GameObject> Gun;
    float health = 200.0f;
    bool isDead = false;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::Rigidbody> rigid;
    float timeUpdate = 0.0f;
    engine::Handle<BulletController> bullet;
};

}  // namespace game
