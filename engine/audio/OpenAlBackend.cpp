/*
 * Plays clips through OpenAL, with one source per voice index. Open claims the process-wide slot,
 * then makes the device, the context and the sources; the destructor undoes all of it. Start
 * resets the source and takes one of two paths: a whole clip gets its shared buffer from
 * BufferFor, while a streamed one goes to StartStream, which uses buffers owned by the voice and
 * an AudioStreamer. Poll has to run regularly while a stream plays, because that is where its
 * queue is refilled. OpenAL keeps an error until it is read, so alGetError is called before a
 * checked call to clear older ones.
 */
#include "engine/audio/OpenAlBackend.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Claimed by compare-exchange in Open and released at the end of the destructor, so of two threads
// opening at once only one gets through.
std::atomic<bool> deviceOpen{false};

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// The sound library and the ALSA layer under it print pages of their own on a machine with no sound
// card. While the device opens, stderr goes to a scratch file whose lines are logged at debug level:
// the player sees our one line, and --verbose shows the library's own words.
class QuietStderr {
public:
    QuietStderr() {
        if (Log::Threshold() == LogLevel::Debug) return;
        scratch_ = std::tmpfile();
        if (scratch_ == nullptr) return;
        // Text already buffered must reach the real stderr before the descriptor changes, or it
        // would end up in the scratch file.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        // If either call fails, Restore undoes what was done so far and resets both members, which
        // leaves the destructor's own Restore nothing to do.
        if (saved_ < 0 || ::dup2(::fileno(scratch_), STDERR_FILENO) < 0) Restore();
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // Puts the real stderr back before logging the captured lines, so that nothing the log prints
    // there can land in the file being read. The two halves are independent: with saved_ at -1
    // only the scratch file is drained and closed.
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        if (scratch_ == nullptr) return;
        std::rewind(scratch_);
        char line[512];
        // A captured line of more than 511 characters is logged in several pieces.
        while (std::fgets(line, sizeof line, scratch_) != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (!text.empty()) Log::Debug("audio library: {}", text);
        }
        std::fclose(scratch_);
        scratch_ = nullptr;
    }

    std::FILE* scratch_ = nullptr;
    int saved_ = -1;
};

ALuint Src(const std::vector<uint32_t>& sources, int voice) { return sources[static_cast<size_t>(voice)]; }

// Any channel count other than 2 is treated as mono, and any depth other than 8 bits as 16-bit.
ALenum FormatOf(const AudioClip& clip) {
    if (clip.channels() == 2) return clip.bitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return clip.bitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

}  // namespace

// A voice's AL source seen as the streamer's buffer queue.
class OpenAlBackend::Queue final : public StreamQueue {
public:
    Queue(ALuint source, VoiceState_& v) : source_(source), v_(v) {}
    int Processed() override {
        ALint n = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &n);
        return n;
    }
    // Takes one finished buffer off the source and puts it on the voice's free list. If OpenAL
    // reports an error, no buffer came back and the list stays as it was.
    void UnqueueProcessed() override {
        ALuint b = 0;
        alGetError();
        alSourceUnqueueBuffers(source_, 1, &b);
        if (alGetError() == AL_NO_ERROR && b != 0) v_.free.push_back(b);
    }
    // Fills a free buffer and appends it to the source's queue. The buffer leaves the free list
    // only after both the upload and the queueing succeed, so a failure keeps it available for a
    // later attempt.
    bool Enqueue(const int16_t* samples, int frames) override {
        if (v_.free.empty()) return false;
        const ALuint b = v_.free.back();
        const int channels = v_.format == AL_FORMAT_STEREO16 ? 2 : 1;
        alGetError();
        // The size is in bytes and samples are 16-bit: 1,024 stereo frames take 1024 * 2 * 2 =
        // 4,096 bytes.
        alBufferData(b, v_.format, samples, static_cast<ALsizei>(frames * channels * 2), v_.rate);
        if (alGetError() != AL_NO_ERROR) return false;
        alSourceQueueBuffers(source_, 1, &b);
        if (alGetError() != AL_NO_ERROR) return false;
        v_.free.pop_back();
        return true;
    }

