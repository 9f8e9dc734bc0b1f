#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/city/Tumble.hpp"

namespace game {

// A simple destructible vehicle: health only, 2 points and a medium explosion, gone 2 s later. The
// dinosaur's body shoves it aside as it does a car.
class VehicleManager : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr int POINTS = 2;

    float health = 50.0f;

    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void FixedUpdate() override;
    void GetHit(float damage);
    static void Describe(engine::TypeBuilder<VehicleManager>& t);

private:
    engine::Routine Dead();
    bool isDead = false;
    Tumble tumble_;
};

}  // namespace game
