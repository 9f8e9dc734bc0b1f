#include "game/dinosaur/SpawnGun.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/scene/Fields.hpp"
#include "game/effects/ParticlesFactory.hpp"

namespace game {

void SpawnGun::Awake() {
    Instance = this;
    lying_.reserve(static_cast<size_t>(std::max(maxOnGround, 0)));
}

void SpawnGun::Start() { StartRoutine(SpawnRoutine()); }

void SpawnGun::ForgetTaken() {
    // Picked up (moved onto the dinosaur), put back or gone: no longer lying in the level.
    std::erase_if(lying_, [](const Lying& l) {
        return !l.item || !l.pool || !l.item->activeSelf() || l.item->parent() != l.pool.Get();
    });
}

int SpawnGun::lyingCount() const {
    int n = 0;
    for (const Lying& l : lying_)
        if (l.item && l.pool && l.item->activeSelf() && l.item->parent() == l.pool.Get()) ++n;
    return n;
}

engine::GameObject* SpawnGun::Drop(const engine::Template& gun, const glm::vec3& at) {
    ParticlesFactory* factory = ParticlesFactory::Get();
    if (factory == nullptr || !gun) return nullptr;
    ForgetTaken();
    if (maxOnGround > 0 && static_cast<int>(lying_.size()) >= maxOnGround) {
        lying_.front().item->SetActive(false);  // free in its pool again, maybe for this very drop
        lying_.erase(lying_.begin());
    }
    engine::GameObject* item = factory->SpawnObjectPool(gun, nullptr, at);
    if (item != nullptr && maxOnGround > 0) lying_.push_back({item, item->parent()});
    return item;
}

engine::Routine SpawnGun::SpawnRoutine() {
    co_await engine::Wait{engine::Random::Range(minTimeSpawn, maxTimeSpawn)};
    if (!guns.empty() && ParticlesFactory::Get() != nullptr) {
        const auto& gun = guns[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(guns.size())))];
        const glm::vec3 at = transform().position() + glm::vec3(engine::Random::Range(-x / 2.0f, x / 2.0f), 0.0f,
                                                                engine::Random::Range(-z / 2.0f, z / 2.0f));
        Drop(gun, at);
    }
    StartRoutine(SpawnRoutine());
}

void SpawnGun::Describe(engine::TypeBuilder<SpawnGun>& t) {
    t.Field("x", &SpawnGun::x)
        .Field("z", &SpawnGun::z)
        .Field("guns", &SpawnGun::guns)
        .Field("minTimeSpawn", &SpawnGun::minTimeSpawn)
        .Field("maxTimeSpawn", &SpawnGun::maxTimeSpawn)
        .Field("maxOnGround", &SpawnGun::maxOnGround);
}

}  // namespace game
