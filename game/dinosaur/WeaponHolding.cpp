/*
 * Moves a weapon between stored, in hand and spent, keeping the slot's look, the player's gun and
 * the shared HUD parts in step. SetInfo stores a weapon, TakeInHand gives it to the player and
 * points the fire button at this slot, and a press runs a count-down that ends in
 * WeaponItem::Shoot. After that the slot is emptied by UnSet, which the spent weapon calls;
 * PutBack instead keeps the weapon stored.
 */
#include "game/dinosaur/WeaponHolding.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/dinosaur/WeaponStats.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go != nullptr) go->SetActive(on);
}
engine::GameObject* FireButton() {
    UIMapManager* hud = UIMapManager::Get();
    return hud != nullptr && hud->skillBtn ? hud->skillBtn->gameObject() : nullptr;
}
engine::GameObject* AimingArea() {
    UIMapManager* hud = UIMapManager::Get();
    return hud != nullptr ? hud->sensiWeapon.Get() : nullptr;
}
}  // namespace

// Finds the slot's widgets by their place in its object tree, so the icon must be the first child.
// A widget that is not found stays null, and the other methods skip it.
void WeaponHolding::Awake() {
    id = -1;
    bg = gameObject()->GetComponent<engine::Image>();
    if (gameObject()->childCount() > 0) icon = gameObject()->GetChild(0)->GetComponent<engine::Image>();
    txtMag = gameObject()->GetComponentInChildren<engine::Text>(true);
    if (bg) bg->color = EMPTY_BG;
}

// Switches the fill image's parent, so the whole bar goes with it; without a parent, the image
// itself.
void WeaponHolding::ShowEnergyBar(bool on) {
    if (!sliderEnergy) return;
    engine::GameObject* bar = sliderEnergy->gameObject()->parent();
    (bar != nullptr ? bar : sliderEnergy->gameObject())->SetActive(on);
}

void WeaponHolding::SetInfo(WeaponItem* item) {
    if (item == nullptr) return;
    // The weapon in hand goes away with its slot: no slot would hold it any more, so it could be neither
    // fired nor put back.
    if (const PlayerController* p = PlayerController::Get(); p != nullptr && weapon && p->Gun() == weapon.Get())
        PutBack();
    // PutBack has to run before this line, because it compares the player's gun with the old
    // handle.
    weapon = item;
    id = item->id;
    if (icon) {
        icon->sprite = item->icon;
        icon->color = STORED_ICON;
    }
    if (bg) bg->color = STORED_BG;
    if (item->isLaser) {
        if (txtMag) txtMag->text.clear();
        ShowEnergyBar(true);
        if (sliderEnergy) sliderEnergy->fillAmount = 1.0f;
    } else {
        if (txtMag) txtMag->text = std::to_string(item->bulletMagazine);
        ShowEnergyBar(false);
    }
}

// Returns the slot to its empty look and frees the player's hand, since TakeInHand refuses while a
// gun is set. Switching the weapon object off is left to WeaponItem::PutAway.
void WeaponHolding::UnSet() {
    weapon = nullptr;
    id = -1;
    if (icon) {
        icon->sprite.clear();
        icon->color = {1.0f, 1.0f, 1.0f, 0.0f};
    }
    if (bg) bg->color = EMPTY_BG;
    if (txtMag) txtMag->text.clear();
    if (PlayerController* p = PlayerController::Get()) p->SetGun(nullptr);
    Show(AimingArea(), false);
    Show(FireButton(), false);
    ShowEnergyBar(false);
}

void WeaponHolding::OnPointerDown(const engine::PointerEventData&) { TakeInHand(); }

bool WeaponHolding::TakeInHand() {
    PlayerController* player = PlayerController::Get();
    if (player == nullptr || player->Gun() != nullptr || id == -1 || !weapon) return false;
    player->SetGun(weapon.Get());
    if (icon) icon->color = IN_HAND_ICON;
    if (bg) bg->color = IN_HAND_BG;
    Show(AimingArea(), true);
    Show(FireButton(), true);
    UIMapManager* hud = UIMapManager::Get();
    if (hud != nullptr && hud->skillBtn) {
        // The slots share one fire button, so the previous listener goes first; otherwise a press
        // would also start that slot's count-down.
        hud->skillBtn->onClick.RemoveAllListeners();
        // A handle rather than this, so a press after the slot is destroyed does nothing.
        engine::Handle<WeaponHolding> self(this);
        hud->skillBtn->onClick.AddListener([self] {
            if (WeaponHolding* s = self.Get()) s->ShootCountDown();
        });
    }
    // WeaponItem uses this index to find the slot it updates while firing and empties when spent.
    if (hud != nullptr) hud->currentIndexWeaponHoldingUI = index;
    weapon->gameObject()->SetActive(true);
    ++WeaponStats::Get().taken;
    return true;
}

void WeaponHolding::ShootCountDown() {
    if (weapon) StartRoutine(CountDown(weapon->timeCountDown));
}

void WeaponHolding::ShowCount(const std::string& text, float scale, float to, float seconds) {
    UIMapManager* hud = UIMapManager::Get();
    if (hud == nullptr || !hud->timeCountDown) return;
    engine::Text& label = *hud->timeCountDown;
    label.gameObject()->SetActive(true);
    label.text = text;
    engine::Transform& t = label.transform();
    // A shrink still running from the last text would fight the new one over the scale, so it is
    // ended first.
    engine::Tweens::Kill(t);
    t.SetLocalScale(glm::vec3(scale));
    engine::Tweens::ScaleTo(t, glm::vec3(to), seconds);
}

// With seconds = 3 the label shows the ready text, 2 and 1 for a second each, and the shot comes
// after 3 s as the fire text appears. The ready text takes its second regardless, so a value of 1
// or 0 also waits 1 s.
engine::Routine WeaponHolding::CountDown(int seconds) {
    ShowCount(READY_TEXT, 1.0f, 0.5f, 1.0f);
    co_await engine::Wait{1.0f};
    for (int i = 0; i < seconds - 1; ++i) {
        ShowCount(std::to_string(seconds - 1 - i), 1.0f, 0.5f, 1.0f);
        co_await engine::Wait{1.0f};
    }
    ShowCount(FIRE_TEXT, 2.0f, 0.0f, 2.0f);
    // Tested again, because the slot may have been emptied during the waits.
    if (weapon)
        weapon->Shoot(SensitivityWeapon::Get() != nullptr ? SensitivityWeapon::Get()->target
                                                          : engine::Handle<engine::GameObject>());
}

void WeaponHolding::PutBack() {
    PlayerController* player = PlayerController::Get();
    if (player == nullptr || !weapon || player->Gun() != weapon.Get()) return;
    // Ends pending count-downs, which would otherwise still call Shoot on the weapon after it is
    // put away.
    StopAllRoutines();
    player->SetGun(nullptr);
    weapon->PutAway();
    Show(FireButton(), false);
    if (UIMapManager* hud = UIMapManager::Get(); hud != nullptr && hud->timeCountDown)
        hud->timeCountDown->gameObject()->SetActive(false);
    if (icon) icon->color = STORED_ICON;
    if (bg) bg->color = STORED_BG;
}

void WeaponHolding::Describe(engine::TypeBuilder<WeaponHolding>& t) {
    t.Field("index", &WeaponHolding::index).Field("sliderEnergy", &WeaponHolding::sliderEnergy);
}

}  // namespace game
