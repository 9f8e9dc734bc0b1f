#pragma once
#include <functional>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/army/ArmyType.hpp"

namespace game {

// The level's pools of army units, one holder object per ArmyType: each unit is a child of its holder,
// active while in play and inactive while free. A request takes the free child with the lowest index or,
// with none free, makes a new child from DataManager's template of that type; pools never shrink. A unit
// that is done deactivates itself, which hands it back; the factory never takes one back itself.
//
// Placement is relative to the holder, so the holders belong at the scene origin, unturned and unscaled.
class ArmyFactory : public engine::Behaviour {
public:
    static inline engine::Handle<ArmyFactory> Instance;
    static ArmyFactory* Get() { return Instance.Get(); }

    // Arrival scatter: whole metres drawn from [SCATTER_MIN, SCATTER_MAX) on x and on z.
    static constexpr int SCATTER_MIN = -10;
    static constexpr int SCATTER_MAX = 10;

    engine::Handle<engine::GameObject> helicopter, tank, armyCar, policeCar, ambulance, armyRPG, armyRife, armySniper,
        armySubmachine, armyShotgun;
    int count = 0;  // children of the holder searched last
    // Told of every unit SpawnArmy hands out, once it is active (tools and tests watch the waves).
    std::function<void(ArmyType, engine::GameObject&)> onSpawn;

    void Awake() override;

    // A unit of type `at`, free or new, as it is (a new one is inactive when its template is); null when
    // the level has no holder or DataManager no template for that type.
    engine::GameObject* GetArmy(ArmyType at);
    // A unit of type `at` placed within the scatter of `pos` (a world position) and activated; null as
    // for GetArmy.
    engine::GameObject* SpawnArmy(ArmyType at, const glm::vec3& pos);

    engine::GameObject* Holder(ArmyType at) const;

    static void Describe(engine::TypeBuilder<ArmyFactory>& t);

private:
    bool reported_[ARMY_TYPE_COUNT] = {};  // a missing holder or template is logged once per type
};

}  // namespace game
