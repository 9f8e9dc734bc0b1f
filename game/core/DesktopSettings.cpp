#include "game/core/DesktopSettings.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

bool DesktopSettings::PauseOnFocusLoss() { return engine::Prefs::GetInt(KEY_PAUSE_ON_FOCUS_LOSS, 1) != 0; }

void DesktopSettings::SetPauseOnFocusLoss(bool on) {
    engine::Prefs::SetInt(KEY_PAUSE_ON_FOCUS_LOSS, on ? 1 : 0);
    Apply();
}

void DesktopSettings::Apply() { engine::AudioListener::muteWithoutFocus = PauseOnFocusLoss(); }

void FocusToggle::Describe(engine::TypeBuilder<FocusToggle>& t) { t.Field("value", &FocusToggle::value); }

void FocusToggle::Toggle() {
    DesktopSettings::SetPauseOnFocusLoss(!DesktopSettings::PauseOnFocusLoss());
    Refresh();
}

void FocusToggle::Refresh() {
    if (value) value->text = DesktopSettings::PauseOnFocusLoss() ? "ON" : "OFF";
}

}  // namespace game
