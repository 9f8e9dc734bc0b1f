/*
 * Enters the two audio component types in the shared type registry, each under a string equal to
 * its class name.
 */
#include "engine/audio/AudioTypes.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterAudioComponents() {
    auto& registry = TypeRegistry::Get();
    registry.Add<AudioSource>("AudioSource");
    registry.Add<AudioListener>("AudioListener");
}

}  // namespace engine
