#pragma once
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/army/ArmedVehicle.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// An army car with a machine gun: within RANGE it fires a two-second burst every BURST_PERIOD seconds:
// `damage` in four equal parts at 0, 0.5, 1 and 2 s, no projectile, its muzzle flash (`particle`)
// showing meanwhile.
class ArmyVehicle : public ArmedVehicle {
public:
    static constexpr float RANGE = 30.0f;
    static constexpr float BURST_PERIOD = 5.0f;  // seconds between two decisions in range
    static constexpr int GUN_CHANNEL = SoundChannel::ARMY_CAR_GUN;

    float burstDamage() const { return damage; }

    static void Describe(engine::TypeBuilder<ArmyVehicle>& t);

protected:
    void Resume() override;
    float Range() const override { return RANGE; }
    float FirePeriod() const override { return BURST_PERIOD; }
    engine::Routine Shoot() override;

private:
    float damage = 100.0f;                        // one burst's damage
    engine::Handle<engine::GameObject> particle;  // the muzzle flash, shown while a burst lasts
};

}  // namespace game
