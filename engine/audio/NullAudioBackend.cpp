/*
 * Stores what each voice was told and plays nothing: Start, Stop and SetPaused move the saved
 * state, and Poll hands it back unchanged, so a clip never ends by itself here.
 */
#include "engine/audio/NullAudioBackend.hpp"

#include <algorithm>

namespace engine {

// A count of zero or less still gives one voice.
NullAudioBackend::NullAudioBackend(int voices) : voices_(static_cast<size_t>(std::max(voices, 1))) {}

bool NullAudioBackend::Start(int voice, const AudioClip& clip, float offsetSeconds, bool paused) {
    Voice& v = voices_[static_cast<size_t>(voice)];
    v.clip = &clip;
    v.startOffset = offsetSeconds;
    v.state = paused ? VoiceState::Initial : VoiceState::Playing;
    return true;
}

void NullAudioBackend::Stop(int voice) {
    Voice& v = voices_[static_cast<size_t>(voice)];
    v.clip = nullptr;
    v.state = VoiceState::Stopped;
}

void NullAudioBackend::SetPaused(int voice, bool paused) {
    Voice& v = voices_[static_cast<size_t>(voice)];
    // With no clip set the state stays put, so unpausing after Stop cannot revive the voice.
    if (v.clip != nullptr) v.state = paused ? VoiceState::Paused : VoiceState::Playing;
}

void NullAudioBackend::Apply(int voice, const VoiceParams& p) { voices_[static_cast<size_t>(voice)].params = p; }

AudioBackend::VoiceState NullAudioBackend::Poll(int voice, float& offsetSeconds) {
    const Voice& v = voices_[static_cast<size_t>(voice)];
    // This is the offset given to Start, not an advancing position.
    offsetSeconds = v.startOffset;
    return v.state;
}

}  // namespace engine
