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
// Collapsing buildings also drop from its `guns`, through Drop. At most `maxOnGround` pick-ups lie in the
// level at once: a drop beyond that takes the one lying longest away first (back to its pool), so
// weapons nobody collects do not pile up over a long level.
class SpawnGun : public engine::Behaviour {
public:
    static inline engine::Handle<SpawnGun> Instance;
    static SpawnGun* Get() { return Instance.Get(); }

    float x = 0.0f, z = 0.0f;
    std::vector<engine::Template> guns;
    float minTimeSpawn = 20.0f, maxTimeSpawn = 40.0f;
    int maxOnGround = 4;  // 0 or less: no bound

    void Awake() override;
    void Start() override;

    // Drops `gun` at `at` from the level's pools, keeping to `maxOnGround`; the pick-up, or null.
    engine::GameObject* Drop(const engine::Template& gun, const glm::vec3& at);
    // Pick-ups of this level still lying where they fell, oldest first.
    int lyingCount() const;

    static void Describe(engine::TypeBuilder<SpawnGun>& t);

private:
    engine::Routine SpawnRoutine();
    void ForgetTaken();

    struct Lying {
        engine::Handle<engine::GameObject> item;
        engine::Handle<engine::GameObject> pool;  // the container it fell into; the dinosaur takes it out
    };
    std::vector<Lying> lying_;  // oldest first
};

}  // namespace game
