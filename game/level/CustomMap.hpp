#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// Fills the sandbox with the number of people the player chose in its set-up ("People"), each within
// 10 m of one of the places in `posPeople`, as children of the pool holder `peopleParent`.
class CustomMap : public engine::Behaviour {
public:
    static constexpr int SPREAD = 10;  // offsets on x and z are drawn from -10 to 9

    std::vector<engine::Template> peoplePrefabs;
    engine::Handle<engine::GameObject> peopleParent;
    std::vector<engine::Handle<engine::GameObject>> posPeople;

    // People placed by the last SpawnObjectMap, for the report.
    int placed = 0;

    void Start() override { SpawnObjectMap(); }

    void SpawnObjectMap();
    engine::GameObject* SpawnObjectPool(const engine::GameObject& prefab, engine::GameObject& holder,
                                        const glm::vec3& position);
    // The first inactive child of the holder, whatever it was made from; else a new one from the template.
    static engine::GameObject* GetObject(const engine::GameObject& prefab, engine::GameObject& holder);

    static void Describe(engine::TypeBuilder<CustomMap>& t);
};

}  // namespace game
