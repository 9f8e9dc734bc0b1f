#pragma once
#include <string>

#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/city/Vehicle.hpp"

namespace game {

// An army vehicle that hunts the dinosaur: it drives at it on the navigation mesh and, once within
// Range(), stops and opens fire every FirePeriod() seconds, its gun (`Gun`) turned at the dinosaur
// meanwhile. What a shot does is the vehicle's own; damage to it, its score, its mission and its death
// are the Vehicle's.
class ArmedVehicle : public Vehicle {
public:
    static constexpr float CHASE_PERIOD = 0.1f;  // seconds between two decisions out of range

    void Start() override;
    static void Describe(engine::TypeBuilder<ArmedVehicle>& t);

protected:
    // Back from the pool for a new wave: it drives in again as on its first frame.
    void Resume() override;

    virtual float Range() const = 0;
    virtual float FirePeriod() const = 0;
    // Whether the chase asks the navigation to stop at Range() rather than at the dinosaur.
    virtual bool StopsAtRange() const { return false; }
    // One round of fire, started each FirePeriod() while in range.
    virtual engine::Routine Shoot() = 0;

    // The gun's report on its own shared channel (cut short and restarted) at a volume in [0.12, 0.23].
    void PlayGunSound(int channel, const std::string& clip);

private:
    void Fetch();
    engine::Routine Movement();
};

}  // namespace game
