#pragma once
#include "engine/core/Routine.hpp"
#include "engine/scene/Fields.hpp"
#include "game/city/Vehicle.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// A tank: it drives at the dinosaur until within RANGE, then stops and fires one heavy shot of `damage`
// every SHOT_PERIOD seconds, no projectile, its turret (`Gun`) turned at the dinosaur. Damage to it, its
// score, the tank mission and its death are the Vehicle's.
class TankVehicle : public Vehicle {
public:
    static constexpr float RANGE = 50.0f;
    static constexpr float SHOT_PERIOD = 8.0f;
    static constexpr float CHASE_PERIOD = 0.1f;
    static constexpr int GUN_CHANNEL = SoundChannel::TANK_GUN;

    int damage = 500;  // one shot's damage

    void Start() override;

    static void Describe(engine::TypeBuilder<TankVehicle>& t) {
        t.Base<Vehicle>().Field("damage", &TankVehicle::damage);
    }

protected:
    void Resume() override;

private:
    engine::Routine Movement();
    engine::Routine Shoot();
};

}  // namespace game
