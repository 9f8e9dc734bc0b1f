#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// One per level: drops a random weapon pick-up somewhere in its rectangle (`x` by `z` metres, centred on
// it) every `minTimeSpawn` to `maxTimeSpawn` seconds, from its first frame for as long as the level runs.
// Collapsing buildings also drop from its `guns`, through Drop. A pick-up lying on the ground is never
// taken by a later drop; `copiesAtLoad` of each kind are made with the level so the first drops make none.
class SpawnGun : public engine::Behaviour {
public:
    static inline engine::Handle<SpawnGun> Instance;
    static SpawnGun* Get() { return Instance.Get(); }

    float x = 0.0f, z = 0.0f;
    std::vector<engine::Template> guns;
    float minTimeSpawn = 20.0f, maxTimeSpawn = 40.0f;
    int copiesAtLoad = 4;  // pick-ups of each kind made with the level

    void Awake() override { Instance = this; }
    void Start() override;

    // Drops `gun` at `at` from the level's pools; the pick-up, or null.
    engine::GameObject* Drop(const engine::Template& gun, const glm::vec3& at);

    static void Describe(engine::TypeBuilder<SpawnGun>& t);

private:
    engine::Routine SpawnRoutine();
};

}  // namespace game
