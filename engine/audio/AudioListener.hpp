#pragma once
#include "engine/core/Behaviour.hpp"

namespace engine {

// The ears of the game, on the camera: each frame the audio system places the device's listener at
// this object's Transform (position, forward, up). The first enabled listener counts; with none the
// listener stays at the world origin looking along +z.
class AudioListener : public Behaviour {
public:
    // Holds every sound where it is (the game's pause), and lets them go on from there when cleared.
    // Sources marked ignoreListenerPause keep playing.
    static inline bool pause = false;
    // Master volume, 0..1, over every sound.
    static inline float volume = 1.0f;
    // Silences everything while the window has no focus (the game's setting; volume stays as it is).
    static inline bool muteWithoutFocus = true;

    static AudioListener* main();

    AudioListener() = default;
    AudioListener(const AudioListener& o) : Behaviour(o) {}
    ~AudioListener() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
