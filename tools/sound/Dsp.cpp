/*
 * Generates and shapes audio one sample at a time. Filters, oscillators, wobbles and reverbs carry
 * state from call to call, so each object should serve one continuous stream, in sample order.
 * Envelopes and curves are pure functions of time. Grains combine these parts and add their result
 * to a buffer, and the effects then rework a whole buffer in place. Random numbers come only from
 * the generator passed in, so the number of draws made by one step decides what later steps
 * receive.
 */
#include "tools/sound/Dsp.hpp"

#include <algorithm>
#include <cmath>

namespace sound {

// Negative times give 0 here, since converting a negative count to size_t would wrap to a huge
// one. Frames(0.001) is 22.05, rounded to 22.
size_t Frames(double seconds) { return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)); }

// ---------------------------------------------------------------------------------------------- Rng

uint64_t Rng::Next() {
    // Only this addition changes the state; the lines below scramble a copy. As the increment is
    // odd, the state passes through all 64-bit values before repeating.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
// stays below 1.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

float Rng::Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Unit()); }

float Rng::Noise() { return static_cast<float>(Unit() * 2.0 - 1.0); }

int Rng::Int(int lo, int hiExclusive) {
    // An empty range returns `lo` without using a draw, and keeps the modulo below from dividing
    // by zero.
    if (hiExclusive <= lo) return lo;
    const auto span = static_cast<uint64_t>(hiExclusive - lo);
    return lo + static_cast<int>(Next() % span);
}

// Costs the parent exactly one draw, however many the child goes on to use.
Rng Rng::Fork() { return Rng(Next()); }

// ------------------------------------------------------------------------------------------ filters

void Biquad::Set(Kind kind, float freqHz, float q, float gainDb) {
    // Keep the centre inside (0, Nyquist): a swept filter may be asked for more than the rate allows.
    const double f = std::clamp(static_cast<double>(freqHz), 10.0, SAMPLE_RATE * 0.49);
    const double w = TWO_PI * f / SAMPLE_RATE;
    const double cw = std::cos(w);
    // The floor on `q` keeps this division finite when `q` is zero or negative.
    const double alpha = std::sin(w) / (2.0 * std::max(0.05, static_cast<double>(q)));
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
        case Kind::LowPass:
            // At 0 Hz the numerator sums to 2 * (1 - cw), the same as the denominator, so the pass
            // band has a gain of 1.
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = b0;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = b0;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::Peak: {
            // Divides by 40, not 20, because `a` multiplies the numerator and divides the
            // denominator, giving a centre gain of a * a. For 6 dB, a is about 1.41 and the gain
            // about 2.
            const double a = std::pow(10.0, gainDb / 40.0);
            b0 = 1 + alpha * a;
            b1 = -2 * cw;
            b2 = 1 - alpha * a;
            a0 = 1 + alpha / a;
            a1 = -2 * cw;
            a2 = 1 - alpha / a;
            break;
        }
    }
    // Dividing by a0 once here saves Process a division per sample. z1_ and z2_ are left alone so
    // that a sweep does not click.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

