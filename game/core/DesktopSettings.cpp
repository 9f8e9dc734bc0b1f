#include "game/core/DesktopSettings.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/prefs/PrefStore.hpp"

namespace game {

bool DesktopSettings::PauseOnFocusLoss() { return engine::Prefs::GetInt(KEY_PAUSE_ON_FOCUS_LOSS, 1) != 0; }

void DesktopSettings::SetPauseOnFocusLoss(bool on) {
    engine::Prefs::SetInt(KEY_PAUSE_ON_FOCUS_LOSS, on ? 1 : 0);
    Apply();
}

void DesktopSettings::Apply() { engine::AudioListener::muteWithoutFocus = PauseOnFocusLoss(); }

}  // namespace game
