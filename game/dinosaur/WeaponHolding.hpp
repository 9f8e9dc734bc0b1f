#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

class WeaponItem;

// One HUD weapon slot: shows the stored weapon's picture and its shots or energy; a tap takes the weapon
// in hand (camera on the weapon, aiming area and fire button shown), and the fire button then counts down
// ("Ready to Fire!", the seconds, "Fire") before the weapon fires on its own.
class WeaponHolding : public engine::Behaviour, public engine::IPointerDownHandler {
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
    static constexpr engine::Color IN_HAND_BG{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color IN_HAND_ICON{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr const char* READY_TEXT = "Ready to Fire!";
    static constexpr const char* FIRE_TEXT = "Fire";

    void Awake() override;
    void SetInfo(WeaponItem* item);
    void UnSet();
    void OnPointerDown(const engine::PointerEventData& e) override;
    // Takes the stored weapon in hand; false (and nothing changes) when the slot is empty or a weapon is
    // already in hand.
    bool TakeInHand();
    // The fire button while this slot's weapon is in hand: every press starts its own count-down.
    void ShootCountDown();
    engine::Routine CountDown(int seconds);
    // Puts the weapon in hand back into this slot unfired (Escape, the pad's B): its count-downs stop,
    // it keeps what is left of its magazine or energy.
    void PutBack();

    static void Describe(engine::TypeBuilder<WeaponHolding>& t);

private:
    void ShowEnergyBar(bool on);
    // The count-down label shows `text` at `scale`, shrinking to `to` over `seconds`.
    static void ShowCount(const std::string& text, float scale, float to, float seconds);
};

}  // namespace game
