#pragma once
// The keyboard's bindings: which key does what, kept in the preference store as one text value per
// action ("key_up" = "W") so that a settings card can show and change them. The arrows, Escape and
// Enter always work as well, whatever is bound, so a player cannot bind themselves out of the game.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/Input.hpp"

namespace game {

enum class KeyAction : uint8_t { Up, Down, Left, Right, Attack, Pause, Walk, Count };

struct KeyBindings {
    static constexpr size_t COUNT = static_cast<size_t>(KeyAction::Count);

    // The store key of an action's binding ("key_up").
    static std::string StoreKey(KeyAction a);
    // The action as the settings card names it ("Move up").
    static std::string_view Caption(KeyAction a);
    static engine::Key Default(KeyAction a);
    // Keys that keep their fixed meaning and cannot be bound (Escape, Enter, Tab, the arrows, F11, and 1
    // to 4 for the weapon slots).
    static bool Reserved(engine::Key k);

    // The key bound to `a`: the stored one, or the default when none is stored or the stored one is
    // bad (not a key's name, a reserved key, or a key already bound to an earlier action); a bad one is
    // reported once with its store key and value.
    static engine::Key Get(KeyAction a);
    static bool Held(KeyAction a) { return engine::Input::Get().GetKey(Get(a)); }
    static bool Pressed(KeyAction a) { return engine::Input::Get().GetKeyDown(Get(a)); }

    // Binds `k` to `a` and stores it; an action that had `k` before takes `a`'s old key, so no key does
    // two things. False, changing nothing, for a reserved or unknown key.
    static bool Rebind(KeyAction a, engine::Key k);
    // Every action back to its default key, in the store too.
    static void ResetDefaults();
    // Forgets what was read, so the next Get reads the store again (a new store, a new scene).
    static void Reload();
};

}  // namespace game
