#include "game/effects/SoundManager.hpp"

#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

void SoundManager::Awake() {
    if (SoundManager* other = Get(); other != nullptr && other != this) {
        engine::World::Get().Destroy(gameObject());
        return;
    }
    Instance = this;
    audios.clear();
    for (const auto& c : gameObject()->components())
        if (auto* s = dynamic_cast<engine::AudioSource*>(c.get())) audios.emplace_back(s);
    totalVolume = static_cast<int>(audios.size());
    // The effect clips are read now, with the level, rather than the first time each plays (a first tank
    // shot in the middle of a wave would read its file there). The music streams from Start.
    for (const auto* list : {&peoples, &explose, &police, &gunMachine})
        for (const std::string& clip : *list) engine::AudioClips::Get(clip);
    for (const std::string* clip : {&tank, &gunVehicle, &gunHelicopter, &helicopter, &winGame, &coin, &loseGame})
        engine::AudioClips::Get(*clip);
}

// The music starts once the whole scene is awake: its source may sit on a child not yet enabled in Awake.
void SoundManager::Start() {
    if (audioBG && !bgClips.empty()) {
        audioBG->clip = bgClips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(bgClips.size())))];
        audioBG->loop = true;
        audioBG->Play();
    }
}

engine::AudioSource* SoundManager::Channel(int i) const {
    if (i < 0 || i >= static_cast<int>(audios.size())) return nullptr;
    return audios[static_cast<size_t>(i)].Get();
}

void SoundManager::PlayOnce(int channel, const std::string& clip, float volume) {
    engine::AudioSource* s = Channel(channel);
    if (s == nullptr || clip.empty()) return;
    s->volume = volume;
    s->PlayOneShot(clip);
}

engine::AudioSource* SoundManager::PlayCrash(int firstChannel) {
    if (totalVolume <= firstChannel) return nullptr;
    engine::AudioSource* ch = Channel(engine::Random::Range(firstChannel, totalVolume));
    if (ch == nullptr) return nullptr;
    ch->Stop();
    PlayCrashOn(*ch);
    return ch;
}

void SoundManager::PlayCrashOn(engine::AudioSource& channel) const {
    const std::string& crash = Pick(explose, 1);
    if (!crash.empty()) channel.PlayOneShot(crash);
    channel.volume = engine::Random::Range(0.12f, 0.23f);
}

const std::string& SoundManager::Pick(const std::vector<std::string>& list, int first) {
    static const std::string none;
    if (static_cast<int>(list.size()) <= first) return none;
    return list[static_cast<size_t>(engine::Random::Range(first, static_cast<int>(list.size())))];
}

void SoundManager::MuteAll() {
    for (int i = 0; i < totalVolume; ++i)
        if (engine::AudioSource* s = Channel(i)) s->Stop();
}

void SoundManager::PauseAll() {
    for (int i = 0; i < totalVolume; ++i)
        if (engine::AudioSource* s = Channel(i)) s->Pause();
}

// A paused channel resumes where it was; any other starts its own clip again.
void SoundManager::PlayAll() {
    for (int i = 0; i < totalVolume; ++i) {
        engine::AudioSource* s = Channel(i);
        if (s == nullptr) continue;
        if (s->isPaused())
            s->UnPause();
        else
            s->Play();
    }
}

void SoundManager::Describe(engine::TypeBuilder<SoundManager>& t) {
    t.Field("audioBG", &SoundManager::audioBG)
        .Field("bgClips", &SoundManager::bgClips)
        .Field("peoples", &SoundManager::peoples)
        .Field("explose", &SoundManager::explose)
        .Field("police", &SoundManager::police)
        .Field("gunMachine", &SoundManager::gunMachine)
        .Field("tank", &SoundManager::tank)
        .Field("gunVehicle", &SoundManager::gunVehicle)
        .Field("gunHelicopter", &SoundManager::gunHelicopter)
        .Field("helicopter", &SoundManager::helicopter)
        .Field("winGame", &SoundManager::winGame)
        .Field("coin", &SoundManager::coin)
        .Field("loseGame", &SoundManager::loseGame);
}

}  // namespace game
