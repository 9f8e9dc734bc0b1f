/*
 * Wears a building down under the dinosaur's contact and stages its fall. Each admitted contact
 * goes through GetHit, which lowers health, shakes the model, plays a crash and passes the damage
 * on to the wear display. The hit that leaves health below zero also sets isDead, which shuts out
 * further hits, and starts the sinking, the dust, the rewards and the delayed switch-off. Start
 * has to run before the first hit, because wear is measured against the health it records.
 */
#include "game/city/BuildingContruction.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/tween/Tween.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/Shake.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/SpawnGun.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/Impacts.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"

namespace game {

void BuildingContruction::Start() {
    oriPos = transform().localPosition();
    if (const engine::GameObject* model = gameObject()->FindChild(MODEL_CHILD))
        modelPos = model->transform().localPosition();
    isDead = false;
    maxHealth = health;
    wear.Start(*gameObject());
}

// Both the first touch and continued contact lead here, so leaning on a building can hurt it
// repeatedly; refusal decides by the clock which contacts count. The other tests come first, so
// contacts that could do no damage are not offered to it.
void BuildingContruction::OnContact(const engine::Collision& c) {
    if (isDead || c.gameObject == nullptr || c.gameObject->tag != TAG_PLAYER || !PlayerManager::InPlay()) return;
    if (!refusal.Admit(engine::Time::time())) return;
    GetHit(PlayerManager::TouchDamage(c));
}

// Sets the remembered position instead of undoing an offset, so overlapping shakes still end with
// the model in the same place.
void BuildingContruction::ReScale() {
    if (engine::GameObject* model = gameObject()->FindChild(MODEL_CHILD)) model->transform().SetLocalPosition(modelPos);
}

void BuildingContruction::GetHit(int damage) {
    if (isDead) return;
    health -= damage;
    // The shake finishes later, when the building may be gone; the handle then yields null, where
    // a captured raw pointer would dangle.
    engine::Handle<BuildingContruction> self(this);
    ShakeModel(*gameObject(), 0.4f, glm::vec3(0.5f)).OnComplete([self] {
        if (BuildingContruction* b = self.Get()) b->ReScale();
    });
    if (SoundManager* sound = SoundManager::Get()) audioSource = sound->PlayCrash(SoundChannel::FIRST);
    const PlayerController* player = PlayerController::Get();
    // This runs for the fatal hit too, so the building shows full wear as it falls. Without a
    // player the push is given the building's own position, and the lean then falls back to a
    // fixed direction.
    wear.Hit(*gameObject(), BuildingWear::WearOf(health, maxHealth),
             player != nullptr ? player->transform().position() : transform().position());
    // Exactly 0 still stands; the next hit brings it down.
    if (health >= 0) return;

    const glm::vec3 at = transform().position();
    ParticlesFactory* factory = ParticlesFactory::Get();
    // The draw gives 0 to 99, and the 20 values below the limit make the one-in-five chance.
    if (engine::Random::Range(0, 100) < WEAPON_DROP_PERCENT) {
        SpawnGun* spawner = SpawnGun::Get();
        // An empty list drops nothing.
        if (spawner != nullptr && !spawner->guns.empty() && factory != nullptr) {
            const auto& gun =
                spawner->guns[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawner->guns.size())))];
            spawner->Drop(gun, at + glm::vec3(0.0f, 2.0f, 0.0f));
        }
    }
    // Set before the rewards below, and tested at the top of GetHit, so one building pays its
    // score and counts for the mission once.
    isDead = true;
    engine::Tweens::LocalMoveY(transform(), -10.0f, 3.0f);
    if (factory != nullptr) factory->SpawnParticle(Explosive::big, at);
    wear.Collapse(*gameObject());
    Impacts::Collapse(at, wear.height());
    StartRoutine(WaitToDisable(time));

    if (ScoreManager* s = ScoreManager::Get()) s->AddToCombo(score);
    if (MapController* map = MapController::Get()) map->CountDestroyed(TypeMission::Building);
}

// The rubble is placed before the wait, so it is there while the building still sinks. It is
// created at a position and not under the unit, so switching the unit off leaves it standing.
engine::Routine BuildingContruction::WaitToDisable(float seconds) {
    engine::GameObject* unit = gameObject()->parent();
    if (const DataManager* data = DataManager::Get(); data != nullptr && data->houseBroken) {
        const glm::vec3 at = unit != nullptr ? unit->transform().position() : transform().position();
        const float yaw = static_cast<float>(engine::Random::Range(0, 360));
        engine::GameObject* rubble = engine::World::Get().Instantiate(
            *data->houseBroken.get(), at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        rubble->transform().SetLocalScale(glm::vec3(engine::Random::Range(0.006f, 0.008f)));
    }
    // With the default time of 4 this waits 2 s, so the unit disappears before the 3 s sinking
    // tween has run its course.
    co_await engine::Wait{seconds * 0.5f};
    // Switching off the unit also hides the wear effect, which hangs under the unit and not under
    // this object.
    if (unit != nullptr)
        unit->SetActive(false);
    else
        gameObject()->SetActive(false);
}

void BuildingContruction::Describe(engine::TypeBuilder<BuildingContruction>& t) {
    t.Field("health", &BuildingContruction::health)
        .Field("time", &BuildingContruction::time)
        .Field("score", &BuildingContruction::score);
}

}  // namespace game
