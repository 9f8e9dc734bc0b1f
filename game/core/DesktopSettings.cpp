#include "game/core/DesktopSettings.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/core/KeyBindings.hpp"

namespace game {

bool DesktopSettings::PauseOnFocusLoss() { return engine::Prefs::GetInt(KEY_PAUSE_ON_FOCUS_LOSS, 1) != 0; }

void DesktopSettings::SetPauseOnFocusLoss(bool on) {
    engine::Prefs::SetInt(KEY_PAUSE_ON_FOCUS_LOSS, on ? 1 : 0);
    Apply();
}

bool DesktopSettings::Away() { return !engine::Input::Get().focused() && PauseOnFocusLoss(); }

void DesktopSettings::Apply() {
    engine::AudioListener::muteWithoutFocus = PauseOnFocusLoss();
    // Bindings changed outside the game (stompolis prefs) count from the next scene on.
    KeyBindings::Reload();
}

}  // namespace game
