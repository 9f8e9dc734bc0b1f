#pragma once
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/army/ArmedVehicle.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// A tank: it drives at the dinosaur until within RANGE (the navigation stops it there), then fires one
// heavy shot of `damage` every SHOT_PERIOD seconds, no projectile, its turret (`Gun`) turned at the
// dinosaur.
class TankVehicle : public ArmedVehicle {
public:
    static constexpr float RANGE = 50.0f;
    static constexpr float SHOT_PERIOD = 8.0f;
    static constexpr int GUN_CHANNEL = SoundChannel::TANK_GUN;

    int damage = 500;  // one shot's damage

    static void Describe(engine::TypeBuilder<TankVehicle>& t);

protected:
    float Range() const override { return RANGE; }
    float FirePeriod() const override { return SHOT_PERIOD; }
    bool StopsAtRange() const override { return true; }
    engine::Routine Shoot() override;
};

}  // namespace game
