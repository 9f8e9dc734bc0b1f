/*
 * Shows the key of each action and lets the player replace it. waiting_ is the whole state: -1
 * while browsing, otherwise the row that takes the next key Update sees. The shared open_ handle
 * and busyFrame_ tell other screens, through TakesKeys, when to leave the keyboard alone.
 */
#include "game/menu/KeyBindingsCard.hpp"

#include <string>

#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/KeyNames.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/KeyBindings.hpp"

namespace game {

void KeyBindingsCard::Describe(engine::TypeBuilder<KeyBindingsCard>& t) {
    t.Field("table", &KeyBindingsCard::table)
        .Field("values", &KeyBindingsCard::values)
        .Field("hint", &KeyBindingsCard::hint);
}

bool KeyBindingsCard::TakesKeys() {
    const KeyBindingsCard* card = open_.Get();
    const bool shown = card != nullptr && card->table && card->table->activeInHierarchy();
    // The frame stamp covers the press that closed the card: a screen updated later in the same
    // frame would otherwise act on the same Escape.
    return shown || busyFrame_ == engine::Time::frameCount();
}

void KeyBindingsCard::Busy() { busyFrame_ = engine::Time::frameCount(); }

void KeyBindingsCard::Refresh() {
    // Stops at the shorter of labels and actions, so a card with too few or too many labels is
    // still filled correctly.
    for (size_t i = 0; i < values.size() && i < KeyBindings::COUNT; ++i) {
        if (!values[i]) continue;
        values[i]->text = static_cast<int>(i) == waiting_
                              ? std::string("...")
                              : std::string(engine::KeyName(KeyBindings::Get(static_cast<KeyAction>(i))));
    }
    if (hint) hint->text = waiting_ >= 0 ? WAITING : HINT;
}

void KeyBindingsCard::Open() {
    if (!table || table->activeSelf()) return;
    table->SetActive(true);
    open_ = this;
    waiting_ = -1;
    Refresh();
}

void KeyBindingsCard::Close() {
    waiting_ = -1;
    if (!table || !table->activeSelf()) return;
    table->SetActive(false);
    if (open_.Get() == this) open_ = nullptr;
    Busy();
}

// The settings closed under the card: it stops waiting, and shows again as it was when they reopen. Its
// own table is left alone here, as it is part of what is being switched off.
void KeyBindingsCard::OnDisable() {
    waiting_ = -1;
    if (open_.Get() == this) open_ = nullptr;
}

void KeyBindingsCard::Rebind(int row) {
    if (row < 0 || row >= static_cast<int>(KeyBindings::COUNT) || !table || !table->activeSelf()) return;
    waiting_ = row;
    Refresh();
}

void KeyBindingsCard::ResetDefaults() {
    KeyBindings::ResetDefaults();
    waiting_ = -1;
    Refresh();
}

void KeyBindingsCard::Update() {
    if (!table || !table->activeSelf()) return;
    // OnDisable clears open_ but leaves the table on, so a card that returns with the settings has
    // to claim it again here.
    open_ = this;
    const auto& in = engine::Input::Get();
    const bool back = in.GetKeyDown(engine::Key::Escape) || in.GetPadButtonDown(engine::PadButton::B);
    if (waiting_ < 0) {
        if (back) Close();
        return;
    }
    // While a row waits, Escape or the pad's B ends only the wait; a second press closes the card.
    if (back) {
        waiting_ = -1;
        Busy();
        Refresh();
        return;
    }
    for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
        const auto key = static_cast<engine::Key>(k);
        if (!in.GetKeyDown(key)) continue;
        Busy();
        if (KeyBindings::Reserved(key)) {
            // The row goes on waiting after a reserved key, so the player can press another
            // straight away.
            if (hint) hint->text = FIXED;
            return;
        }
        KeyBindings::Rebind(static_cast<KeyAction>(waiting_), key);
        waiting_ = -1;
        Refresh();
        return;
    }
}

}  // namespace game
