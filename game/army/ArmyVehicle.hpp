#pragma once
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/Fields.hpp"
#include "game/city/Vehicle.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// An army car with a machine gun: it drives at the dinosaur on the navigation mesh and, within RANGE,
// stops and fires a two-second burst every BURST_PERIOD seconds: `damage` in four equal parts at 0, 0.5,
// 1 and 2 s, no projectile, its muzzle flash (`particle`) showing meanwhile. Damage to it, its score, the
// army-car mission and its death are the Vehicle's.
class ArmyVehicle : public Vehicle {
public:
    static constexpr float RANGE = 30.0f;
    static constexpr float BURST_PERIOD = 5.0f;  // seconds between two decisions in range
    static constexpr float CHASE_PERIOD = 0.1f;  // seconds between two decisions out of range
    static constexpr int GUN_CHANNEL = SoundChannel::ARMY_CAR_GUN;

    void Start() override;
    float burstDamage() const { return damage; }

    static void Describe(engine::TypeBuilder<ArmyVehicle>& t) {
        t.Base<Vehicle>().Field("damage", &ArmyVehicle::damage).Field("particle", &ArmyVehicle::particle);
    }

protected:
    void Resume() override;

private:
    engine::Routine Movement();
    engine::Routine Shoot();
    void Fetch();

    float damage = 100.0f;                        // one burst's damage
    engine::Handle<engine::GameObject> particle;  // the muzzle flash, shown while a burst lasts
};

}  // namespace game
