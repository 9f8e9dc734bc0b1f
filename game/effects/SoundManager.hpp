#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// The level's shared sound channels and clip sets, and its music. Which sound takes which channel is
// SoundChannel's. Clips are named as AudioClips finds them.
class SoundManager : public engine::Behaviour {
public:
    static inline engine::Handle<SoundManager> Instance;
    static SoundManager* Get() { return Instance.Get(); }

    // Every AudioSource on this object, in their order there.
    std::vector<engine::Handle<engine::AudioSource>> audios;
    int totalVolume = 0;  // the number of shared channels
    engine::Handle<engine::AudioSource> audioBG;
    std::vector<std::string> bgClips, peoples, explose, police, gunMachine;
    std::string tank, gunVehicle, gunHelicopter, helicopter, winGame, coin, loseGame;

    void Awake() override;
    void Start() override;

    void MuteAll();
    void PauseAll();
    void PlayAll();

    // Channel i, or null when the scene has fewer.
    engine::AudioSource* Channel(int i) const;
    // Plays `clip` once on channel i after setting its volume; nothing for a missing channel or clip.
    void PlayOnce(int channel, const std::string& clip, float volume);
    // A crash: a random shared channel from `firstChannel` up is stopped and plays PlayCrashOn. Returns
    // that channel, or null when there is none.
    engine::AudioSource* PlayCrash(int firstChannel);
    // The crash sound on `channel`: a random `explose` clip (never entry 0, the explosion's) at a volume
    // in [0.12, 0.23].
    void PlayCrashOn(engine::AudioSource& channel) const;
    // A random clip of `list` from index `first` on; empty when there is none.
    static const std::string& Pick(const std::vector<std::string>& list, int first = 0);

    static void Describe(engine::TypeBuilder<SoundManager>& t);
};

}  // namespace game
