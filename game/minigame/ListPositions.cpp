/*
 * Registers the slot list by name with the engine's record builder.
 */
#include "game/minigame/ListPositions.hpp"

#include "engine/scene/Fields.hpp"

namespace game {

void ListPositions::Describe(engine::RecordBuilder<ListPositions>& r) { r.Field("listPos", &ListPositions::listPos); }

}  // namespace game
