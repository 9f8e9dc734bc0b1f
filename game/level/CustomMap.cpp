/*
 * Populates the sandbox at its start with as many people as the set-up asks for. SpawnObjectMap
 * checks the set-up and its scene data, then draws a template, a place and an offset for each
 * person. SpawnObjectPool gets the person from GetObject, moves it and activates it. The holder's
 * children are the pool, and an inactive child is a free one.
 */
#include "game/level/CustomMap.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/DataManager.hpp"

namespace game {

namespace {
// The set-up's "People", read afresh each time; absent without the set-up.
int PeopleWanted() {
    const DataManager* data = DataManager::Get();
    if (data == nullptr || !data->listVariableCustomMap) return 0;
    const auto& settings = *data->listVariableCustomMap;
    const auto it = settings.find("People");
    return it != settings.end() ? it->second : 0;
}
}  // namespace

void CustomMap::SpawnObjectMap() {
    placed = 0;
    const DataManager* data = DataManager::Get();
    // A missing "People" entry is an error, while an entry of 0 or less is a valid set-up that
    // quietly places nobody.
    if (data == nullptr || !data->listVariableCustomMap || data->listVariableCustomMap->count("People") == 0) {
        engine::Log::Error("sandbox started without its set-up (no \"People\" setting); nobody is placed");
        return;
    }
    engine::Log::Info("sandbox: People = {}", PeopleWanted());
    if (PeopleWanted() <= 0) return;
    if (peoplePrefabs.empty() || posPeople.empty() || !peopleParent) {
        engine::Log::Error("CustomMap on '{}' needs peoplePrefabs, posPeople and peopleParent; nobody is placed",
                           gameObject()->name);
        return;
    }
    // `placed` goes up only after a person stands, so an early stop leaves the true number for the
    // report.
    while (placed < PeopleWanted()) {
        const auto& prefab =
            peoplePrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(peoplePrefabs.size())))];
        const auto& place =
            posPeople[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(posPeople.size())))];
        const int dx = engine::Random::Range(-SPREAD, SPREAD);
        const int dz = engine::Random::Range(-SPREAD, SPREAD);
        // An empty entry ends the placing when it is drawn; the people placed before it stay.
        if (!prefab || !place) {
            engine::Log::Error("CustomMap on '{}': a person template or place is missing; placing stops at {}",
                               gameObject()->name, placed);
            return;
        }
        // The offset leaves the height alone: a place at (100, 0, 40) with draws -10 and 9 gives
        // (90, 0, 49).
        const glm::vec3 base = place->transform().position();
        SpawnObjectPool(*prefab.get(), *peopleParent,
                        base + glm::vec3(static_cast<float>(dx), 0.0f, static_cast<float>(dz)));
        ++placed;
    }
}

engine::GameObject* CustomMap::SpawnObjectPool(const engine::GameObject& prefab, engine::GameObject& holder,
                                               const glm::vec3& position) {
    engine::GameObject* obj = GetObject(prefab, holder);
    obj->transform().SetPosition(position);
    // Takes the person out of the pool; left inactive, it would be found again by the next
    // GetObject and moved away.
    obj->SetActive(true);
    // A full turn about y equals no turn, so a reused person loses its old heading.
    obj->transform().SetEulerAngles({0.0f, 360.0f, 0.0f});
    return obj;
}

engine::GameObject* CustomMap::GetObject(const engine::GameObject& prefab, engine::GameObject& holder) {
    for (int i = 0; i < holder.childCount(); ++i)
        if (!holder.GetChild(i)->activeSelf()) return holder.GetChild(i);
    return engine::World::Get().Instantiate(prefab, &holder);
}

void CustomMap::Describe(engine::TypeBuilder<CustomMap>& t) {
    t.Field("peoplePrefabs", &CustomMap::peoplePrefabs)
        .Field("peopleParent", &CustomMap::peopleParent)
        .Field("posPeople", &CustomMap::posPeople);
}

}  // namespace game
