/*
 * Exposes hpDonate to the engine's field system under its name.
 */
#include "game/dinosaur/SpellDonate.hpp"

#include "engine/scene/Fields.hpp"

namespace game {

void SpellDonate::Describe(engine::TypeBuilder<SpellDonate>& t) { t.Field("hpDonate", &SpellDonate::hpDonate); }

}  // namespace game
