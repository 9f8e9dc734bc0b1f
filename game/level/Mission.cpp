/*
 * Finds the table row of a mission kind by its number and binds a mission's fields for scene data.
 */
#include "game/level/Mission.hpp"

#include "engine/scene/Fields.hpp"

namespace game {

const MissionKindInfo* MissionInfo(int type) {
    if (type < 0 || type >= MISSION_KIND_COUNT) return nullptr;
    return &MISSION_KINDS[static_cast<size_t>(type)];
}

void Mission::Describe(engine::RecordBuilder<Mission>& r) {
    r.Field("type", &Mission::type).Field("target", &Mission::target);
}

}  // namespace game
