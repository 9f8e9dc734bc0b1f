#pragma once
#include "game/dinosaur/FireBall.hpp"

namespace game {

// A rocket: flies as a fireball does, but its blast hits every collider within `rangeAOE` metres, once
// per collider (a building with two colliders inside the sphere takes two hits).
class Rocket : public FireBall {
public:
    float rangeAOE = 8.0f;

    void Shoot(engine::Handle<engine::GameObject> target) override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Rocket>& t);
};

}  // namespace game
