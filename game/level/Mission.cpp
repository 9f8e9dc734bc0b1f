#include "game/level/Mission.hpp"

#include "engine/scene/Fields.hpp"
namespace game {

const MissionKindInfo* MissionInfo(int type) {
    static constexpr MissionKindInfo table[] = {
        {"Car: ", "Destroy Car: 0/"},   {"People: ", "Kill People: 0/"},        {"Soldier: ", "Kill Soldier: 0/"},
        {"Tank: ", "Destroy Tank: 0/"}, {"Building: ", "Destroy Building: 0/"}, {"Army Car: ", "Destroy Army Car: 0/"},
    };
    if (type < 0 || type > 5) return nullptr;
    return &table[type];
}

void Mission::Describe(engine::RecordBuilder<Mission>& r) {
    r.Field("type", &Mission::type).Field("target", &Mission::target);
}

}  // namespace game
