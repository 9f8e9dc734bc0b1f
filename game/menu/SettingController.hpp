#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

// The level's settings card: graphics quality (Low, Normal, High) applied at once, sound on or off, the
// weapon's aiming sensitivity, and on the desktop fullscreen and the sound volume. Each
// change is kept in the store and applied again at the next start (ApplySaved).
class SettingController : public engine::Behaviour {
public:
    // Store keys of the saved settings.
    static constexpr const char* KEY_QUALITY = "setting_quality";
    static constexpr const char* KEY_SOUND = "setting_sound";
    static constexpr const char* KEY_SENSITIVITY = "setting_sensitivity";
    static constexpr const char* KEY_FULLSCREEN = "setting_fullscreen";
    static constexpr const char* KEY_VOLUME = "setting_volume";

    engine::Handle<engine::Text> typeGraphics, typeSound, typeSensitivity;
    engine::Handle<engine::Slider> sound;              // 1 on, anything else off
    engine::Handle<engine::Slider> sensitivity;        // the weapon's aiming smoothness
    std::vector<engine::Handle<engine::Button>> btns;  // Low, Normal, High
    // Desktop extras; a phone layout leaves them unset.
    engine::Handle<engine::Button> btnFullscreen;
    engine::Handle<engine::Text> typeFullscreen;
    engine::Handle<engine::Slider> volume;  // every sound, 0..1

    // The app switches its window; unset headless.
    static inline std::function<void(bool)> setFullscreen;
    static inline std::function<bool()> isFullscreen;

    void Start() override;
    void ChangeGraphics(int index);
    void ToggleFullscreen();

    // "Low", "Normal", "High"; empty for other levels.
    static std::string QualityName(int index);
    // Quality, sound and volumes from the store, for the start of a run (fullscreen is the app's).
    static void ApplySaved();

    static void Describe(engine::TypeBuilder<SettingController>& t);

private:
    void OnSound(float v);
    void OnSensitivity(float v);
    void ShowFullscreen();
};

}  // namespace game
