#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

class WeaponItem;

// One HUD weapon slot: shows the stored weapon's picture and its shots or energy.
class WeaponHolding : public engine::Behaviour {
public:
    int index = 0;                               // the slot's own position in the HUD's slot list
    engine::Handle<engine::Image> sliderEnergy;  // beam energy (a filled image); its parent is the bar
    engine::Handle<engine::Image> icon;          // first child's image: the weapon picture
    engine::Handle<engine::Image> bg;            // the slot's own image
    engine::Handle<engine::Text> txtMag;         // shots left
    int id = -1;                                 // stored weapon's kind, -1 when empty
    engine::Handle<WeaponItem> weapon;

    static constexpr engine::Color EMPTY_BG{1.0f, 0.6f, 0.0f, 0.5f};
    static constexpr engine::Color STORED_BG{0.0f, 1.0f, 0.0f, 0.2f};
    static constexpr engine::Color STORED_ICON{1.0f, 1.0f, 1.0f, 0.7f};

    void Awake() override;
    void SetInfo(WeaponItem* item);
    void UnSet();

    static void Describe(engine::TypeBuilder<WeaponHolding>& t) {
        t.Field("index", &WeaponHolding::index).Field("sliderEnergy", &WeaponHolding::sliderEnergy);
    }

private:
    void ShowEnergyBar(bool on);
};

}  // namespace game
