#pragma once
// Settings that only a desktop window needs: what losing the focus does. Stored in the preference store
// so that any settings screen can show and switch them.

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

struct DesktopSettings {
    // 1 (the default): losing the window's focus, or being minimised, pauses a level and mutes the sound.
    static constexpr const char* KEY_PAUSE_ON_FOCUS_LOSS = "pause_on_focus_loss";

    static bool PauseOnFocusLoss();
    static void SetPauseOnFocusLoss(bool on);
    // Hands the stored settings to the engine (the mute while unfocused); call when a scene starts.
    static void Apply();
    // The window is away (unfocused or minimised) and that is to pause the game: the menu's timers stand
    // still until it comes back.
    static bool Away();
};

// A settings row that shows the focus setting as ON or OFF and switches it when its button is pressed
// (button action "FocusToggle.Toggle").
class FocusToggle : public engine::Behaviour {
public:
    engine::Handle<engine::Text> value;

    void Start() override { Refresh(); }
    void Toggle();
    void Refresh();

    static void Describe(engine::TypeBuilder<FocusToggle>& t);
};

}  // namespace game
