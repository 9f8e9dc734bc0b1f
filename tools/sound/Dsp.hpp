#pragma once
// Building blocks of the sound synthesiser: a fixed random generator, filters, oscillators,
// envelopes, effects and a few "grains" (short struck or noisy events) that the clip recipes mix.
// Everything works on float samples at SAMPLE_RATE, nominally within [-1, 1].
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sound {

// Every clip is made at this rate: plenty for game effects, and it keeps the files small.
constexpr int SAMPLE_RATE = 22050;
constexpr float DT = 1.0f / SAMPLE_RATE;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

// Sample frames in `seconds`, rounded to the nearest frame.
size_t Frames(double seconds);

// splitmix64. Its sequence is fixed by this file alone, so the clips do not depend on the standard
// library's distributions (which differ between implementations) and a seed always gives the same bytes.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // In [0, 1).
    double Unit();
    float Uniform(float lo, float hi);
    // White noise, uniform in [-1, 1).
    float Noise();
    // In [lo, hiExclusive).
    int Int(int lo, int hiExclusive);
    // A generator for a sub-part, so adding draws to one part leaves the numbers of the others alone.
    Rng Fork();

private:
    uint64_t state_;
};

// A second-order section after the well-known "audio EQ cookbook" formulas. BandPass has 0 dB gain at
// its centre, so a bank of them can be weighted directly.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };
    Biquad() = default;
    Biquad(Kind kind, float freqHz, float q, float gainDb = 0.0f) { Set(kind, freqHz, q, gainDb); }
    // Retunes without clearing the state, so a filter can be swept while it runs.
    void Set(Kind kind, float freqHz, float q, float gainDb = 0.0f);
    float Process(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// One-pole smoother: a gentle 6 dB/octave low-pass (and the matching high-pass).
class OnePole {
public:
    explicit OnePole(float cutoffHz = 1000.0f) { SetCutoff(cutoffHz); }
    void SetCutoff(float cutoffHz);
    float LowPass(float x);
    float HighPass(float x) { return x - LowPass(x); }

private:
    float a_ = 0;
    float y_ = 0;
};

// A phase accumulator in cycles, [0, 1). Each call advances one sample at `freqHz`. Saw and square use
// polyBLEP corrections to keep aliasing down at our low sample rate.
class Osc {
public:
    explicit Osc(double phase = 0.0) : phase_(phase) {}
    float Sine(float freqHz);
    float Saw(float freqHz);
    float Square(float freqHz, float width = 0.5f);
    float Triangle(float freqHz);
    double phase() const { return phase_; }

private:
    double Advance(float freqHz);
    double phase_;
};

// Slow random wobble in [-1, 1]: a new random target about `rateHz` times a second, reached along a
// cosine curve, so it has no corners.
class Wander {
public:
    explicit Wander(float rateHz) : step_(rateHz / SAMPLE_RATE) {}
    float Next(Rng& rng);

private:
    float step_;
    float pos_ = 1.0f;  // progress from `from_` to `to_`, in [0, 1]
    float from_ = 0.0f;
    float to_ = 0.0f;
};

float Clamp(float x, float lo, float hi);
float Lerp(float a, float b, float t);
// 0 below `edge0`, 1 above `edge1`, smooth between.
float SmoothStep(float edge0, float edge1, float x);
float MidiToHz(float note);
float DbToGain(float db);
// Linear rise over `attack` seconds, then exponential fall with time constant `tau` seconds.
float AttackDecay(float t, float attack, float tau);
// Linear attack and decay to `sustain`, held while t < gate, then a linear release; 0 before and after.
float Adsr(float t, float attack, float decay, float sustain, float gate, float release);
// tanh saturation scaled so that SoftClip(1) == 1; `drive` > 0, larger is harsher.
float SoftClip(float x, float drive);
// Piecewise-linear curve through (time, value) points sorted by time; held flat outside them.
struct Point {
    float t;
    float v;
};
float Curve(const std::vector<Point>& points, float t);

// Adds `src` * gain into `dst` from frame `offset` on, growing `dst` if needed.
void Mix(Buffer& dst, const Buffer& src, size_t offset, float gain);

// A small Schroeder room (four damped combs, two allpasses). `size` in [0, 1] scales the delays,
// `damping` in [0, 1] darkens the tail; `spread` offsets the delay lengths for a second channel.
class Reverb {
public:
    Reverb(float size, float damping, int spread = 0);
    float Process(float x);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    Comb combs_[4];
    Allpass allpasses_[2];
    float feedback_;
    float damping_;
};

// Mixes a reverberated copy in place (the length stays; callers leave room for the tail).
void AddReverb(Buffer& b, float wet, float size, float damping);
// Mixes feedback echoes in place: each repeat `delaySeconds` later, `feedback` quieter, low-passed.
void AddEcho(Buffer& b, float delaySeconds, float feedback, float wet, float lowpassHz);

// Grains: short events added into a buffer at frame `at`. Frequencies in Hz, times in seconds.
// A noise burst through a band-pass at `freqHz`, exponentially decaying with `tau`.
void AddNoiseGrain(Buffer& b, size_t at, float freqHz, float q, float tau, float gain, Rng& rng);
// The same burst through a low-pass (dull thuds, rumble).
void AddDullGrain(Buffer& b, size_t at, float cutoffHz, float tau, float gain, Rng& rng);
// A decaying sine: one vibration mode of something struck (metal, glass, a bell).
void AddMode(Buffer& b, size_t at, float freqHz, float tau, float gain, float phase = 0.0f);
// A sine whose pitch drops from `f0` to `f1` (time constant `sweepTau`) as it decays: kicks, thuds, booms.
void AddThud(Buffer& b, size_t at, float f0, float f1, float sweepTau, float tau, float gain);

}  // namespace sound
