/*
 * Keeps the settings widgets, the values in force and the preference store in step. ApplySaved
 * loads stored quality, sound and volume into the engine; Start fills the widgets from what is in
 * force and connects the sliders. From then on a change is applied, shown and stored in one
 * handler. Fullscreen goes through two static callbacks, and its button is shown only if the
 * setter is present when Start runs.
 */
#include "game/menu/SettingController.hpp"

#include <algorithm>

#include "engine/audio/AudioListener.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/scene/Fields.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/menu/GamePlayController.hpp"

namespace game {

void SettingController::Describe(engine::TypeBuilder<SettingController>& t) {
    t.Field("typeGraphics", &SettingController::typeGraphics)
        .Field("typeSound", &SettingController::typeSound)
        .Field("typeSensitivity", &SettingController::typeSensitivity)
        .Field("sound", &SettingController::sound)
        .Field("sensitivity", &SettingController::sensitivity)
        .Field("btns", &SettingController::btns)
        .Field("btnFullscreen", &SettingController::btnFullscreen)
        .Field("typeFullscreen", &SettingController::typeFullscreen)
        .Field("volume", &SettingController::volume);
}

std::string SettingController::QualityName(int index) {
    switch (index) {
        case 0:
            return "Low";
        case 1:
            return "Normal";
        case 2:
            return "High";
        // The empty string tells callers to leave the label as it is.
        default:
            return {};
    }
}

void SettingController::ApplySaved() {
    // Without a stored level the engine keeps the quality it already has, whereas sound and volume
    // fall back to on and full.
    if (engine::Prefs::HasKey(KEY_QUALITY)) engine::QualitySettings::SetLevel(engine::Prefs::GetInt(KEY_QUALITY, 1));
    engine::AudioListener::pause = engine::Prefs::GetInt(KEY_SOUND, 1) != 1;
    // A stored value outside the range is pulled in: 1.7 loads as 1.0.
    engine::AudioListener::volume = std::clamp(engine::Prefs::GetFloat(KEY_VOLUME, 1.0f), 0.0f, 1.0f);
}

void SettingController::Start() {
    // 1. The quality in force.
    const int q = engine::QualitySettings::level();
    if (const std::string name = QualityName(q); !name.empty() && typeGraphics) typeGraphics->text = name;
    // 2. The sliders act from now on.
    engine::Handle<SettingController> self(this);
    // The listener holds a handle and checks it on each call, so it does not rely on a bare
    // pointer to this component.
    if (sound)
        sound->onValueChanged.AddListener([self](float v) {
            if (SettingController* s = self.Get()) s->OnSound(v);
        });
    if (sensitivity)
        sensitivity->onValueChanged.AddListener([self](float v) {
            if (SettingController* s = self.Get()) s->OnSensitivity(v);
        });
    // 3. The current level's button is the disabled one.
    if (q >= 0 && q < static_cast<int>(btns.size()) && btns[static_cast<size_t>(q)])
        btns[static_cast<size_t>(q)]->interactable = false;
    // 4. The sensitivity as the weapon control holds it.
    if (sensitivity) {
        // The live weapon wins over the store; with neither, the slider keeps its own value.
        if (const SensitivityWeapon* aim = SensitivityWeapon::Get())
            sensitivity->SetValueWithoutNotify(aim->smooth);
        else if (engine::Prefs::HasKey(KEY_SENSITIVITY))
            sensitivity->SetValueWithoutNotify(engine::Prefs::GetFloat(KEY_SENSITIVITY, sensitivity->value()));
        // Read back from the slider, so the label fits whichever source was used.
        if (typeSensitivity) typeSensitivity->text = ShortNumber(sensitivity->value());
    }
    // The sound switch shows what is in force (a scene's slider would otherwise claim "on" while paused).
    if (sound) {
        // Set without notifying, since the listener is already attached and OnSound would write to
        // the store.
        sound->SetValueWithoutNotify(engine::AudioListener::pause ? 0.0f : 1.0f);
        if (typeSound) typeSound->text = engine::AudioListener::pause ? "No" : "Yes";
    }
    if (volume) {
        volume->SetValueWithoutNotify(engine::AudioListener::volume);
        // Captures nothing, as it touches only static state. Volume is separate from the pause
        // flag, so moving it does not turn the sound back on.
        volume->onValueChanged.AddListener([](float v) {
            engine::AudioListener::volume = v;
            engine::Prefs::SetFloat(KEY_VOLUME, v);
        });
    }
    if (btnFullscreen) {
        const bool can = static_cast<bool>(setFullscreen);
        btnFullscreen->gameObject()->SetActive(can);
        if (typeFullscreen) typeFullscreen->gameObject()->SetActive(can);
        ShowFullscreen();
    }
}

void SettingController::ChangeGraphics(int index) {
    engine::QualitySettings::SetLevel(index);
    for (const auto& b : btns)
        if (b) b->interactable = true;
    // An index with no button leaves them all enabled.
    if (index >= 0 && index < static_cast<int>(btns.size()) && btns[static_cast<size_t>(index)])
        btns[static_cast<size_t>(index)]->interactable = false;
    if (const std::string name = QualityName(index); !name.empty() && typeGraphics) typeGraphics->text = name;
    // Stores the level the engine reports after the change, not the index asked for.
    engine::Prefs::SetInt(KEY_QUALITY, engine::QualitySettings::level());
}

void SettingController::OnSound(float v) {
    // An exact match: 0.99 counts as off.
    const bool on = v == 1.0f;
    engine::AudioListener::pause = !on;
    if (typeSound) typeSound->text = on ? "Yes" : "No";
    engine::Prefs::SetInt(KEY_SOUND, on ? 1 : 0);
}

void SettingController::OnSensitivity(float v) {
    // With no weapon present the value is still stored, and Start reads it from there later.
    if (SensitivityWeapon* aim = SensitivityWeapon::Get()) aim->smooth = v;
    if (typeSensitivity) typeSensitivity->text = ShortNumber(v);
    engine::Prefs::SetFloat(KEY_SENSITIVITY, v);
}

void SettingController::ToggleFullscreen() {
    if (!setFullscreen) return;
    // Read before the switch, because both the request and the stored value are its opposite:
    // fullscreen now stores 0. Without the query callback the window counts as not fullscreen.
    const bool now = isFullscreen ? isFullscreen() : false;
    setFullscreen(!now);
    engine::Prefs::SetInt(KEY_FULLSCREEN, now ? 0 : 1);
    // Asks for the state again, so the label shows what the window reports rather than what was
    // requested.
    ShowFullscreen();
}

void SettingController::ShowFullscreen() {
    if (!typeFullscreen) return;
    typeFullscreen->text = isFullscreen && isFullscreen() ? "Yes" : "No";
}

}  // namespace game
