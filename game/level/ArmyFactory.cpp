/*
 * Hands out army units from pools kept in the scene. SpawnArmy asks GetArmy for a unit, and
 * GetArmy finds the type's holder, reuses an inactive child or instantiates DataManager's
 * template. SpawnArmy then places the unit, activates it, counts it in ArmyStats and tells
 * onSpawn. A child's own active flag is the sole record of whether it is free.
 */
#include "game/level/ArmyFactory.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/core/DataManager.hpp"

namespace game {

namespace {
const engine::Template* TemplateOf(const DataManager& d, ArmyType at) {
    // Indexed by the enum's value, so the order must match ArmyType's. There is no range check
    // here because GetArmy rejects other values before it calls.
    const engine::Template* all[ARMY_TYPE_COUNT] = {&d.helicopter,     &d.tank,       &d.armyCar,  &d.policeCar,
                                                    &d.ambulance,      &d.armyRPG,    &d.armyRife, &d.armySniper,
                                                    &d.armySubmachine, &d.armyShotgun};
    return all[static_cast<int>(at)];
}
}  // namespace

void ArmyFactory::Awake() {
    Instance = this;
    // A new level: the army's figures start from nothing.
    ArmyStats::Reset();
}

engine::GameObject* ArmyFactory::Holder(ArmyType at) const {
    // Same order as TemplateOf's table: if the two drift apart, a type takes its holder from one
    // kind and its template from another.
    const engine::Handle<engine::GameObject>* all[ARMY_TYPE_COUNT] = {
        &helicopter, &tank,     &armyCar,    &policeCar,      &ambulance,
        &armyRPG,    &armyRife, &armySniper, &armySubmachine, &armyShotgun};
    const int i = static_cast<int>(at);
    return i >= 0 && i < ARMY_TYPE_COUNT ? all[i]->Get() : nullptr;
}

engine::GameObject* ArmyFactory::GetArmy(ArmyType at) {
    const int i = static_cast<int>(at);
    if (i < 0 || i >= ARMY_TYPE_COUNT) return nullptr;
    const std::string_view name = engine::EnumNames<ArmyType>::names[static_cast<size_t>(i)];
    engine::GameObject* holder = Holder(at);
    if (holder == nullptr) {
        // Waves ask for the same type batch after batch, hence the flag. The template check below
        // shares it, so whichever problem a type meets first silences the other.
        if (!reported_[i]) engine::Log::Error("ArmyFactory: no pool holder for army type {}", name);
        reported_[i] = true;
        return nullptr;
    }
    count = holder->childCount();
    for (int c = 0; c < count; ++c)
        if (!holder->GetChild(c)->activeSelf()) return holder->GetChild(c);
    const DataManager* data = DataManager::Get();
    const engine::Template* tpl = data != nullptr ? TemplateOf(*data, at) : nullptr;
    // Reached only when no child is free, so a pool that is large enough never needs its template.
    if (tpl == nullptr || !*tpl) {
        if (!reported_[i]) engine::Log::Error("ArmyFactory: DataManager has no template for army type {}", name);
        reported_[i] = true;
        return nullptr;
    }
    return engine::World::Get().Instantiate(*tpl->get(), holder);
}

engine::GameObject* ArmyFactory::SpawnArmy(ArmyType at, const glm::vec3& pos) {
    engine::GameObject* unit = GetArmy(at);
    if (unit == nullptr) return nullptr;
    const int dx = engine::Random::Range(SCATTER_MIN, SCATTER_MAX);
    const int dz = engine::Random::Range(SCATTER_MIN, SCATTER_MAX);
    // Placed before it is activated, so that it is never in play at its old spot. A `pos` of (50,
    // 0, 20) with draws -10 and 9 gives (40, 0, 29).
    unit->transform().SetLocalPosition(pos + glm::vec3(static_cast<float>(dx), 0.0f, static_cast<float>(dz)));
    // This is what takes the unit out of the pool: until then GetArmy would hand out the same
    // child again.
    unit->SetActive(true);
    ArmyStats::Get().spawned[static_cast<size_t>(at)] += 1;
    if (onSpawn) onSpawn(at, *unit);
    return unit;
}

void ArmyFactory::Describe(engine::TypeBuilder<ArmyFactory>& t) {
    t.Field("helicopter", &ArmyFactory::helicopter)
        .Field("tank", &ArmyFactory::tank)
        .Field("armyCar", &ArmyFactory::armyCar)
        .Field("policeCar", &ArmyFactory::policeCar)
        .Field("ambulance", &ArmyFactory::ambulance)
        .Field("armyRPG", &ArmyFactory::armyRPG)
        .Field("armyRife", &ArmyFactory::armyRife)
        .Field("armySniper", &ArmyFactory::armySniper)
        .Field("armySubmachine", &ArmyFactory::armySubmachine)
        .Field("armyShotgun", &ArmyFactory::armyShotgun);
}

}  // namespace game
