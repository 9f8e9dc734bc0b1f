/*
 * Keeps one pool of playbacks and, each frame, decides which of them the device really sounds.
 * Sources start, stop and seek by editing a pool entry and its flags; apart from stopping a voice,
 * the device hears of it only in Render. Render moves the clocks on first, which drops finished
 * sounds and frees their voices, then ranks what is left and hands voices out, and last sends
 * gain, pitch and position and starts whatever is marked resync. A playback without a voice keeps
 * its own clock, so it can later join the device at the right moment. A source and its playbacks
 * point at each other, so both sides must be cleared together.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/audio/OpenAlBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"

namespace engine {

namespace {

// Set by the constructor and cleared by the destructor only if it still names that system, so
// destroying an older system after making a new one leaves the new one in place.
AudioSystem* current = nullptr;

// OpenAL cannot play backwards or stand still; 3 is the usual engines' top rate.
constexpr float MIN_PITCH = 0.01f;
constexpr float MAX_PITCH = 3.0f;
// Keeps a zero or negative minDistance from a scene from reaching the device.
constexpr float MIN_DISTANCE_FLOOR = 0.01f;
// Clips played at a point have no source to carry distances; these match a new AudioSource.
constexpr float POINT_MIN_DISTANCE = 1.0f;
constexpr float POINT_MAX_DISTANCE = 500.0f;

// The engine is left-handed (x right, y up, z forward), OpenAL right-handed: mirror z.
glm::vec3 ToDevice(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// Both the device and the clock of voiceless playbacks use this clamped rate, so time runs equally
// fast with a voice or without. Clips played at a point have no source and run at 1.
float PitchOf(const AudioSource* s) { return s != nullptr ? std::clamp(s->pitch, MIN_PITCH, MAX_PITCH) : 1.0f; }

}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::Create(bool headless, int voices) {
    voices = std::max(voices, 1);
    if (!headless) {
        std::string why;
        if (auto device = OpenAlBackend::Open(voices, why)) {
            Log::Info("audio: playing through \"{}\" with {} voices", device->name(), device->voiceCount());
            return std::make_unique<AudioSystem>(std::move(device));
        }
        Log::Info("audio: {}; running without sound (--verbose shows the sound library's messages)", why);
    }
    return std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>(voices));
}

// Add never grows the pool past MAX_PLAYBACKS, so after this reserve its entries are not
// reallocated. busy_ gets one flag per voice, indexed by the voice number.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    playbacks_.reserve(MAX_PLAYBACKS);
    ranking_.reserve(MAX_PLAYBACKS);
    granted_.reserve(MAX_PLAYBACKS);
    busy_.assign(static_cast<size_t>(backend_->voiceCount()), 0);
    current = this;
}

// Sources may outlive the system, so each is told to drop its playback state and its pointer here.
// The voices are stopped while the backend still exists.
AudioSystem::~AudioSystem() {
    World::Get().RemoveSystem(this);
    for (Playback& p : playbacks_) {
        if (p.source != nullptr) p.source->ForgetPlayback();
        Release(p);
    }
    playbacks_.clear();
    if (current == this) current = nullptr;
}

AudioSystem* AudioSystem::Current() { return current; }

int AudioSystem::voicesInUse() const { return static_cast<int>(std::count(busy_.begin(), busy_.end(), uint8_t{1})); }

AudioSystem::Playback* AudioSystem::MainOf(const AudioSource& s) {
    for (Playback& p : playbacks_)
        if (p.source == &s && !p.oneShot) return &p;
    return nullptr;
}

int AudioSystem::VoiceOf(const AudioSource& s) const {
    for (const Playback& p : playbacks_)
        if (p.source == &s && !p.oneShot) return p.voice;
    return -1;
}

int AudioSystem::VoicesOf(const AudioSource& s) const {
    int n = 0;
    for (const Playback& p : playbacks_)
        if (p.source == &s && p.voice >= 0) ++n;
    return n;
}

// The source's own pause always wins; ignoreListenerPause only exempts it from the global one. A
// clip played at a point has no such flag and freezes with the listener.
bool AudioSystem::Frozen(const Playback& p) const {
    const AudioSource* s = p.source;
    if (s != nullptr && s->paused_) return true;
    return AudioListener::pause && !(s != nullptr && s->ignoreListenerPause);
}

int AudioSystem::PriorityOf(const Playback& p) const {
    return p.source != nullptr ? p.source->priority : AudioSource::DEFAULT_PRIORITY;
}

void AudioSystem::Release(Playback& p) {
    if (p.voice < 0) return;
    backend_->Stop(p.voice);
    busy_[static_cast<size_t>(p.voice)] = 0;
    p.voice = -1;
}

// The source lets go of the system once it has no playbacks left, so it never points at a system
// that has gone.
void AudioSystem::NoteEnded(AudioSource& s, bool oneShot) {
    if (oneShot)
        s.oneShots_ = std::max(s.oneShots_ - 1, 0);
    else {
        s.playing_ = false;
        s.time_ = 0.0f;
    }
    if (!s.playing_ && s.oneShots_ == 0) s.system_ = nullptr;
}

// Fills the gap with the last entry, so pool order is not kept, a loop must look at the same index
// again, and Playback pointers taken earlier may now name another sound. The voice must be
// released before the entry is overwritten, or it would stay busy for good.
void AudioSystem::Remove(size_t index) {
    Playback& p = playbacks_[index];
    if (p.source != nullptr) NoteEnded(*p.source, p.oneShot);
    Release(p);
    if (index + 1 != playbacks_.size()) playbacks_[index] = std::move(playbacks_.back());
    playbacks_.pop_back();
}

AudioSystem::Playback* AudioSystem::Add() {
    if (playbacks_.size() < static_cast<size_t>(MAX_PLAYBACKS)) {
        playbacks_.emplace_back();
        return &playbacks_.back();
    }
    // Full: the least important, oldest one-shot makes room. A source's own clip is never dropped.
    Playback* victim = nullptr;
    for (Playback& p : playbacks_) {
        if (!p.oneShot) continue;
        // A larger number is less important. With one-shots of priority 128 (order 5), 200 (order
        // 9) and 200 (order 7), the last one is dropped: lowest importance, then oldest.
        if (victim == nullptr || PriorityOf(p) > PriorityOf(*victim) ||
            (PriorityOf(p) == PriorityOf(*victim) && p.order < victim->order))
            victim = &p;
    }
    if (victim == nullptr) {
        if (!warnedFull_) Log::Warning("audio: {} sources play at once; no more can start", MAX_PLAYBACKS);
        warnedFull_ = true;
        return nullptr;
    }
    if (victim->source != nullptr) NoteEnded(*victim->source, true);
    Release(*victim);
    *victim = Playback();
    return victim;
}

// Reuses the source's existing entry, so a source has at most one playback of its own clip. If
// that entry holds a voice, resync restarts it there; otherwise AssignVoices sets resync when it
// grants one. Clearing refused gives a clip the device turned down another try.
bool AudioSystem::Play(AudioSource& s) {
    Playback* p = MainOf(s);
    if (p == nullptr) p = Add();
    if (p == nullptr) return false;
    p->source = &s;
    p->clip = s.clip_;
    p->oneShot = false;
    p->volumeScale = 1.0f;
    p->time = 0.0;
    p->fresh = true;
    p->order = nextOrder_++;
    p->resync = p->voice >= 0;
    p->refused = false;
    s.system_ = this;
    return true;
}

bool AudioSystem::PlayOneShot(AudioSource& s, std::shared_ptr<AudioClip> clip, float volumeScale) {
    Playback* p = Add();
    if (p == nullptr) return false;
    p->source = &s;
    p->clip = std::move(clip);
    p->oneShot = true;
    p->volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
    p->fresh = true;
    p->order = nextOrder_++;
    // Must come after Add, which may evict this same source's last one-shot and so clear system_
    // through NoteEnded.
    s.system_ = this;
    return true;
}

void AudioSystem::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const glm::vec3& position, float volume) {
    if (!clip) return;
    Playback* p = Add();
    if (p == nullptr) return;
    p->clip = std::move(clip);
    p->oneShot = true;
    p->point = position;
    p->volumeScale = std::clamp(volume, 0.0f, 1.0f);
    p->fresh = true;
    p->order = nextOrder_++;
}

void AudioSystem::StopAll(AudioSource& s) {
    for (size_t i = 0; i < playbacks_.size();) {
        if (playbacks_[i].source == &s)
            Remove(i);
        else
            ++i;
    }
    s.system_ = nullptr;
}

// Marking the entry fresh makes the next AdvanceTimes leave the new time alone instead of
// overwriting it with the device's old offset. A virtual playback needs no resync, as its time is
// simply read when it gets a voice.
void AudioSystem::Seek(AudioSource& s, float seconds) {
    if (Playback* p = MainOf(s)) {
        p->time = seconds;
        p->fresh = true;
        p->resync = p->voice >= 0;
    }
}

void AudioSystem::AdvanceTimes() {
    const bool real = backend_->mixesForReal();
    const double dt = Time::unscaledDeltaTime();
    for (size_t i = 0; i < playbacks_.size();) {
        Playback& p = playbacks_[i];
        AudioSource* s = p.source;
        const bool loop = !p.oneShot && s != nullptr && s->loop;
        const double length = p.clip->length();
        bool ended = false;
        if (p.fresh) {
            // The frame a sound starts in is its time 0, with a device or without: the device starts
            // it at the end of this frame and reports progress from the next.
            p.fresh = false;
        } else if (real && p.voice >= 0 && !p.resync) {
            // The device's offset replaces the stored time, so the two cannot drift apart. In the
            // Initial state there is no progress to read yet and the time stays as it is.
            float offset = 0.0f;
            const AudioBackend::VoiceState state = backend_->Poll(p.voice, offset);
            if (state == AudioBackend::VoiceState::Stopped)
                ended = true;
            else if (state != AudioBackend::VoiceState::Initial)
                p.time = offset;
        } else if (!Frozen(p)) {
            p.time += dt * PitchOf(s);
            // The small tolerance lets rounding in the summed frame times still count as the end:
            // 0.9999999 s of a 1 s clip is finished. A loop keeps the overshoot, so 1.9 s plus 0.2
            // s in a 2 s clip gives 0.1 s. A looping clip of zero length ends, as fmod by zero
            // gives no number.
            if (p.time + 1e-6 >= length) {
                if (loop && length > 0.0)
                    p.time = std::fmod(p.time, length);
                else
                    ended = true;
            }
        }
        if (ended) {
            Remove(i);
            continue;
        }
        if (s != nullptr && !p.oneShot) s->time_ = static_cast<float>(p.time);
        ++i;
    }
}

void AudioSystem::AssignVoices() {
    const int voices = backend_->voiceCount();
    // Caps sources' own clips at the voices left after the one-shot reserve, which is at most
    // half: 32 voices give 24, 4 give 2, and a single voice gives 1.
    const int mainCap = voices - std::min(ONE_SHOT_VOICES, voices / 2);
    const size_t n = playbacks_.size();
    granted_.assign(n, 0);
    ranking_.clear();
    for (size_t i = 0; i < n; ++i)
        if (!playbacks_[i].refused) ranking_.push_back(static_cast<uint16_t>(i));
    // Most important first; a sound that already has a voice keeps it against an equal newcomer, so
    // voices do not flip between equals every frame; among the rest the newest wins.
    std::sort(ranking_.begin(), ranking_.end(), [this](uint16_t a, uint16_t b) {
        const Playback& pa = playbacks_[a];
        const Playback& pb = playbacks_[b];
        const int qa = PriorityOf(pa), qb = PriorityOf(pb);
        if (qa != qb) return qa < qb;
        if ((pa.voice >= 0) != (pb.voice >= 0)) return pa.voice >= 0;
        return pa.order > pb.order;
    });
    int total = 0, mains = 0;
    for (uint16_t i : ranking_) {
        if (total >= voices) break;
        if (!playbacks_[i].oneShot) {
            // Skips rather than stops, so one-shots ranked lower can still take the reserve. With
            // 32 voices, 30 clips and 3 one-shots, 24 clips and all 3 one-shots get a voice.
            if (mains >= mainCap) continue;
            ++mains;
        }
        granted_[i] = 1;
        ++total;
    }
    // Losers give their voices back before winners take free ones.
    for (size_t i = 0; i < n; ++i)
        if (granted_[i] == 0) {
            Release(playbacks_[i]);
            playbacks_[i].resync = false;  // a virtual playback's own time is all there is
        }
    // The search cannot run off the end: no more playbacks are granted than there are voices, and
    // the losers have already let go of theirs. Nothing is freed in this loop, so the index only
    // needs to move forward.
    size_t nextFree = 0;
    for (size_t i = 0; i < n; ++i) {
        Playback& p = playbacks_[i];
        if (granted_[i] == 0) continue;
        if (p.voice < 0) {
            while (busy_[nextFree] != 0) ++nextFree;
            p.voice = static_cast<int>(nextFree);
            busy_[nextFree] = 1;
            // Makes ApplyParams start the clip at the playback's own time, so a sound that was
            // virtual until 3.2 s comes in at 3.2 s.
            p.resync = true;
        }
    }
}

void AudioSystem::ApplyParams(const glm::vec3& listenerWorld) {
    for (Playback& p : playbacks_) {
        if (p.voice < 0) continue;
        AudioSource* s = p.source;
        VoiceParams v;
        v.gain = p.volumeScale;
        if (s != nullptr) v.gain *= s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
        if (s != nullptr)
            if (const AudioGroup* g = s->ResolvedGroup()) v.gain *= g->gain();
        v.pitch = PitchOf(s);
        v.loop = !p.oneShot && s != nullptr && s->loop;
        const float blend = s != nullptr ? std::clamp(s->spatialBlend, 0.0f, 1.0f) : 1.0f;
        if (blend > 0.0f) {
            // Part-3D sounds sit part of the way from the listener to the object, which scales both
            // their direction and their distance roll-off; OpenAL has no blend of its own.
            const glm::vec3 world = s != nullptr ? s->transform().position() : p.point;
            v.relative = false;
            // With the listener at x = 10, the object at x = 30 and a blend of 0.25, the sound is
            // placed at x = 15.
            v.position = ToDevice(listenerWorld + (world - listenerWorld) * blend);
        }
        v.minDistance = s != nullptr ? std::max(s->minDistance, MIN_DISTANCE_FLOOR) : POINT_MIN_DISTANCE;
        v.maxDistance = s != nullptr ? std::max(s->maxDistance, v.minDistance) : POINT_MAX_DISTANCE;
        // Sent before Start, so a new sound begins with its right gain and place.
        backend_->Apply(p.voice, v);

        const bool frozen = Frozen(p);
        if (p.resync) {
            p.resync = false;
            p.voicePaused = frozen;
            // A refused playback gives its voice back and is left out of later rankings, but its
            // clock runs on, so it still ends on time.
            if (!backend_->Start(p.voice, *p.clip, static_cast<float>(p.time), frozen)) {
                p.refused = true;
                Release(p);
            }
        } else if (frozen != p.voicePaused) {
            p.voicePaused = frozen;
            backend_->SetPaused(p.voice, frozen);
        }
    }
}

// Group gains move on before ApplyParams reads them. Losing focus only sets the listener's gain to
// 0; playbacks keep their time and voices.
void AudioSystem::Render() {
    ListenerParams listener;
    glm::vec3 listenerWorld(0.0f);
    if (AudioListener* l = AudioListener::main()) {
        const Transform& t = l->transform();
        listenerWorld = t.position();
        listener.position = ToDevice(listenerWorld);
        listener.at = ToDevice(t.forward());
        listener.up = ToDevice(t.up());
    } else {
        listener.at = ToDevice(glm::vec3(0.0f, 0.0f, 1.0f));
    }
    const bool muted = AudioListener::muteWithoutFocus && !Input::Get().focused();
    listener.gain = muted ? 0.0f : std::clamp(AudioListener::volume, 0.0f, 1.0f);
    backend_->SetListener(listener);

    AudioGroup::AdvanceAll(Time::unscaledDeltaTime());
    AdvanceTimes();
    AssignVoices();
    ApplyParams(listenerWorld);
}

}  // namespace engine
