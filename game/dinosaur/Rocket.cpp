/*
 * Launch and detonation of the rocket on top of FireBall. Shoot plays a sound and hands the flight
 * to Launch; the first trigger that Detonates accepts spawns the explosion, hits what lies in
 * range and switches the rocket off.
 */
#include "game/dinosaur/Rocket.hpp"

#include <vector>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Fields.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

void Rocket::Shoot(engine::Handle<engine::GameObject> target) {
    if (const SoundManager* sound = SoundManager::Get()) PlayOnEffectChannel(sound->tank);
    Launch(target, lifeTime);
}

void Rocket::OnTriggerEnter(engine::Collider& other) {
    // The rocket deactivates itself at the end of a blast, so another trigger arriving afterwards
    // is ignored and one launch explodes once.
    if (!gameObject()->activeInHierarchy() || !Detonates(other)) return;
    if (const SoundManager* sound = SoundManager::Get(); sound != nullptr && !sound->explose.empty())
        PlayOnEffectChannel(sound->explose[0]);
    SpawnExplosion(explosePrefabs);
    // Handles, not pointers: a hit may switch other objects off or queue their removal.
    std::vector<engine::Handle<engine::GameObject>> inBlast;
    // The rocket's own colliders are left out, so it does not hit itself.
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), rangeAOE))
        if (c != nullptr && c->gameObject() != gameObject()) inBlast.emplace_back(c->gameObject());
    for (const auto& h : inBlast)
        if (h) Hit(h.Get());
    gameObject()->SetActive(false);
}

void Rocket::Describe(engine::TypeBuilder<Rocket>& t) { t.Base<FireBall>().Field("rangeAOE", &Rocket::rangeAOE); }

}  // namespace game