float Biquad::Process(float x) {
    // Transposed direct form II: two state values, good behaviour at low cut-offs.
    const double y = b0_ * x + z1_;
    // z1_ needs the z2_ of the previous sample, so z2_ must be updated last.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

void OnePole::SetCutoff(float cutoffHz) {
    const float f = std::clamp(cutoffHz, 1.0f, SAMPLE_RATE * 0.49f);
    // The share of the remaining distance covered per sample: about 0.25 for a 1000 Hz cutoff.
    a_ = 1.0f - std::exp(static_cast<float>(-TWO_PI) * f / SAMPLE_RATE);
}

float OnePole::LowPass(float x) {
    // HighPass goes through here too, so calling both for one sample would advance the filter
    // twice.
    y_ += a_ * (x - y_);
    return y_;
}

// -------------------------------------------------------------------------------------- oscillators

namespace {

// The polyBLEP residual around a step at phase 0, for phase t and per-sample increment dt.
double PolyBlep(double t, double dt) {
    // Returns -1 right at the step, rising to 0 one sample later; the branch below climbs from 0
    // to 1 in the sample before it. A `dt` of 0 reaches neither division.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double Osc::Advance(float freqHz) {
    // A negative frequency runs forwards like a positive one.
    const double dt = std::abs(static_cast<double>(freqHz)) / SAMPLE_RATE;
    phase_ += dt;
    phase_ -= std::floor(phase_);
    // Capping at half a cycle keeps the two PolyBlep ranges, after and before the step, from
    // overlapping.
    return std::min(dt, 0.5);
}

float Osc::Sine(float freqHz) {
    // The phase is read before advancing, so the first sample sits at the starting phase.
    const double p = phase_;
    Advance(freqHz);
    return static_cast<float>(std::sin(TWO_PI * p));
}

float Osc::Saw(float freqHz) {
    const double p = phase_;
    const double dt = Advance(freqHz);
    return static_cast<float>(2.0 * p - 1.0 - PolyBlep(p, dt));
}

float Osc::Square(float freqHz, float width) {
    const double p = phase_;
    const double dt = Advance(freqHz);
    const double w = std::clamp(static_cast<double>(width), 0.02, 0.98);
    double v = p < w ? 1.0 : -1.0;
    // The rising edge at phase 0 adds its correction and the falling edge at `w` subtracts one.
    // `q` is the phase measured from the falling edge: with w = 0.25 and p = 0.1 it wraps from
    // -0.15 to 0.85.
    v += PolyBlep(p, dt);
    double q = p - w;
    if (q < 0) q += 1.0;
    v -= PolyBlep(q, dt);
    return static_cast<float>(v);
}

float Osc::Triangle(float freqHz) {
    const double p = phase_;
    Advance(freqHz);
    // Runs from -1 at phase 0 to 1 at phase 0.5 and back. The wave has corners but no steps, so it
    // uses no PolyBlep.
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float Wander::Next(Rng& rng) {
    // pos_ starts at 1, so the first call picks a target at once and the wobble sets out from 0. A
    // draw is used only when the target changes.
    pos_ += step_;
    if (pos_ >= 1.0f) {
        pos_ -= std::floor(pos_);
        from_ = to_;
        to_ = rng.Noise();
    }
    const float w = 0.5f - 0.5f * std::cos(static_cast<float>(std::numbers::pi) * pos_);
    return Lerp(from_, to_, w);
}

// -------------------------------------------------------------------------------------- envelopes

float Clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float SmoothStep(float edge0, float edge1, float x) {
    // The edges must differ, as their distance is the divisor. With edge0 above edge1 the curve
    // falls instead of rising.
    const float t = Clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float MidiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

float AttackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    // With an attack of 0 this test fails for all t >= 0, so nothing is divided by zero and the
    // envelope starts at 1.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

float Adsr(float t, float attack, float decay, float sustain, float gate, float release) {
    if (t < 0) return 0;
    auto held = [&](float u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return Lerp(1.0f, sustain, (u - attack) / decay);
        return sustain;
    };
    if (t < gate) return held(t);
    const float r = (t - gate) / release;
    // The release starts from the level reached at the gate. With an attack of 0.1 and a gate of
    // 0.05 that is 0.5, so a short note ends without a jump.
    return r >= 1.0f ? 0.0f : held(gate) * (1.0f - r);
}

// Inputs beyond 1 can exceed 1, but never 1 / tanh(drive), about 1.31 for a drive of 1.
float SoftClip(float x, float drive) { return std::tanh(drive * x) / std::tanh(drive); }

float Curve(const std::vector<Point>& points, float t) {
    if (points.empty()) return 0;
    if (t <= points.front().t) return points.front().v;
    for (size_t i = 1; i < points.size(); ++i) {
        // Two points at the same time make a jump: the earlier value applies at that time, the
        // later one just after it.
        if (t <= points[i].t) {
            const Point& a = points[i - 1];
            const Point& b = points[i];
            return b.t > a.t ? Lerp(a.v, b.v, (t - a.t) / (b.t - a.t)) : b.v;
        }
    }
    return points.back().v;
}

void Mix(Buffer& dst, const Buffer& src, size_t offset, float gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

// ---------------------------------------------------------------------------------------- effects

Reverb::Reverb(float size, float damping, int spread) {
    // Mutually prime delay lengths (in samples at 22050 Hz) so the echoes do not pile up into a pitch.
    static constexpr int COMB[4] = {557, 593, 641, 683};
    static constexpr int ALLPASS[2] = {225, 173};
    // A size of 0.5 gives a scale of 1 and a feedback of 0.83. Feedback tops out at 0.96, below 1,
    // so the tail dies away.
    const float scale = 0.6f + 0.8f * Clamp(size, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        combs_[i].line.assign(static_cast<size_t>(COMB[i] * scale) + static_cast<size_t>(spread), 0.0f);
    for (int i = 0; i < 2; ++i)
        allpasses_[i].line.assign(static_cast<size_t>(ALLPASS[i]) + static_cast<size_t>(spread / 2), 0.0f);
    feedback_ = 0.70f + 0.26f * Clamp(size, 0.0f, 1.0f);
    damping_ = Clamp(damping, 0.0f, 0.95f);
}

float Reverb::Process(float x) {
    float sum = 0;
    for (Comb& c : combs_) {
        const float out = c.line[c.pos];
        // The smoothing sits inside the feedback loop, so high frequencies lose more on each round
        // and the tail darkens as it fades.
        c.store = out * (1.0f - damping_) + c.store * damping_;
        c.line[c.pos] = x + c.store * feedback_;
        c.pos = (c.pos + 1) % c.line.size();
        sum += out;
    }
    float y = sum * 0.25f;
    for (Allpass& a : allpasses_) {
        const float buffered = a.line[a.pos];
        const float out = buffered - 0.5f * y;
        a.line[a.pos] = y + 0.5f * buffered;
        a.pos = (a.pos + 1) % a.line.size();
        y = out;
    }
    return y;
}

void AddReverb(Buffer& b, float wet, float size, float damping) {
    Reverb room(size, damping);
    for (float& s : b) s += wet * room.Process(s);
}

void AddEcho(Buffer& b, float delaySeconds, float feedback, float wet, float lowpassHz) {
    // At least one frame, since an empty line could be neither read nor used as a modulus.
    const size_t delay = std::max<size_t>(1, Frames(delaySeconds));
    std::vector<float> line(delay, 0.0f);
    OnePole tone(lowpassHz);
    size_t pos = 0;
    for (float& s : b) {
        const float echo = line[pos];
        // Stores the sample before the echo is added to it below; the other order would feed the
        // wet signal back in as well. Each repeat passes the low-pass again and gets duller.
        line[pos] = tone.LowPass(s + echo * feedback);
        pos = (pos + 1) % delay;
        s += wet * echo;
    }
}

// ----------------------------------------------------------------------------------------- grains

namespace {

// Grains run until they have decayed by 80 dB (about 9.2 time constants), or the buffer ends.
size_t GrainFrames(const Buffer& b, size_t at, float tau) {
    // Also keeps the subtraction below from wrapping when `at` lies past the end. A tau of 0.05 s
    // gives 0.46 s, or 10143 frames.
    if (at >= b.size()) return 0;
    return std::min(b.size() - at, Frames(tau * 9.2));
}

}  // namespace

void AddNoiseGrain(Buffer& b, size_t at, float freqHz, float q, float tau, float gain, Rng& rng) {
    Biquad band(Biquad::Kind::BandPass, freqHz, q);
    const size_t n = GrainFrames(b, at, tau);
    // One draw per frame written, so a grain cut short by the buffer's end also uses fewer random
    // numbers.
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * DT;
        // A 1 ms rise keeps the burst from starting with a step.
        b[at + i] += gain * band.Process(rng.Noise()) * AttackDecay(t, 0.001f, tau);
    }
}

void AddDullGrain(Buffer& b, size_t at, float cutoffHz, float tau, float gain, Rng& rng) {
    Biquad low(Biquad::Kind::LowPass, cutoffHz, 0.7f);
    const size_t n = GrainFrames(b, at, tau);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * DT;
        b[at + i] += gain * low.Process(rng.Noise()) * AttackDecay(t, 0.002f, tau);
    }
}

void AddMode(Buffer& b, size_t at, float freqHz, float tau, float gain, float phase) {
    if (freqHz >= SAMPLE_RATE * 0.48f) return;  // above Nyquist it would alias into a wrong pitch
    Osc osc(phase);
    const size_t n = GrainFrames(b, at, tau);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * DT;
        b[at + i] += gain * osc.Sine(freqHz) * AttackDecay(t, 0.0005f, tau);
    }
}

void AddThud(Buffer& b, size_t at, float f0, float f1, float sweepTau, float tau, float gain) {
    Osc osc;
    const size_t n = GrainFrames(b, at, tau);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * DT;
        // After one sweepTau about 37% of the drop remains: from 150 to 50 Hz, the pitch is then
        // near 87 Hz. The oscillator accumulates phase, so the changing frequency causes no jumps.
        const float f = f1 + (f0 - f1) * std::exp(-t / sweepTau);
        b[at + i] += gain * osc.Sine(f) * AttackDecay(t, 0.002f, tau);
    }
}

}  // namespace sound
