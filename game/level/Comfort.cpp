/*
 * Keeps the player's comfort level in the preference store and turns it into multipliers for
 * shakes and flashes. Nothing is cached here: each scale reads the preference anew, so a step made
 * with ComfortToggle counts from the next call on.
 */
#include "game/level/Comfort.hpp"

#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

int Comfort::Get() {
    const int level = engine::Prefs::GetInt(KEY_COMFORT, FULL);
    return level >= FULL && level <= OFF ? level : FULL;
}

void Comfort::Set(int level) { engine::Prefs::SetInt(KEY_COMFORT, level >= FULL && level <= OFF ? level : FULL); }

float Comfort::ShakeScale() {
    switch (Get()) {
        case GENTLE:
            return 0.5f;
        case OFF:
            return 0.0f;
        default:
            return 1.0f;
    }
}

float Comfort::FlashScale() {
    switch (Get()) {
        case GENTLE:
            return 0.35f;
        case OFF:
            return 0.0f;
        default:
            return 1.0f;
    }
}

const char* Comfort::Name(int level) {
    switch (level) {
        case GENTLE:
            return "GENTLE";
        case OFF:
            return "OFF";
        default:
            return "FULL";
    }
}

void ComfortToggle::Describe(engine::TypeBuilder<ComfortToggle>& t) { t.Field("value", &ComfortToggle::value); }

void ComfortToggle::Toggle() {
    // Steps through 0, 1, 2 and back: from OFF, (2 + 1) % 3 gives FULL.
    Comfort::Set((Comfort::Get() + 1) % (Comfort::OFF + 1));
    Refresh();
}

void ComfortToggle::Refresh() {
    if (value) value->text = Comfort::Name(Comfort::Get());
}

}  // namespace game
