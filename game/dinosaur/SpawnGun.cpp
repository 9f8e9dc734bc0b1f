/*
 * Drops randomly chosen weapons around the spawner at random intervals, through the
 * ParticlesFactory pool. Start launches one routine, which waits, drops and then starts its
 * successor.
 */
#include "game/dinosaur/SpawnGun.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/scene/Fields.hpp"
#include "game/effects/ParticlesFactory.hpp"

namespace game {

void SpawnGun::Start() { StartRoutine(SpawnRoutine()); }

engine::GameObject* SpawnGun::Drop(const engine::Template& gun, const glm::vec3& at) {
    ParticlesFactory* factory = ParticlesFactory::Get();
    // Null is returned when there is no factory or the template is empty.
    if (factory == nullptr || !gun) return nullptr;
    return factory->SpawnObjectPool(gun, nullptr, at);
}

engine::Routine SpawnGun::SpawnRoutine() {
    co_await engine::Wait{engine::Random::Range(minTimeSpawn, maxTimeSpawn)};
    if (!guns.empty() && ParticlesFactory::Get() != nullptr) {
        // The upper bound is exclusive: three guns give an index from 0 to 2.
        const auto& gun = guns[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(guns.size())))];
        // The area is centred on the spawner and keeps its height; an x of 10 gives offsets from
        // -5 to 5.
        const glm::vec3 at = transform().position() + glm::vec3(engine::Random::Range(-x / 2.0f, x / 2.0f), 0.0f,
                                                                engine::Random::Range(-z / 2.0f, z / 2.0f));
        Drop(gun, at);
    }
    // Runs even when nothing was dropped, so the chain continues, with a fresh delay each round.
    StartRoutine(SpawnRoutine());
}

void SpawnGun::Describe(engine::TypeBuilder<SpawnGun>& t) {
    t.Field("x", &SpawnGun::x)
        .Field("z", &SpawnGun::z)
        .Field("guns", &SpawnGun::guns)
        .Field("minTimeSpawn", &SpawnGun::minTimeSpawn)
        .Field("maxTimeSpawn", &SpawnGun::maxTimeSpawn)
        .Field("copiesAtLoad", &SpawnGun::copiesAtLoad);
}

}  // namespace game
