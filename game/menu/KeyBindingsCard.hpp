#pragma once
// The settings' card of key bindings: one row per action showing its key. Clicking a row waits for the
// next key, which becomes the action's key (Escape leaves it as it was); "Defaults" puts every key back.
// Button actions "KeyBindingsCard.Open", ".Close", ".Rebind" (arg: the row) and ".ResetDefaults".

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

class KeyBindingsCard : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> table;          // the card, shown over the settings
    std::vector<engine::Handle<engine::Text>> values;  // the key of each action, in KeyAction order
    engine::Handle<engine::Text> hint;

    static constexpr const char* HINT = "Click a key to change it";
    static constexpr const char* WAITING = "Press the new key (Escape: keep it)";
    static constexpr const char* FIXED = "That key has a fixed use; press another";

    void OnEnable() override { Refresh(); }
    void Update() override;
    void OnDisable() override;

    void Open();
    void Close();
    void Rebind(int row);
    void ResetDefaults();
    // The row waiting for its new key; -1 when none.
    int waiting() const { return waiting_; }

    // True while a card of bindings is open, and through the frame one closed or took a key in: keys
    // (and the pad's B) belong to it, and the screens under it leave them alone.
    static bool TakesKeys();

    static void Describe(engine::TypeBuilder<KeyBindingsCard>& t);

private:
    void Refresh();
    void Busy();
    int waiting_ = -1;
    // The card open now; a handle, so a card gone with its scene counts as closed.
    static inline engine::Handle<KeyBindingsCard> open_;
    static inline uint64_t busyFrame_ = UINT64_MAX;
};

}  // namespace game
