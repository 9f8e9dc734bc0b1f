#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace engine {

// The device of headless runs and tests: no sound card and no OpenAL calls. It keeps what each voice
// was told, so tests can see what a real device would be playing; the system advances positions on
// the frame time.
class NullAudioBackend final : public AudioBackend {
public:
    struct Voice {
        const AudioClip* clip = nullptr;  // kept alive by the playback it serves
        VoiceState state = VoiceState::Stopped;
        float startOffset = 0.0f;
        VoiceParams params;
    };

    explicit NullAudioBackend(int voices);

    std::string_view name() const override { return "null"; }
    bool mixesForReal() const override { return false; }
    int voiceCount() const override { return static_cast<int>(voices_.size()); }

    void SetListener(const ListenerParams& p) override { listener_ = p; }
    bool Start(int voice, const AudioClip& clip, float offsetSeconds, bool paused) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void Apply(int voice, const VoiceParams& p) override;
    VoiceState Poll(int voice, float& offsetSeconds) override;

    const Voice& voice(int i) const { return voices_[static_cast<size_t>(i)]; }
    const ListenerParams& listener() const { return listener_; }

private:
    std::vector<Voice> voices_;
    ListenerParams listener_;
};

}  // namespace engine
