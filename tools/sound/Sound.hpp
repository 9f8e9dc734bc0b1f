#pragma once
// A clip as the recipes render it, and the finishing pass that makes it ready to write.
#include <cstddef>

#include "tools/sound/Dsp.hpp"

namespace sound {

struct Sound {
    int channels = 1;  // 1 or 2
    Buffer samples;    // interleaved, channels * frames() values
    // For loops: the cycle that repeats is frames [loopStart, loopStart + loopFrames). The recipe renders
    // at least `crossfadeFrames` more after it, continuing the way the next cycle would begin, so the
    // finisher can blend the wrap. loopFrames == 0 means a one-shot.
    size_t loopStart = 0;
    size_t loopFrames = 0;
    size_t crossfadeFrames = 0;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    bool isLoop() const { return loopFrames > 0; }
};

// A mono one-shot holding `b`.
Sound MonoSound(Buffer b);
// A mono loop: `b` holds the cycle starting at `loopStart`, `loopSeconds` long, then the cross-fade run.
Sound MonoLoop(Buffer b, size_t loopStart, double loopSeconds, double crossfadeSeconds);

// How loud every finished clip peaks, in dBFS: a little headroom for the 16-bit rounding.
constexpr float PEAK_DB = -1.0f;

// Makes a rendered clip ready to write, in place:
// - one-shots lose any DC offset (a 20 Hz high-pass), get a fade-in of a few milliseconds and a
//   fade-out, so neither end clicks;
// - loops are cut to their cycle, with the run after it cross-faded over the cycle's start, so the last
//   frame flows into the first; the mean of each channel is removed;
// - then the whole clip is scaled to peak at `peakDb`. A silent clip stays silent.
// Afterwards loopStart is 0, loopFrames equals frames() and crossfadeFrames is 0.
void Finish(Sound& s, float peakDb = PEAK_DB);

}  // namespace sound
