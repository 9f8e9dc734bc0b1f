#include "game/city/ThingCollision.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collision.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

void ThingCollision::Awake() {
    pos = transform().position();
    rot = transform().rotation();
}

void ThingCollision::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject != nullptr && c.gameObject->tag == "Player" && PlayerManager::InPlay()) GetAttack();
}

void ThingCollision::GetAttack() {
    if (isCall) return;
    isCall = true;
    ScoreManager* s = ScoreManager::Get();
    const std::string& tag = gameObject()->tag;
    int points = POINTS;
    if (tag == "Candestroy5Point") points = POINTS_5;
    if (tag == "Gas") points = POINTS_GAS;
    if (s != nullptr) s->curScore += points;
    if (tag == "Gas")
        if (ParticlesFactory* f = ParticlesFactory::Get()) f->SpawnParticle(Explosive::medium, transform().position());
    if (s != nullptr)
        if (UIMapManager* hud = UIMapManager::Get()) hud->CalculatorScore(s->curScore);
    if (isRespawn) StartRoutine(Respawn());
}

engine::Routine ThingCollision::Respawn() {
    co_await engine::Wait{timeRespawn};
    transform().SetPosition(pos);
    transform().SetRotation(rot);
    isCall = false;
}

}  // namespace game
