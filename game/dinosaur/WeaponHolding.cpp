#include "game/dinosaur/WeaponHolding.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "game/dinosaur/WeaponItem.hpp"

namespace game {

void WeaponHolding::Awake() {
    id = -1;
    bg = gameObject()->GetComponent<engine::Image>();
    if (gameObject()->childCount() > 0) icon = gameObject()->GetChild(0)->GetComponent<engine::Image>();
    txtMag = gameObject()->GetComponentInChildren<engine::Text>(true);
    if (bg) bg->color = EMPTY_BG;
}

void WeaponHolding::ShowEnergyBar(bool on) {
    if (!sliderEnergy) return;
    engine::GameObject* bar = sliderEnergy->gameObject()->parent();
    (bar != nullptr ? bar : sliderEnergy->gameObject())->SetActive(on);
}

void WeaponHolding::SetInfo(WeaponItem* item) {
    if (item == nullptr) return;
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

void WeaponHolding::UnSet() {
    weapon = nullptr;
    id = -1;
    if (icon) {
        icon->sprite.clear();
        icon->color = {1.0f, 1.0f, 1.0f, 0.0f};
    }
    if (bg) bg->color = EMPTY_BG;
    if (txtMag) txtMag->text.clear();
    ShowEnergyBar(false);
}

}  // namespace game
