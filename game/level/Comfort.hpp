#pragma once
// How hard the game shakes and flashes: some players feel sick from a shaking view or dislike red
// flashes. Stored in the preference store, so the menu's and the level's settings show the same value.

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

struct Comfort {
    // 0 full (the default), 1 gentle (half the shake, a faint flash), 2 off (no shake, no flash).
    static constexpr const char* KEY_COMFORT = "comfort_effects";
    enum Level : int { FULL = 0, GENTLE = 1, OFF = 2 };

    // The stored level; anything out of range reads as FULL.
    static int Get();
    static void Set(int level);
    // Multipliers of a camera shake and of a screen flash's strength at the stored level.
    static float ShakeScale();
    static float FlashScale();
    static const char* Name(int level);
};

// A settings row that shows the comfort level ("FULL", "GENTLE", "OFF") and steps to the next one when its
// button is pressed (button action "ComfortToggle.Toggle").
class ComfortToggle : public engine::Behaviour {
public:
    engine::Handle<engine::Text> value;

    void Start() override { Refresh(); }
    void Toggle();
    void Refresh();

    static void Describe(engine::TypeBuilder<ComfortToggle>& t);
};

}  // namespace game
