/*
 * Holds what the weapons' shots share: aiming, the firing sound, the shooter test, the push and
 * the damage. Hit chooses the effect by the target's tag, then looks for the component that goes
 * with it; without that component no damage is done. WeaponStats counts a target only if it was
 * still standing or alive before the hit, so striking a wreck or a body adds nothing.
 */
#include "game/dinosaur/BulletWeapon.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyManager.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/ThingCollision.hpp"
#include "game/city/Vehicle.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/WeaponStats.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

// Soldiers share the People tag with pedestrians, so the component is what tells them apart.
bool IsSoldier(const engine::GameObject& person) { return person.GetComponent<ArmyManager>() != nullptr; }

// True means that this call started the death, which is what Hit relies on for its count.
bool KillSoldier(engine::GameObject& soldier) {
    auto* army = soldier.GetComponent<ArmyManager>();
    // One that is already falling (trampled, or hit a moment ago) dies once.
    if (army == nullptr || army->dying()) return false;
    army->Dead();
    return true;
}

void BulletWeapon::Shoot(engine::Handle<engine::GameObject>) {}

bool BulletWeapon::IsShooter(const engine::GameObject& go) {
    const PlayerController* player = PlayerController::Get();
    if (player == nullptr) return false;
    // Climbs through the parents, because the collider touched may sit on a child of the player's
    // object.
    for (const engine::GameObject* g = &go; g != nullptr; g = g->parent())
        if (g == player->gameObject()) return true;
    return false;
}

// Plays from the player's own audio source, and stays silent when the player, its manager, the
// source or the clip name is missing.
void BulletWeapon::PlayOnEffectChannel(const std::string& clip) {
    const PlayerController* player = PlayerController::Get();
    const PlayerManager* body = player != nullptr ? player->playerManager.Get() : nullptr;
    if (body == nullptr || !body->audio1 || clip.empty()) return;
    body->audio1->PlayOneShot(clip);
}

void BulletWeapon::Face(const glm::vec3& at) {
    const glm::vec3 d = at - transform().position();
    // Too close to give a direction; normalising a zero vector would yield NaN, so the old
    // rotation is kept.
    if (glm::length(d) < 1e-4f) return;
    const glm::vec3 dir = glm::normalize(d);
    // Straight up or down has no yaw; any up axis across it will do.
    const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    transform().SetRotation(glm::quatLookAtLH(dir, up));
}

void BulletWeapon::Push(engine::GameObject& target) {
    auto* body = target.GetComponent<engine::Rigidbody>();
    if (body == nullptr) return;
    rigid = body;
    // A kinematic body ignores forces, so this has to come before AddForce. It is not switched
    // back here.
    body->isKinematic = false;
    // Not normalised: a farther target is pushed harder.
    const glm::vec3 away = target.transform().position() - transform().position();
    // Example: with forceDamage 100 and a step of 0.02 s, a target 2 m away gets an impulse of 4,
    // and one 4 m away gets 8.
    body->AddForce(away * forceDamage * engine::Time::fixedDeltaTime(), engine::ForceMode::Impulse);
}

void BulletWeapon::Hit(engine::GameObject* target) {
    if (target == nullptr) return;
    WeaponStats& stats = WeaponStats::Get();
    const std::string& tag = target->tag;
    if (tag == TAG_HOUSE) {
        if (auto* b = target->GetComponent<BuildingContruction>()) {
            // Read before GetHit, which may change it; the building counts only on the hit that
            // brings it down.
            const bool wasStanding = !b->isDead;
            b->GetHit(WholeDamage(damage));
            if (wasStanding && b->isDead) ++stats.buildings;
        }
    } else if (tag == TAG_CAN_DESTROY || tag == TAG_CAN_DESTROY_5_POINT) {
        if (auto* t = target->GetComponent<ThingCollision>()) t->GetAttack();
        Push(*target);
    } else if (tag == TAG_PEOPLE) {
        Push(*target);
        // No score and no mission count: only trampling pays for people and soldiers.
        if (IsSoldier(*target)) {
            if (KillSoldier(*target)) ++stats.soldiers;
        } else if (auto* p = target->GetComponent<PeopleManager>(); p != nullptr && !p->dead()) {
            // Someone already dead still gets the push above, but is neither killed nor counted
            // again.
            p->Dead();
            stats.CountKill(*target);
        }
    } else if (tag == TAG_CAR || tag == TAG_TANK || tag == TAG_ARMY_CAR) {
        if (auto* v = target->GetComponent<Vehicle>()) {
            const bool wasAlive = !v->dead();
            v->GetHit(static_cast<float>(WholeDamage(damage)));
            // Only three tags reach this branch, so what is neither a car nor a tank is an army
            // car.
            if (wasAlive && v->dead()) ++(tag == TAG_CAR ? stats.cars : tag == TAG_TANK ? stats.tanks : stats.armyCars);
        }
    } else if (tag == TAG_GAS) {
        Push(*target);
        if (auto* t = target->GetComponent<ThingCollision>()) t->GetAttack();
        const PlayerController* player = PlayerController::Get();
        const PlayerManager* body = player != nullptr ? player->playerManager.Get() : nullptr;
        const SoundManager* sound = SoundManager::Get();
        // The crash is heard from the player's audio source, and it plays even if the target has
        // no ThingCollision.
        if (body != nullptr && body->audio1 && sound != nullptr) sound->PlayCrashOn(*body->audio1);
    }
}

void BulletWeapon::Describe(engine::TypeBuilder<BulletWeapon>& t) {
    t.Field("damage", &BulletWeapon::damage)
        .Field("force", &BulletWeapon::force)
        .Field("forceDamage", &BulletWeapon::forceDamage)
        .Field("soundShoot", &BulletWeapon::soundShoot);
}

}  // namespace game
