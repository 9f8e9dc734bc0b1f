// The cost of streaming music: one device buffer decoded from the game's own Ogg loop and queued, as
// the audio system does every few tenths of a second for each playing stream.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/CountingNew.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioStreamer.hpp"

namespace {

// A device queue that finishes each buffer at once, so every Refill decodes exactly one.
class InstantQueue final : public engine::StreamQueue {
public:
    int Processed() override { return queued_ > 0 ? 1 : 0; }
    void UnqueueProcessed() override { --queued_; }
    bool Enqueue(const int16_t* samples, int frames) override {
        benchmark::DoNotOptimize(samples[frames - 1]);
        ++queued_;
        return true;
    }

private:
    int queued_ = 0;
};

void BM_StreamOneBuffer(benchmark::State& state) {
    std::string error;
    auto clip =
        engine::AudioClip::Load(std::filesystem::path(STOMPOLIS_SOURCE_CONTENT_DIR) / "sounds/music/loop_1.ogg", error);
    if (!clip || !clip->streamed()) {
        state.SkipWithError(clip ? "the music does not stream" : error.c_str());
        return;
    }
    engine::AudioStreamer streamer(clip->OpenStream(), clip->frameCount(), 1);
    streamer.SetLoop(true);
    InstantQueue queue;
    streamer.Start(0, queue);
    const long before = bench::allocations.load();
    for (auto _ : state) streamer.Refill(queue);
    state.counters["allocs_per_buffer"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                             static_cast<double>(state.iterations()));
    state.counters["buffer_seconds"] =
        static_cast<double>(engine::AudioStreamer::FRAMES_PER_BUFFER) / static_cast<double>(clip->sampleRate());
    state.counters["clip_kib_in_memory"] = static_cast<double>(clip->memoryBytes()) / 1024.0;
    state.counters["clip_kib_decoded_whole"] =
        static_cast<double>(clip->frameCount()) * clip->channels() * 2.0 / 1024.0;
}
BENCHMARK(BM_StreamOneBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
