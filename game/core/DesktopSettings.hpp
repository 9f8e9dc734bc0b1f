#pragma once
// Settings that only a desktop window needs: what losing the focus does. Stored in the preference store
// so that any settings screen can show and switch them.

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

}  // namespace game
