/*
 * Works out which key each action uses and keeps the answer in one table that lives as long as the
 * program. Reads go through Loaded, which calls Load when the table is unread, was marked stale by
 * Reload, or came from another store. Load checks the stored names, settles clashes and leaves a
 * distinct key per action. Rebind and ResetDefaults change the table and the store together, so
 * neither needs a reload afterwards.
 */
#include "game/core/KeyBindings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/platform/KeyNames.hpp"
#include "engine/prefs/PrefStore.hpp"

namespace game {

namespace {

using engine::Key;

struct ActionInfo {
    const char* id;
    const char* caption;
    Key key;
};

// Indexed by the value of KeyAction, so the rows must stay in the enum's order. Load checks stored
// keys against Reserved but takes these defaults as they are.
constexpr std::array<ActionInfo, KeyBindings::COUNT> ACTIONS = {{
    {"up", "Move up", Key::W},
    {"down", "Move down", Key::S},
    {"left", "Move left", Key::A},
    {"right", "Move right", Key::D},
    {"attack", "Attack / fire", Key::Space},
    {"pause", "Pause", Key::P},
    {"walk", "Walk (hold)", Key::LeftShift},
}};

struct Table {
    bool loaded = false;
    std::array<Key, KeyBindings::COUNT> keys{};
    const engine::PrefStore* store = nullptr;  // the store read from: another one is read afresh
    std::set<std::string> reported;            // "store key=value" already warned about
};

Table& Bindings() {
    static Table t;
    return t;
}

// An out-of-range value, Count included, falls back to row 0 (Up), which keeps the array lookups
// in bounds.
size_t Index(KeyAction a) { return static_cast<size_t>(a) < KeyBindings::COUNT ? static_cast<size_t>(a) : 0; }

void Warn(Table& t, size_t i, const std::string& stored, std::string_view why) {
    const std::string storeKey = KeyBindings::StoreKey(static_cast<KeyAction>(i));
    // insert reports whether the pair is new, so reading the same bad text again stays silent
    // while a different bad text for the same action is logged.
    if (t.reported.insert(storeKey + "=" + stored).second)
        engine::Log::Warning("stored key binding \"{}\" = '{}' {}; \"{}\" keeps its default key {}", storeKey, stored,
                             why, ACTIONS[i].caption, engine::KeyName(ACTIONS[i].key));
}

// The first pass accepts stored keys in enum order, so the earlier action wins a duplicate: with
// "W" stored for both up and down, down is left unbound here and ends on its default S.
void Load(Table& t) {
    t.loaded = true;
    if (t.store != engine::Prefs::Current()) t.reported.clear();
    t.store = engine::Prefs::Current();
    std::array<std::optional<Key>, KeyBindings::COUNT> bound{};
    std::array<std::string, KeyBindings::COUNT> stored{};
    for (size_t i = 0; i < KeyBindings::COUNT; ++i) {
        stored[i] = engine::Prefs::GetString(KeyBindings::StoreKey(static_cast<KeyAction>(i)), "");
        if (stored[i].empty()) continue;
        const auto key = engine::KeyFromName(stored[i]);
        if (!key) {
            Warn(t, i, stored[i], "is not the name of a key");
        } else if (KeyBindings::Reserved(*key)) {
            Warn(t, i, stored[i], "is a key with a fixed use");
        } else if (std::find(bound.begin(), bound.end(), key) != bound.end()) {
            Warn(t, i, stored[i], "is already bound to another action");
        } else {
            bound[i] = key;
        }
    }
    // An action with nothing stored keeps its default key; a stored binding that took it gives way, which
    // may free the default of another, so this runs until nothing changes (the defaults are distinct).
    for (bool changed = true; changed;) {
        // Example: up stored as S, down as A, nothing for left. Round one: left needs A, so down
        // loses it. Round two: down now needs S, so up loses it. Round three changes nothing, and
        // all three have their defaults. Each changing round removes a binding, so the loop ends.
        changed = false;
        for (size_t i = 0; i < KeyBindings::COUNT; ++i) {
            if (bound[i]) continue;
            for (size_t j = 0; j < KeyBindings::COUNT; ++j) {
                if (j == i || bound[j] != ACTIONS[i].key) continue;
                Warn(t, j, stored[j], fmt::format("is the key of \"{}\"", ACTIONS[i].caption));
                bound[j].reset();
                changed = true;
            }
        }
    }
    for (size_t i = 0; i < KeyBindings::COUNT; ++i) t.keys[i] = bound[i].value_or(ACTIONS[i].key);
}

Table& Loaded() {
    Table& t = Bindings();
    if (!t.loaded || t.store != engine::Prefs::Current()) Load(t);
    return t;
}

}  // namespace

std::string KeyBindings::StoreKey(KeyAction a) { return std::string("key_") + ACTIONS[Index(a)].id; }

std::string_view KeyBindings::Caption(KeyAction a) { return ACTIONS[Index(a)].caption; }

Key KeyBindings::Default(KeyAction a) { return ACTIONS[Index(a)].key; }

bool KeyBindings::Reserved(Key k) {
    switch (k) {
        case Key::Unknown:
        case Key::Escape:
        case Key::Enter:
        case Key::Tab:
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
        case Key::F11:
        case Key::Num1:  // the weapon slots
        case Key::Num2:
        case Key::Num3:
        case Key::Num4:
        case Key::Count:
            return true;
        default:
            return false;
    }
}

Key KeyBindings::Get(KeyAction a) { return Loaded().keys[Index(a)]; }

// Swaps rather than steals: from the defaults, binding S to up gives down the old W, and both are
// stored. The range is tested before Index is used, since Index would turn a bad action into Up.
bool KeyBindings::Rebind(KeyAction a, Key k) {
    if (Reserved(k) || static_cast<size_t>(a) >= COUNT) return false;
    Table& t = Loaded();
    const size_t i = Index(a);
    const Key old = t.keys[i];
    for (size_t j = 0; j < COUNT; ++j) {
        if (j == i || t.keys[j] != k) continue;
        t.keys[j] = old;
        engine::Prefs::SetString(StoreKey(static_cast<KeyAction>(j)), std::string(engine::KeyName(old)));
    }
    t.keys[i] = k;
    engine::Prefs::SetString(StoreKey(a), std::string(engine::KeyName(k)));
    return true;
}

// Uses Bindings, not Loaded, because every key is overwritten anyway. Marking the table as loaded
// from the current store spares the next Get a read.
void KeyBindings::ResetDefaults() {
    Table& t = Bindings();
    for (size_t i = 0; i < COUNT; ++i) {
        engine::Prefs::DeleteKey(StoreKey(static_cast<KeyAction>(i)));
        t.keys[i] = ACTIONS[i].key;
    }
    t.loaded = true;
    t.store = engine::Prefs::Current();
}

// Only marks the table stale; the warnings already given are remembered unless the store itself
// has changed by the next read.
void KeyBindings::Reload() { Bindings().loaded = false; }

}  // namespace game
