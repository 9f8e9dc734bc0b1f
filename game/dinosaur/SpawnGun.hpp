#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// One per level: drops a random weapon pick-up somewhere in its rectangle (`x` by `z` metres, centred on
// it) every `minTimeSpawn` to `maxTimeSpawn` seconds, from its first frame for as long as the level runs.
// Collapsing buildings also drop from its `guns`.
class SpawnGun : public engine::Behaviour {
public:
    static inline engine::Handle<SpawnGun> Instance;
    static SpawnGun* Get() { return Instance.Get(); }

    float x = 0.0f, z = 0.0f;
    std::vector<engine::Template> guns;
    float minTimeSpawn = 20.0f, maxTimeSpawn = 40.0f;

    void Awake() override { Instance = this; }
    void Start() override;

    static void Describe(engine::TypeBuilder<SpawnGun>& t);

private:
    engine::Routine SpawnRoutine();
};

}  // namespace game
