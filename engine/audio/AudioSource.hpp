#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class AudioClip;
class AudioGroup;
class AudioSystem;

// Plays a clip from its object: music loops, engines and footsteps as its own clip (Play, Pause,
// UnPause, Stop), and shots, crashes and screams as one-shots layered over it on extra voices. The
// playback state (isPlaying, time) reads the same with a sound card and without one: the
// AudioSystem moves it on with the real mixer, or with the unscaled frame time when there is none.
// Disabling or destroying the object stops everything it plays; with playOnAwake it starts again
// from the beginning when enabled.
//
// Scene fields: "clip" (a name for AudioClips::Get), "loop", "volume" (0..1), "pitch" (playback
// rate, 0.01..3; it also speeds up time()), "playOnAwake", "spatialBlend" (0 = 2D, 1 = 3D at the
// object's position), "minDistance" and "maxDistance" (metres: full gain inside the first, no
// quieter past the second), "priority" (0 = most important .. 256, as the usual engines number it;
// when voices run short the least important sounds go virtual: silent, but their time runs on),
// "mute", "ignoreListenerPause" (menu sounds that must play while the game is paused), "group" (the
// AudioGroup whose gain it plays under; none when empty).
class AudioSource : public Behaviour {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;
    bool mute = false;
    bool ignoreListenerPause = false;
    std::string group;

    static constexpr int DEFAULT_PRIORITY = 128;

    AudioSource() = default;
    // A copy (Instantiate) takes the settings and the clip, never the playback.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    static void Describe(TypeBuilder<AudioSource>& t);

    // The clip to play, by object instead of by name (generated sounds); sets `clip` to its name.
    void SetClip(std::shared_ptr<AudioClip> c);
    // The clip `clip` names, loading it on first use; null when it names none or cannot be had.
    std::shared_ptr<AudioClip> ResolvedClip();

    // Starts the clip from the beginning (again, when already playing); clears a Pause.
    void Play();
    // Plays `c` once over whatever the source plays, at volume * volumeScale (0..1).
    void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.0f);
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    // Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    // Holds the clip and the one-shots where they are, until UnPause (or Play, which restarts).
    void Pause();
    void UnPause();

    // True while the clip or a one-shot sounds. Paused by the source reads false; paused only by
    // AudioListener::pause reads true, as the source itself is still playing.
    bool isPlaying() const { return !paused_ && (playing_ || oneShots_ > 0); }
    bool isPaused() const { return paused_; }
    // Seconds into the clip (not the one-shots). Frozen while paused; 0 once stopped or ended.
    float time() const { return time_; }
    void SetTime(float seconds);
    // Playing but without a voice of the device, as more important sounds took them all.
    bool isVirtual() const;
    // The group `group` names, made on first use; null when it names none.
    AudioGroup* ResolvedGroup();
    int oneShotCount() const { return oneShots_; }

    // A one-shot at a point in the world, tied to no object (explosions); 3D, default distances.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> c, const glm::vec3& position, float volume = 1.0f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    // Ends everything without telling the system (which is the caller, or gone).
    void ForgetPlayback();

    std::shared_ptr<AudioClip> clip_;
    std::string resolvedName_;  // the `clip` that clip_ was resolved from
    AudioGroup* group_ = nullptr;
    std::string groupName_;          // the `group` that group_ was resolved from
    AudioSystem* system_ = nullptr;  // the system holding this source's playbacks, if any
    float time_ = 0.0f;
    int oneShots_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace engine
