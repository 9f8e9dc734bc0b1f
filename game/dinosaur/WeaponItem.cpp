/*
 * Runs a weapon's firing from the end of the count-down until it is spent. Shoot starts one of two
 * routines: one launches a pooled projectile and starts itself again for the next shot, the other
 * shows the beam while a timer drains. Both report what is left to the HUD's current slot and
 * finish in Spent, which empties that slot and switches the weapon off.
 */
#include "game/dinosaur/WeaponItem.hpp"

#include "engine/scene/Fields.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponStats.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

namespace {
// The slot last taken in hand, since TakeInHand sets the index; null when the index is out of
// range.
WeaponHolding* CurrentSlot() {
    UIMapManager* hud = UIMapManager::Get();
    if (hud == nullptr) return nullptr;
    const int i = hud->currentIndexWeaponHoldingUI;
    if (i < 0 || i >= static_cast<int>(hud->weapons.size())) return nullptr;
    return hud->weapons[static_cast<size_t>(i)].Get();
}
}  // namespace

// A collider already set is kept rather than looked up. The weapon starts out marked as a pick-up.
void WeaponItem::Awake() {
    if (!col) col = gameObject()->GetComponent<engine::Collider>();
    InItem();
}

void WeaponItem::PickUp() {
    if (effWhenItem) effWhenItem->SetActive(false);
}

void WeaponItem::InItem() {
    if (effWhenItem) effWhenItem->SetActive(true);
}

void WeaponItem::Shoot(engine::Handle<engine::GameObject> target) {
    StartRoutine(isLaser ? BeamRoutine(target) : ShootRoutine(target));
}

engine::Routine WeaponItem::ShootRoutine(engine::Handle<engine::GameObject> target) {
    if (isLaser) {
        co_await BeamRoutine(target);
        co_return;
    }
    if (shootingEffect) {
        // Off then on, so the flash is activated afresh even if it is still showing from the last
        // shot.
        shootingEffect->SetActive(false);
        shootingEffect->SetActive(true);
    }
    if (ParticlesFactory* factory = ParticlesFactory::Get(); factory != nullptr && bullet) {
        const glm::vec3 at = posShoot ? posShoot->transform().position() : transform().position();
        if (engine::GameObject* shot = factory->SpawnObjectPool(bullet, nullptr, at)) {
            ++WeaponStats::Get().shots;
            if (auto* b = shot->GetComponent<BulletWeapon>()) b->Shoot(target);
        }
    }
    if (!bulletObjView.empty()) {
        // Index of the next shell to hide: with 6 shells, 6 rounds left gives 0 and 5 left gives
        // 1. A magazine larger than the shell list gives a negative index, and no shell is hidden
        // until the two counts meet.
        const int shell = static_cast<int>(bulletObjView.size()) - bulletMagazine;
        if (shell >= 0 && shell < static_cast<int>(bulletObjView.size()) && bulletObjView[static_cast<size_t>(shell)])
            bulletObjView[static_cast<size_t>(shell)]->SetActive(false);
    }
    bulletMagazine -= 1;
    if (WeaponHolding* slot = CurrentSlot(); slot != nullptr && slot->txtMag)
        slot->txtMag->text = std::to_string(bulletMagazine);
    if (bulletMagazine <= 0) {
        Spent();
        co_return;
    }
    co_await engine::Wait{timeDelayShooting};
    // Checked again after the wait, because another press may have started a second run that draws
    // on the same magazine.
    if (bulletMagazine > 0) StartRoutine(ShootRoutine(target));
}

engine::Routine WeaponItem::BeamRoutine(engine::Handle<engine::GameObject> target) {
    if (beam) {
        beam->gameObject()->SetActive(true);
        ++WeaponStats::Get().shots;
        beam->Shoot(target);
    }
    // Beam time left, stepped down by 0.02 s per wait: with a total of 2 s and 0.5 s left, the bar
    // shows 0.25. A total of zero skips the loop, and the weapon is spent at once.
    float t = timeDelayShooting;
    while (t > 0.0f) {
        if (WeaponHolding* slot = CurrentSlot(); slot != nullptr && slot->sliderEnergy)
            slot->sliderEnergy->fillAmount = timeDelayShooting > 0.0f ? t / timeDelayShooting : 0.0f;
        t -= 0.02f;
        co_await engine::Wait{0.02f};
    }
    Spent();
}

void WeaponItem::Spent() {
    // The slot lets go of the weapon here, so it cannot be taken in hand again once it is spent.
    if (WeaponHolding* slot = CurrentSlot()) slot->UnSet();
    PutAway();
}

void WeaponItem::PutAway() {
    if (SensitivityWeapon* aim = SensitivityWeapon::Get()) {
        if (aim->target) aim->target->SetActive(false);
        aim->gameObject()->SetActive(false);
    }
    // Its beam goes out with it: a weapon taken in hand again shows no beam until it fires.
    if (beam) beam->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

void WeaponItem::Describe(engine::TypeBuilder<WeaponItem>& t) {
    t.Field("id", &WeaponItem::id)
        .Field("icon", &WeaponItem::icon)
        .Field("isLaser", &WeaponItem::isLaser)
        .Field("bullet", &WeaponItem::bullet)
        .Field("beam", &WeaponItem::beam)
        .Field("bulletMagazine", &WeaponItem::bulletMagazine)
        .Field("bulletObjView", &WeaponItem::bulletObjView)
        .Field("timeDelayShooting", &WeaponItem::timeDelayShooting)
        .Field("posShoot", &WeaponItem::posShoot)
        .Field("aim", &WeaponItem::aim)
        .Field("indexPos", &WeaponItem::indexPos)
        .Field("timeCountDown", &WeaponItem::timeCountDown)
        .Field("effWhenItem", &WeaponItem::effWhenItem)
        .Field("shootingEffect", &WeaponItem::shootingEffect)
        .Field("cam", &WeaponItem::cam)
        .Field("col", &WeaponItem::col);
}

}  // namespace game
