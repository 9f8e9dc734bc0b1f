/*
 * Holds one object's sound settings and playback state, and passes requests to the current
 * AudioSystem. Play and PlayOneShot update the state here only once the system has accepted the
 * sound. Stop, also reached through OnDisable, releases the voices first and then resets the
 * state, because the reset drops the system pointer that the release needs.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {
// Sources used where no AudioSystem was made (a test of game logic) stay silent; said once.
void NoteNoSystem(const std::string& objectName) {
    static bool said = false;
    if (said) return;
    said = true;
    Log::Debug("audio: no AudioSystem; \"{}\" and every later sound stay silent", objectName);
}
}  // namespace

// Copies settings and the resolved clip but no playback state, so a copy of a playing source does
// not claim voices that belong to the original.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      loop(o.loop),
      volume(o.volume),
      pitch(o.pitch),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      priority(o.priority),
      mute(o.mute),
      ignoreListenerPause(o.ignoreListenerPause),
      group(o.group),
      clip_(o.clip_),
      resolvedName_(o.resolvedName_) {}

// The name is public and may change at any time, so it is compared with the last one looked up.
// The stored pointer stays valid because groups are never removed.
AudioGroup* AudioSource::ResolvedGroup() {
    if (group != groupName_) {
        groupName_ = group;
        group_ = group.empty() ? nullptr : &AudioGroup::Get(group);
    }
    return group_;
}

AudioSource::~AudioSource() {
    // Freed without being disabled (a fixture, a template store): the system must not keep it.
    if (system_ != nullptr) system_->StopAll(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    clip_ = std::move(c);
    // Name and resolved name are set together, so ResolvedClip sees no change and keeps this clip,
    // even when it was made in code and the library has no such name.
    clip = clip_ ? clip_->name() : std::string();
    resolvedName_ = clip;
}

std::shared_ptr<AudioClip> AudioSource::ResolvedClip() {
    // A missing clip is asked for again on every call, so one registered later under that name is
    // picked up. Repeated misses are answered from the library's record of failures.
    if (!clip_ || resolvedName_ != clip) {
        clip_ = AudioClips::Get(clip);
        resolvedName_ = clip;
    }
    return clip_;
}

void AudioSource::Play() {
    // As in the usual engines, a disabled source cannot play.
    if (!isActiveAndEnabled()) return;
    if (!ResolvedClip()) return;
    AudioSystem* sys = AudioSystem::Current();
    if (sys == nullptr) return NoteNoSystem(name());
    // Voices held in an earlier system are let go before the new one takes over.
    if (system_ != nullptr && system_ != sys) system_->StopAll(*this);
    if (!sys->Play(*this)) return;
    playing_ = true;
    // Starting again also lifts a pause and returns to the beginning.
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    AudioSystem* sys = AudioSystem::Current();
    if (sys == nullptr) return NoteNoSystem(name());
    if (system_ != nullptr && system_ != sys) system_->StopAll(*this);
    // Counted apart from `playing_`, so Pause works on a source that has only one-shots running.
    if (sys->PlayOneShot(*this, std::move(c), volumeScale)) ++oneShots_;
}

// A name that cannot be loaded gives null, which the other overload ignores.
void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    PlayOneShot(AudioClips::Get(clipName), volumeScale);
}

void AudioSource::Stop() {
    if (system_ != nullptr) system_->StopAll(*this);
    ForgetPlayback();
}

void AudioSource::Pause() {
    if (playing_ || oneShots_ > 0) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetTime(float seconds) {
    // Without a playing clip there is no length to clamp to, so the call has no effect.
    if (!playing_ || !clip_) return;
    time_ = std::clamp(seconds, 0.0f, clip_->length());
    if (system_ != nullptr) system_->Seek(*this, time_);
}

// True while the source counts as playing but the system has no voice for it.
bool AudioSource::isVirtual() const { return playing_ && system_ != nullptr && system_->VoiceOf(*this) < 0; }

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, const glm::vec3& position, float volume) {
    if (AudioSystem* sys = AudioSystem::Current()) sys->PlayClipAtPoint(std::move(c), position, volume);
}

// Runs on each enabling, so a source that is disabled and enabled again starts over.
void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Resets the state without telling the system, so voices must already have been released.
void AudioSource::ForgetPlayback() {
    playing_ = false;
    paused_ = false;
    oneShots_ = 0;
    time_ = 0.0f;
    system_ = nullptr;
}

// Ties each public setting to its name in content; playback state is left out.
void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("priority", &AudioSource::priority)
        .Field("mute", &AudioSource::mute)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("group", &AudioSource::group);
}

}  // namespace engine
