#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/World.hpp"

namespace engine {

class AudioClip;
class AudioSource;

// Puts sound into the frame. Every sounding thing (a source's clip, each of its one-shots, a clip
// played at a point) is a playback; each frame, after the deferred destroys, the system moves their
// times on, ends what has finished, hands the device's voices to the most important playbacks (the
// rest go virtual and keep time) and places them relative to the AudioListener.
//
// Make one with Create, add it to the World with AddSystem (again after World::Reset); while it
// lives it is the one AudioSource talks to. Playbacks are pooled: a frame with nothing starting or
// ending allocates nothing.
class AudioSystem : public System {
public:
    static constexpr int DEFAULT_VOICES = 32;
    // Voices only one-shots may take, so a street full of looping engines never silences gunfire.
    static constexpr int ONE_SHOT_VOICES = 8;
    // Playbacks at once; past it a new one-shot replaces the least important older one.
    static constexpr int MAX_PLAYBACKS = 256;

    // `headless`: the null backend, no device and no OpenAL calls. Otherwise opens the default device
    // through OpenAL and falls back to the null backend, with one Info line, when there is none.
    static std::unique_ptr<AudioSystem> Create(bool headless, int voices = DEFAULT_VOICES);
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system sources play through: the one made last that still lives, or null.
    static AudioSystem* Current();

    void Render() override;

    AudioBackend& backend() { return *backend_; }
    bool isNull() const { return !backend_->mixesForReal(); }
    int voiceCount() const { return backend_->voiceCount(); }
    int voicesInUse() const;
    int playbackCount() const { return static_cast<int>(playbacks_.size()); }
    // The voice playing `s`'s own clip; -1 when it plays none or is virtual.
    int VoiceOf(const AudioSource& s) const;
    // Every voice, one-shots included, that plays something for `s`.
    int VoicesOf(const AudioSource& s) const;

    void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const glm::vec3& position, float volume);

private:
    friend class AudioSource;

    struct Playback {
        AudioSource* source = nullptr;  // null for a clip played at a point
        std::shared_ptr<AudioClip> clip;
        double time = 0.0;  // seconds into the clip
        glm::vec3 point{0.0f};
        float volumeScale = 1.0f;
        uint32_t order = 0;  // start order: among equals the newer sound wins a voice
        int voice = -1;
        bool oneShot = false;
        bool voicePaused = false;  // what the device was last told
        bool resync = false;       // restarted or moved in time: the device must start it again
        bool fresh = true;         // not yet through a frame: its time counts from the first one
        bool refused = false;      // the device would not take the clip; it stays virtual
    };

    // False when no playback could be had (the pool is full of sources' own clips).
    bool Play(AudioSource& s);
    bool PlayOneShot(AudioSource& s, std::shared_ptr<AudioClip> clip, float volumeScale);
    void StopAll(AudioSource& s);
    void Seek(AudioSource& s, float seconds);

    Playback* MainOf(const AudioSource& s);
    // A fresh playback slot, making room when the pool is full; null when no room can be made.
    Playback* Add();
    void Remove(size_t index);
    void Release(Playback& p);
    void NoteEnded(AudioSource& s, bool oneShot);
    bool Frozen(const Playback& p) const;
    int PriorityOf(const Playback& p) const;
    void AdvanceTimes();
    void AssignVoices();
    void ApplyParams(const glm::vec3& listenerWorld);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Playback> playbacks_;
    std::vector<uint16_t> ranking_;  // scratch for AssignVoices, reserved once
    std::vector<uint8_t> busy_;      // per voice
    std::vector<uint8_t> granted_;   // per playback, scratch
    uint32_t nextOrder_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
