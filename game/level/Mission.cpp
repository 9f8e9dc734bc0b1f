#include "game/level/Mission.hpp"

namespace game {

const MissionKindInfo* MissionInfo(int type) {
    if (type < 0 || type >= MISSION_KIND_COUNT) return nullptr;
    return &MISSION_KINDS[static_cast<size_t>(type)];
}

}  // namespace game
