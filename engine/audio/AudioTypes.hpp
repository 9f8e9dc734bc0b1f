#pragma once

namespace engine {
// Registers the audio components (AudioSource, AudioListener) for scene files.
void RegisterAudioComponents();
}  // namespace engine
