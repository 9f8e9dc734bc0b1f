/*
 * Turns key and pad input into calls on the HUD's weapon slots and their shared fire button. With
 * no gun in the player's hand the input picks a slot; with one it fires or puts the weapon back.
 * The slots make the actual change and update the current index that is read here.
 */
#include "game/dinosaur/WeaponControls.hpp"

#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/KeyBindings.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

namespace {
constexpr engine::Key SLOT_KEYS[] = {engine::Key::Num1, engine::Key::Num2, engine::Key::Num3, engine::Key::Num4};
constexpr float TRIGGER_HELD = 0.5f;

// Null for an index outside the row as well as for an empty handle, so callers test one result.
WeaponHolding* Slot(UIMapManager& hud, int i) {
    if (i < 0 || i >= static_cast<int>(hud.weapons.size())) return nullptr;
    return hud.weapons[static_cast<size_t>(i)].Get();
}

// The next filled slot after the last one taken, going `step` (+1 or -1) round the row.
void TakeNext(UIMapManager& hud, int step) {
    const int n = static_cast<int>(hud.weapons.size());
    for (int k = 1; k <= n; ++k) {
        // The second % n keeps the index in range when stepping back: from slot 0 with n = 4 and
        // step = -1, -1 becomes 3. The last pass, k = n, tries the current slot itself.
        const int i = ((hud.currentIndexWeaponHoldingUI + step * k) % n + n) % n;
        if (WeaponHolding* s = Slot(hud, i); s != nullptr && s->TakeInHand()) return;
    }
}
}  // namespace

bool HandleWeaponKeys() {
    const auto& in = engine::Input::Get();
    UIMapManager* hud = UIMapManager::Get();
    const PlayerController* player = PlayerController::Get();
    SensitivityWeapon* aim = SensitivityWeapon::Get();
    if (hud == nullptr || player == nullptr || player->isDead) return false;
    if (player->Gun() == nullptr) {
        // Clears the held state, so a key held for the last weapon does not carry over to the
        // next.
        if (aim != nullptr) aim->keyHeld = false;
        for (int i = 0; i < 4; ++i)
            if (in.GetKeyDown(SLOT_KEYS[i]))
                if (WeaponHolding* s = Slot(*hud, i)) s->TakeInHand();
        if (in.GetPadButtonDown(engine::PadButton::RightShoulder)) TakeNext(*hud, 1);
        if (in.GetPadButtonDown(engine::PadButton::LeftShoulder)) TakeNext(*hud, -1);
        return false;
    }
    // Returns before the fire keys are read, so one frame cannot both put the weapon back and fire
    // it.
    if (in.GetKeyDown(engine::Key::Escape) || in.GetPadButtonDown(engine::PadButton::B)) {
        if (WeaponHolding* s = Slot(*hud, hud->currentIndexWeaponHoldingUI)) s->PutBack();
        return true;
    }
    if (aim != nullptr)
        aim->keyHeld = KeyBindings::Held(KeyAction::Attack) || in.GetPadButton(engine::PadButton::A) ||
                       in.GetPadAxis(engine::PadAxis::TriggerRight) > TRIGGER_HELD;
    // The button pulses only when Press reports true.
    if ((KeyBindings::Pressed(KeyAction::Attack) || in.GetPadButtonDown(engine::PadButton::A)) && hud->skillBtn &&
        hud->skillBtn->Press())
        hud->skillBtn->Pulse();
    return true;
}

}  // namespace game
