#pragma once

namespace game {

// The level's shared sound channels by use: indices into SoundManager's sources, of which a scene has
// `totalVolume`. Explosions, the helicopter and building crashes take any channel from FIRST up; two uses
// may share a channel, the later sound then cutting the earlier one off.
struct SoundChannel {
    static constexpr int FIRST = 0;
    static constexpr int JINGLE = 0;  // the win and loss jingles, and every sound of the runner
    // A police car's siren: one of the SIREN_COUNT channels from FIRST_SIREN.
    static constexpr int FIRST_SIREN = 0;
    static constexpr int SIREN_COUNT = 2;
    static constexpr int COIN = 1;  // a banked combo
    static constexpr int TANK_GUN = 1;
    // Soldiers' gunfire: one of FIRST_SOLDIER_GUN to LAST_SOLDIER_GUN, both included.
    static constexpr int FIRST_SOLDIER_GUN = 2;
    static constexpr int LAST_SOLDIER_GUN = 4;
    static constexpr int ARMY_CAR_GUN = 5;
    static constexpr int SCREAM = 6;
    // From here up: the dinosaur's effect channel (one picked at its start) and vehicles' crashes. Below it
    // the level's own sounds above keep their channels.
    static constexpr int FIRST_EFFECT = 7;
};

// The audio group of what runs under the action: the music, the dinosaur's footsteps, a held flame or
// laser (scene data names it on those sources). Big impacts dip it as one.
inline constexpr const char* BACKGROUND_GROUP = "background";

}  // namespace game
