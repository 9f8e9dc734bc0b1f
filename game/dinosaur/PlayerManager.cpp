/*
 * Turns the dinosaur's body contacts into game effects. OnCollisionEnter picks a helper by the
 * other object's tag: props are pushed, spells change the PlayerController's health, and weapons
 * are attached to it and announced to the HUD. Both collision callbacks first ask InPlay, so a
 * finished level or a dead dinosaur stops them. A pushed prop stays dynamic until some seconds
 * after contact ends, when StopPhysic freezes it.
 */
#include "game/dinosaur/PlayerManager.hpp"

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Slider.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/SpellDonate.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/dinosaur/WeaponStats.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/MapController.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

void PlayerManager::Start() {
    const SoundManager* sound = SoundManager::Get();
    // The upper bound is exclusive, so the strict comparison guarantees at least one channel to
    // draw from. Otherwise audio1 stays unset and props are knocked without a crash sound.
    if (sound != nullptr && sound->totalVolume > FIRST_EFFECT_CHANNEL)
        audio1 = sound->Channel(engine::Random::Range(FIRST_EFFECT_CHANNEL, sound->totalVolume));
}

bool PlayerManager::InPlay() {
    const MapController* map = MapController::Get();
    const PlayerController* player = PlayerController::Get();
    return map != nullptr && player != nullptr && !map->isGameOver && !player->isDead;
}

void PlayerManager::OnCollisionEnter(const engine::Collision& c) {
    if (!InPlay() || c.gameObject == nullptr) return;
    engine::GameObject& other = *c.gameObject;
    if (IsLooseProp(other.tag)) KnockProp(other);
    // "People": the person handles the contact itself.
    if (other.tag == TAG_SPELL) DrinkSpell(other);
    if (other.tag == TAG_GUN) PickUpWeapon(other);
}

void PlayerManager::OnCollisionExit(const engine::Collision& c) {
    if (!InPlay() || c.gameObject == nullptr || !IsLooseProp(c.gameObject->tag)) return;
    // The routine takes a handle, since the prop may be gone by the time its wait ends.
    if (auto* body = c.gameObject->GetComponent<engine::Rigidbody>()) StartRoutine(StopPhysic(body));
}

void PlayerManager::KnockProp(engine::GameObject& prop) {
    if (auto* body = prop.GetComponent<engine::Rigidbody>()) {
        // A kinematic body ignores forces, so this must come before AddForce.
        body->isKinematic = false;
        // Raising the target point by 3 gives the push an upward part. A prop 4 m ahead at the
        // same height gives (0, 3, 4), normalised to (0, 0.6, 0.8), so an impulse of 40 becomes
        // (0, 24, 32). The length test avoids normalising a zero vector.
        const glm::vec3 away = prop.transform().position() + glm::vec3(0.0f, 3.0f, 0.0f) - transform().position();
        if (glm::length(away) > 0.0f) body->AddForce(glm::normalize(away) * PROP_IMPULSE, engine::ForceMode::Impulse);
    }
    if (prop.tag == TAG_GAS && prop.childCount() > 0) prop.GetChild(0)->SetActive(true);
    const SoundManager* sound = SoundManager::Get();
    if (audio1 && sound != nullptr) sound->PlayCrashOn(*audio1);
}

void PlayerManager::DrinkSpell(engine::GameObject& spell) {
    PlayerController* player = PlayerController::Get();
    const auto* donate = spell.GetComponent<SpellDonate>();
    if (player == nullptr || donate == nullptr) return;
    player->health += donate->hpDonate;
    UIMapManager* hud = UIMapManager::Get();
    engine::Slider* bar = hud != nullptr ? hud->Hp.Get() : nullptr;
    // The cap comes from the HUD bar: 80 health plus 50 with a maximum of 100 ends at 100. Without
    // a bar the health is not capped. The clamp precedes SetValue so that the bar and the stored
    // health agree.
    if (bar != nullptr && player->health > bar->maxValue) player->health = bar->maxValue;
    if (engine::GameObject* parent = spell.parent()) parent->SetActive(false);
    if (bar != nullptr) bar->SetValue(player->health);
}

void PlayerManager::PickUpWeapon(engine::GameObject& weapon) {
    auto* item = weapon.GetComponent<WeaponItem>();
    PlayerController* player = PlayerController::Get();
    if (item == nullptr || player == nullptr) return;
    item->PickUp();
    ++WeaponStats::Get().pickedUp;
    // A negative indexPos wraps to a huge value here, so the signed test below has to come first.
    // With no matching slot the weapon keeps its parent but is still collected.
    const auto slot = static_cast<size_t>(item->indexPos);
    if (item->indexPos >= 0 && slot < player->posGun.size() && player->posGun[slot]) {
        weapon.SetParent(player->posGun[slot].Get(), false);
        // Zero offset and identity rotation seat the weapon exactly on its slot.
        weapon.transform().SetLocalPosition(glm::vec3(0.0f));
        weapon.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (item->col) item->col->SetEnabled(false);
    weapon.SetActive(false);
    if (UIMapManager* hud = UIMapManager::Get()) hud->SetUIWeaponHolding(item);
}

int PlayerManager::TouchDamage(const engine::Collision& c) {
    // Requires a non-null c.gameObject, which callers must check themselves.
    const auto* body = c.gameObject->GetComponent<PlayerManager>();
    return body != nullptr ? body->damage : 0;
}

engine::Routine PlayerManager::StopPhysic(engine::Handle<engine::Rigidbody> body) {
    // Each ended contact starts its own timer, so the earliest one to expire freezes the prop.
    co_await engine::Wait{PROP_FREEZE_SECONDS};
    if (body) body->isKinematic = true;
}

void PlayerManager::Describe(engine::TypeBuilder<PlayerManager>& t) {
    t.Field("damage", &PlayerManager::damage)
        .Field("dead", &PlayerManager::dead)
        .Field("attack", &PlayerManager::attack)
        .Field("run", &PlayerManager::run)
        .Field("audioSource", &PlayerManager::audioSource);
}

}  // namespace game