private:
    ALuint source_;
    // Refers into voices_, which is sized once in Open; resizing it while a Queue exists would
    // leave this dangling.
    VoiceState_& v_;
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(int voices, std::string& why) {
    bool expected = false;
    if (!deviceOpen.compare_exchange_strong(expected, true)) {
        why = "an audio device is already open in this process";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    // Declared after b and so destroyed before it: on a failed open, stderr is already restored
    // when the backend's destructor runs.
    QuietStderr quiet;
    b->device_ = alcOpenDevice(nullptr);
    if (b->device_ == nullptr) {
        why = "no audio device could be opened";
        return nullptr;  // the destructor gives the process-wide slot back
    }
    b->context_ = alcCreateContext(Dev(b->device_), nullptr);
    // The al* calls below act on the current context, so this has to succeed before any source is
    // made.
    if (b->context_ == nullptr || alcMakeContextCurrent(Ctx(b->context_)) == ALC_FALSE) {
        why = "the audio device refused a mixing context";
        return nullptr;
    }
    if (const ALCchar* n = alcGetString(Dev(b->device_), ALC_DEVICE_SPECIFIER); n != nullptr) b->deviceName_ = n;
    if (b->deviceName_.empty()) b->deviceName_ = "OpenAL";

    alGetError();
    for (int i = 0; i < voices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // Fewer sources than asked for is not a failure: with 32 wanted and 16 given, the backend
        // has 16 voices and voiceCount says so.
        if (alGetError() != AL_NO_ERROR) break;  // the device has no more to give
        b->sources_.push_back(s);
    }
    if (b->sources_.empty()) {
        why = "the audio device gave no sources";
        return nullptr;
    }
    b->voices_.resize(b->sources_.size());
    // The usual engines' logarithmic roll-off: full gain inside minDistance, halving with each
    // doubling beyond it, and no quieter past maxDistance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return b;
}

// Also runs on the half-built object of a failed Open, hence the null checks. Sources go before
// buffers, since OpenAL refuses to delete a buffer still attached to a source, and the context
// goes before its device. The slot is released last, so another Open cannot start while this
// device is still closing.
OpenAlBackend::~OpenAlBackend() {
    if (context_ != nullptr) {
        alcMakeContextCurrent(Ctx(context_));
        for (ALuint s : sources_) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        for (const auto& [serial, buffer] : buffers_) {
            ALuint b = buffer;
            alDeleteBuffers(1, &b);
        }
        for (VoiceState_& v : voices_) {
            v.streamer.reset();
            if (!v.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));
    }
    if (device_ != nullptr) alcCloseDevice(Dev(device_));
    deviceOpen = false;
}

// Clips are keyed by serial, so voices playing the same clip share one buffer. A refusal is
// remembered too: later starts of that clip return 0 at once, without another upload or log line.
uint32_t OpenAlBackend::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.serial()); it != buffers_.end()) return it->second;
    if (refused_.count(clip.serial()) != 0) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto data = clip.data();
    if (alGetError() == AL_NO_ERROR) {
        alBufferData(buffer, FormatOf(clip), data.data(), static_cast<ALsizei>(data.size()),
                     static_cast<ALsizei>(clip.sampleRate()));
        if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
            Log::Error("sound \"{}\": the audio device refused its samples ({})", clip.name(), alGetString(e));
        }
    } else {
        buffer = 0;
        Log::Error("sound \"{}\": the audio device has no room for another buffer", clip.name());
    }
    if (buffer == 0) {
        refused_.insert(clip.serial());
        return 0;
    }
    buffers_.emplace(clip.serial(), buffer);
    return buffer;
}

void OpenAlBackend::SetListener(const ListenerParams& p) {
    alListener3f(AL_POSITION, p.position.x, p.position.y, p.position.z);
    const ALfloat orientation[6] = {p.at.x, p.at.y, p.at.z, p.up.x, p.up.y, p.up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, p.gain);
}

void OpenAlBackend::EndStream(VoiceState_& v) {
    v.streamer.reset();
    // A voice that has never streamed has both lists empty, so calling this for it changes
    // nothing.
    v.free = v.buffers;
}

// Relies on Start having stopped the source and emptied its queue. A failure at any step returns
// false with no streamer set.
bool OpenAlBackend::StartStream(int voice, const AudioClip& clip, float offsetSeconds, bool paused) {
    VoiceState_& v = voices_[static_cast<size_t>(voice)];
    const ALuint s = Src(sources_, voice);
    if (v.buffers.empty()) {
        v.buffers.resize(AudioStreamer::BUFFERS);
        alGetError();
        alGenBuffers(AudioStreamer::BUFFERS, v.buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            // An empty list makes the next streamed start on this voice try to generate the
            // buffers again.
            v.buffers.clear();
            Log::Error("sound \"{}\": the audio device has no room for its stream's buffers", clip.name());
            return false;
        }
        v.free = v.buffers;
    }
    auto stream = clip.OpenStream();
    if (!stream) {
        Log::Error("sound \"{}\": its Ogg Vorbis stream cannot be decoded", clip.name());
        return false;
    }
    v.format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    v.rate = clip.sampleRate();
    v.streamer = std::make_unique<AudioStreamer>(std::move(stream), clip.frameCount());
    v.streamer->SetLoop(v.loop);
    // A queued source loops through the queue, not the clip: the streamer does the looping.
    alSourcei(s, AL_LOOPING, AL_FALSE);
    // 2.5 s at 44,100 Hz gives frame 110,250, and a negative offset gives 0. The product is a
    // double because a float cannot hold every frame number past 16,777,216, about 380 s at that
    // rate.
    const double frame = std::max(0.0, static_cast<double>(offsetSeconds) * clip.sampleRate());
    Queue queue(s, v);
    if (!v.streamer->Start(static_cast<uint32_t>(frame), queue)) {
        // Some buffers may already be queued, so they are detached before EndStream lists them all
        // as free.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        EndStream(v);
        Log::Error("sound \"{}\": its Ogg Vorbis stream holds nothing to play", clip.name());
        return false;
    }
    if (!paused) alSourcePlay(s);
    return true;
}

