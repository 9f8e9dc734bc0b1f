#include "engine/audio/AudioListener.hpp"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Enabled listeners in the order they were enabled.
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> list;
    return list;
}
void Remove(AudioListener* l) {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
}
}  // namespace

AudioListener* AudioListener::main() { return Enabled().empty() ? nullptr : Enabled().front(); }

// Freed without being disabled (a fixture, a template store): must not stay listed.
AudioListener::~AudioListener() { Remove(this); }

void AudioListener::OnEnable() {
    Remove(this);
    Enabled().push_back(this);
}

void AudioListener::OnDisable() { Remove(this); }

}  // namespace engine
