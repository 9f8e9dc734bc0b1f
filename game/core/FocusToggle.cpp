/*
 * Flips the stored focus setting, then reads it back for the label, so the text follows the store.
 */
#include "game/core/FocusToggle.hpp"

#include "engine/scene/Fields.hpp"
#include "game/core/DesktopSettings.hpp"

namespace game {

void FocusToggle::Describe(engine::TypeBuilder<FocusToggle>& t) { t.Field("value", &FocusToggle::value); }

void FocusToggle::Toggle() {
    DesktopSettings::SetPauseOnFocusLoss(!DesktopSettings::PauseOnFocusLoss());
    Refresh();
}

void FocusToggle::Refresh() {
    // With no text bound, the setting still switches.
    if (value) value->text = DesktopSettings::PauseOnFocusLoss() ? "ON" : "OFF";
}

}  // namespace game