bool OpenAlBackend::Start(int voice, const AudioClip& clip, float offsetSeconds, bool paused) {
    const ALuint s = Src(sources_, voice);
    alSourceStop(s);
    alSourceRewind(s);  // back to AL_INITIAL, where a new buffer and a start offset are accepted
    // Setting the buffer empties the queue a stream may have left, so every stream buffer is free again.
    alSourcei(s, AL_BUFFER, 0);
    EndStream(voices_[static_cast<size_t>(voice)]);
    if (clip.streamed()) return StartStream(voice, clip, offsetSeconds, paused);
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return false;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    // 7 s into a 5 s clip becomes 5 s, and a negative offset becomes 0.
    alSourcef(s, AL_SEC_OFFSET, std::clamp(offsetSeconds, 0.0f, clip.length()));
    // A paused start leaves the source in AL_INITIAL, which SetPaused(false) accepts as a state to
    // play from.
    if (!paused) alSourcePlay(s);
    return true;
}

void OpenAlBackend::Stop(int voice) {
    const ALuint s = Src(sources_, voice);
    alSourceStop(s);
    // Detaching the buffer also empties a stream's queue, as EndStream requires.
    alSourcei(s, AL_BUFFER, 0);
    EndStream(voices_[static_cast<size_t>(voice)]);
}

// Acts on the source's real state. Unpausing a stopped source does nothing, as alSourcePlay would
// replay it from the beginning; pausing one that is not playing is ignored too.
void OpenAlBackend::SetPaused(int voice, bool paused) {
    const ALuint s = Src(sources_, voice);
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING)
        alSourcePause(s);
    else if (!paused && (state == AL_PAUSED || state == AL_INITIAL))
        alSourcePlay(s);
}

void OpenAlBackend::Apply(int voice, const VoiceParams& p) {
    const ALuint s = Src(sources_, voice);
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    VoiceState_& v = voices_[static_cast<size_t>(voice)];
    v.loop = p.loop;
    // AL_LOOPING must stay off on a streaming source: a looping source never reports buffers as
    // processed, so the queue could not be refilled.
    if (v.streamer)
        v.streamer->SetLoop(p.loop);
    else
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSourcei(s, AL_SOURCE_RELATIVE, p.relative ? AL_TRUE : AL_FALSE);
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, p.position.z);
    alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
}

// Reports the voice's state and its position in seconds, and keeps a stream supplied. The refill
// comes before the state is read, so a stopped source with an empty queue means the stream has
// ended, not that it fell behind.
AudioBackend::VoiceState OpenAlBackend::Poll(int voice, float& offsetSeconds) {
    const ALuint s = Src(sources_, voice);
    VoiceState_& v = voices_[static_cast<size_t>(voice)];
    ALint state = AL_STOPPED;
    if (v.streamer) {
        Queue queue(s, v);
        v.streamer->Refill(queue);
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            if (v.streamer->queued() == 0) {
                // An ended stream reports its full length: 441,000 frames at 44,100 Hz give 10 s.
                offsetSeconds = static_cast<float>(v.streamer->totalFrames()) / static_cast<float>(v.rate);
                return VoiceState::Stopped;
            }
            // The device ran dry (a long frame) before the refill: it goes on from what is queued now.
            alSourcePlay(s);
            state = AL_PLAYING;
        }
        ALint sample = 0;
        // This offset counts from the start of the buffers now queued, not from the start of the
        // clip, so it goes through the streamer's FrameAt before the division by the rate.
        alGetSourcei(s, AL_SAMPLE_OFFSET, &sample);
        offsetSeconds = static_cast<float>(v.streamer->FrameAt(sample)) / static_cast<float>(v.rate);
        return state == AL_PAUSED    ? VoiceState::Paused
               : state == AL_INITIAL ? VoiceState::Initial
                                     : VoiceState::Playing;
    }
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    ALfloat offset = 0.0f;
    alGetSourcef(s, AL_SEC_OFFSET, &offset);
    offsetSeconds = offset;
    switch (state) {
        case AL_INITIAL:
            return VoiceState::Initial;
        case AL_PLAYING:
            return VoiceState::Playing;
        case AL_PAUSED:
            return VoiceState::Paused;
        default:
            return VoiceState::Stopped;
    }
}

}  // namespace engine
