/*
 * Awards points when the player hits a prop, and optionally puts the prop back later. A hit passes
 * from OnCollisionEnter to GetAttack, which sets isCall to block further scoring until Respawn
 * clears it.
 */
#include "game/city/ThingCollision.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/level/ScoreManager.hpp"

namespace game {

// Remembers the starting pose that Respawn restores.
void ThingCollision::Awake() {
    pos = transform().position();
    rot = transform().rotation();
}

void ThingCollision::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject != nullptr && c.gameObject->tag == TAG_PLAYER && PlayerManager::InPlay()) GetAttack();
}

void ThingCollision::GetAttack() {
    if (isCall) return;
    isCall = true;
    const std::string& tag = gameObject()->tag;
    int points = POINTS;
    if (tag == TAG_CAN_DESTROY_5_POINT) points = POINTS_5;
    if (tag == TAG_GAS) points = POINTS_GAS;
    if (ScoreManager* s = ScoreManager::Get()) s->AddToCombo(points);
    // Gas props also set off a medium explosion at the spot where they were hit.
    if (tag == TAG_GAS)
        if (ParticlesFactory* f = ParticlesFactory::Get()) f->SpawnParticle(Explosive::medium, transform().position());
    // Without respawning, isCall stays true and the prop never scores again.
    if (isRespawn) StartRoutine(Respawn());
}

engine::Routine ThingCollision::Respawn() {
    co_await engine::Wait{timeRespawn};
    // The pose is restored before isCall is cleared, so the prop can score again only from its own
    // place.
    transform().SetPosition(pos);
    transform().SetRotation(rot);
    isCall = false;
}

void ThingCollision::Describe(engine::TypeBuilder<ThingCollision>& t) {
    t.Field("isRespawn", &ThingCollision::isRespawn).Field("timeRespawn", &ThingCollision::timeRespawn);
}

}  // namespace game
