/*
 * Describes Car to the engine as a Vehicle.
 */
#include "game/city/Car.hpp"

#include "engine/scene/Fields.hpp"

namespace game {

// Car declares no data members, so no Field calls follow.
void Car::Describe(engine::TypeBuilder<Car>& t) { t.Base<Vehicle>(); }

}  // namespace game
