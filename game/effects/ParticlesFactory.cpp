/*
 * Hands out ready-made objects from pools, where deactivating an object is what gives it back.
 * Start fills the pools; after that a request finds a free child or adds one, and the spawning
 * methods place and activate it. Explosions go through SpawnParticle, which adds impact, sound and
 * a timed return, while objects from SpawnObjectPool stay out until something else deactivates
 * them. Pools kept by name need GO, so Start must run before the first of them is made.
 */
#include "game/effects/ParticlesFactory.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/DataManager.hpp"
#include "game/dinosaur/SpawnGun.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/Impacts.hpp"

namespace game {

void ParticlesFactory::Start() {
    Instance = this;
    dictParent.clear();
    // GO has to exist before the gun pools below are filled, because a new named container is
    // copied from it.
    GO = engine::World::Get().activeScene().CreateObject("GO");
    // Everything the level will show is made now, with the level, instead of in the middle of a fight.
    PrewarmExplosions();
    if (const SpawnGun* guns = SpawnGun::Get())
        for (const engine::Template& gun : guns->guns) Prewarm(gun, guns->copiesAtLoad);
}

void ParticlesFactory::PrewarmExplosions() {
    if (const DataManager* data = DataManager::Get()) {
        // Three parallel arrays: index 0 is small, 1 medium and 2 big in each. A size without a
        // container is skipped.
        const engine::Template* templates[3] = {&data->smallExplosive, &data->mediumExplosive, &data->bigExplosive};
        engine::GameObject* containers[3] = {small.Get(), medium.Get(), big.Get()};
        const int copies[3] = {smallCopies, mediumCopies, bigCopies};
        for (size_t i = 0; i < 3; ++i) {
            if (containers[i] != nullptr) PrewarmInto(*templates[i], *containers[i], copies[i]);
        }
    }
}

void ParticlesFactory::PrewarmInto(const engine::Template& tpl, engine::GameObject& container, int count) {
    if (!tpl) return;
    std::vector<engine::GameObject*> made;
    // Children already there count, busy or free, so a pool of 2 with count = 6 gains 4 and a full
    // pool is left alone.
    while (container.childCount() < count) {
        engine::GameObject* copy = engine::World::Get().Instantiate(*tpl.get(), &container);
        if (copy == nullptr) break;
        made.push_back(copy);
    }
    // Their bodies are built once now, and kept aside while the copies wait, so that a copy's first
    // showing finds its body ready.
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Current();
    if (physics != nullptr) physics->Flush();
    // Switching off waits until after Flush and touches only the copies made here; others in the
    // pool keep their state.
    for (engine::GameObject* copy : made) copy->SetActive(false);
    // Parked, those shells are anyone's: as many again are kept for the copies, so that other bodies
    // coming into play meanwhile do not leave a copy's first showing to make one.
    if (physics != nullptr)
        for (const engine::GameObject* copy : made) physics->Reserve(*copy);
}

void ParticlesFactory::Prewarm(const engine::Template& tpl, int count) {
    if (!tpl || count <= 0) return;
    // An entry whose container is gone counts as missing, and a new container is made.
    auto it = dictParent.find(tpl.name());
    engine::GameObject* holder = it != dictParent.end() ? it->second.Get() : nullptr;
    engine::GameObject* first = nullptr;
    if (holder == nullptr) {
        // The first copy makes the container, as a first request would.
        first = GetObjectPool(tpl);
        if (first == nullptr) return;
        holder = first->parent();
    }
    if (holder != nullptr) PrewarmInto(tpl, *holder, count);  // places the first copy's body too
    // PrewarmInto parks only the copies it made itself, so the first one is freed here. With count
    // = 4 and a new container, it made 3 and this is the fourth.
    if (first != nullptr) first->SetActive(false);
}

// The copy comes back neither moved nor activated. Until the caller activates a reused one, it
// still counts as free and a second request would get it too.
engine::GameObject* ParticlesFactory::GetObjectPool(const engine::Template& tpl, engine::GameObject* container) {
    if (container == nullptr || !tpl) return nullptr;
    for (int i = 0; i < container->childCount(); ++i)
        if (engine::GameObject* child = container->GetChild(i); !child->activeSelf()) return child;
    return engine::World::Get().Instantiate(*tpl.get(), container);
}

engine::GameObject* ParticlesFactory::GetObjectPool(const engine::Template& tpl) {
    if (!tpl) return nullptr;
    auto it = dictParent.find(tpl.name());
    // The handle is tested as well as the entry, since a container can be destroyed while its
    // entry stays in the map.
    if (it != dictParent.end() && it->second) return GetObjectPool(tpl, it->second.Get());
    if (!GO) return nullptr;
    engine::GameObject* holder = engine::World::Get().Instantiate(*GO.Get(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    holder->name = tpl.name();
    // Replaces a stale entry of the same name, so the next request finds this container.
    dictParent[tpl.name()] = holder;
    return engine::World::Get().Instantiate(*tpl.get(), holder);
}

// Null without a DataManager, or when the size's template or container is unset; SpawnParticle
// logs that case.
engine::GameObject* ParticlesFactory::GetParticle(Explosive ex) {
    const DataManager* data = DataManager::Get();
    if (data == nullptr) return nullptr;
    switch (ex) {
        case Explosive::small:
            return GetObjectPool(data->smallExplosive, small.Get());
        case Explosive::medium:
            return GetObjectPool(data->mediumExplosive, medium.Get());
        default:
            return GetObjectPool(data->bigExplosive, big.Get());
    }
}

void ParticlesFactory::SpawnParticle(Explosive ex, const glm::vec3& position) {
    engine::GameObject* e = GetParticle(ex);
    if (e == nullptr) {
        engine::Log::Warning("no explosion of size {} to show: check DataManager's templates and the pools",
                             static_cast<int>(ex));
        return;
    }
    // Position first, so whatever runs on activation already sees the new place.
    e->transform().SetPosition(position);
    e->SetActive(true);
    // Small explosions are for show and cause no impact; the other two sizes pass their own
    // strength.
    if (ex != Explosive::small)
        Impacts::At(position, ex == Explosive::big ? Impacts::EXPLOSION_BIG : Impacts::EXPLOSION_MEDIUM);

    // Sound is optional: without a manager or a channel the explosion is still shown and timed.
    if (SoundManager* sound = SoundManager::Get(); sound != nullptr && sound->totalVolume > 0) {
        engine::AudioSource* channel = sound->Channel(engine::Random::Range(SoundChannel::FIRST, sound->totalVolume));
        audioSource = channel;
        if (channel != nullptr) {
            channel->Stop();
            if (!sound->explose.empty()) channel->PlayOneShot(sound->explose[0]);
            channel->volume = engine::Random::Range(0.6f, 0.8f);
        }
    }
    StartRoutine(DisableEffect(e));
}

engine::GameObject* ParticlesFactory::SpawnObjectPool(const engine::Template& tpl, engine::GameObject* container,
                                                      const glm::vec3& position) {
    engine::GameObject* o = container != nullptr ? GetObjectPool(tpl, container) : GetObjectPool(tpl);
    if (o == nullptr) return nullptr;
    o->transform().SetPosition(position);
    o->SetActive(true);
    return o;
}

engine::Routine ParticlesFactory::DisableEffect(engine::Handle<engine::GameObject> go) {
    co_await engine::Wait{EFFECT_SECONDS};
    // The object may have been destroyed during the wait, so the handle is tested before use.
    if (go) go->SetActive(false);
}

void ParticlesFactory::Describe(engine::TypeBuilder<ParticlesFactory>& t) {
    t.Field("small", &ParticlesFactory::small)
        .Field("medium", &ParticlesFactory::medium)
        .Field("big", &ParticlesFactory::big)
        .Field("smallCopies", &ParticlesFactory::smallCopies)
        .Field("mediumCopies", &ParticlesFactory::mediumCopies)
        .Field("bigCopies", &ParticlesFactory::bigCopies);
}

}  // namespace game
