#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

namespace engine {

class AudioClip;

// What one voice sounds like this frame. Positions and directions are in the device's frame: the
// engine's left-handed axes (x right, y up, z forward) with z negated, as OpenAL is right-handed.
struct VoiceParams {
    float gain = 1.0f;   // linear, before the listener's master gain
    float pitch = 1.0f;  // playback rate, > 0
    bool loop = false;
    bool relative = true;  // position is relative to the listener (2D sounds sit at its origin)
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;    // metres within which the sound is at full gain
    float maxDistance = 500.0f;  // metres past which it gets no quieter
};

struct ListenerParams {
    glm::vec3 position{0.0f};
    glm::vec3 at{0.0f, 0.0f, -1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float gain = 1.0f;  // master volume
};

// The device behind the AudioSystem: a fixed set of voices, each playing one clip at a time. The
// system decides what plays where; a backend only carries it out and, when it mixes for real, says
// how far each voice has got.
class AudioBackend {
public:
    enum class VoiceState : uint8_t { Initial, Playing, Paused, Stopped };

    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // True when playback positions come from a real mixer (read them with Poll); false when the
    // system advances them itself on the frame time.
    virtual bool mixesForReal() const = 0;
    virtual int voiceCount() const = 0;

    virtual void SetListener(const ListenerParams& p) = 0;
    // Binds `clip` to the voice at `offsetSeconds` and starts it, or leaves it ready when `paused`.
    // False when the clip could not be given to the device.
    virtual bool Start(int voice, const AudioClip& clip, float offsetSeconds, bool paused) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void Apply(int voice, const VoiceParams& p) = 0;
    // The voice's state and position in seconds; meaningful only when mixesForReal().
    virtual VoiceState Poll(int voice, float& offsetSeconds) = 0;
};

}  // namespace engine
