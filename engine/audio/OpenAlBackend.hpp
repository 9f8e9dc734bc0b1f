#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioStreamer.hpp"

namespace engine {

// The sound card through OpenAL Soft: one AL source per voice, one AL buffer per clip (made the first
// time the clip plays and kept while the device is open; the game's clips stay loaded for the whole
// run). A streamed clip (music) plays instead through a small queue of the voice's own buffers, which
// Poll refills each frame. One device per process, as OpenAL has one current context.
class OpenAlBackend final : public AudioBackend {
public:
    // Opens the default device with up to `voices` sources. Null with `why` set when there is no
    // device (no sound card, a CI machine), it has no sources to give, or one is already open.
    static std::unique_ptr<OpenAlBackend> Open(int voices, std::string& why);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string_view name() const override { return deviceName_; }
    bool mixesForReal() const override { return true; }
    int voiceCount() const override { return static_cast<int>(sources_.size()); }

    void SetListener(const ListenerParams& p) override;
    bool Start(int voice, const AudioClip& clip, float offsetSeconds, bool paused) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void Apply(int voice, const VoiceParams& p) override;
    VoiceState Poll(int voice, float& offsetSeconds) override;

private:
    OpenAlBackend() = default;

    // What a voice keeps between calls. Its stream buffers are made the first time it streams and kept.
    struct VoiceState_ {
        bool loop = false;                        // the last Apply's, for a stream started after it
        std::unique_ptr<AudioStreamer> streamer;  // set while it plays a streamed clip
        int format = 0;                           // the stream's AL format
        int rate = 0;
        std::vector<uint32_t> buffers;  // every stream buffer of the voice
        std::vector<uint32_t> free;     // those not in the source's queue
    };
    class Queue;
    // Ends the voice's stream, if any; its buffers must already be out of the source's queue.
    void EndStream(VoiceState_& v);
    bool StartStream(int voice, const AudioClip& clip, float offsetSeconds, bool paused);
    // The device buffer holding `clip`, made on first use; 0 when the device refused it.
    uint32_t BufferFor(const AudioClip& clip);

    // ALCdevice* and ALCcontext*, untyped so that only OpenAlBackend.cpp sees OpenAL's headers (their
    // struct names differ between OpenAL Soft versions, so they cannot be declared ahead).
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    std::vector<uint32_t> sources_;
    std::vector<VoiceState_> voices_;                 // by voice
    std::unordered_map<uint64_t, uint32_t> buffers_;  // by clip serial
    std::unordered_set<uint64_t> refused_;            // clips already reported as refused
};

}  // namespace engine
