// Destruction, traffic, weapons, the helicopter, footsteps and the UI click. Levels inside a recipe are
// relative: Finish scales every clip to the same peak afterwards.
#include <algorithm>
#include <cmath>

#include "tools/sound/Recipes.hpp"

namespace sound {

namespace {

using Kind = Biquad::Kind;

float Time(size_t frame) { return static_cast<float>(frame) * DT; }

// Shards and debris: `count` noise grains or struck modes spread over [t0, t1], denser early.
void AddDebris(Buffer& b, Rng& rng, int count, float t0, float t1, float loHz, float hiHz, float gain) {
    for (int i = 0; i < count; ++i) {
        const float u = static_cast<float>(rng.Unit());
        const float t = t0 + (t1 - t0) * u * u;
        const float fade = 1.0f - 0.7f * u;
        AddNoiseGrain(b, Frames(t), rng.Uniform(loHz, hiHz), rng.Uniform(2.0f, 6.0f), rng.Uniform(0.004f, 0.02f),
                      gain * fade * rng.Uniform(0.4f, 1.0f), rng);
    }
}

// Metal struck once: inharmonic modes of a plate, each with its own decay, plus the clank of contact.
void AddMetalHit(Buffer& b, Rng& rng, size_t at, float baseHz, float length, float gain) {
    static constexpr float RATIO[] = {1.0f, 2.32f, 3.87f, 5.41f, 6.93f, 8.12f, 11.3f, 13.7f};
    for (size_t k = 0; k < std::size(RATIO); ++k) {
        const float f = baseHz * RATIO[k] * rng.Uniform(0.97f, 1.03f);
        const float tau = length / (1.0f + 0.6f * static_cast<float>(k));
        AddMode(b, at, f, tau, gain * rng.Uniform(0.3f, 1.0f) / (1.0f + 0.35f * static_cast<float>(k)),
                rng.Uniform(0.0f, 1.0f));
    }
    AddNoiseGrain(b, at, 2600.0f, 1.2f, 0.012f, gain * 2.0f, rng);
}

// Glass breaking: a bright burst, then many high, short pings of falling shards.
void AddGlass(Buffer& b, Rng& rng, size_t at, float length, int shards, float gain) {
    AddNoiseGrain(b, at, 5000.0f, 0.8f, 0.025f, gain * 2.5f, rng);
    for (int i = 0; i < shards; ++i) {
        const float u = static_cast<float>(rng.Unit());
        const size_t when = at + Frames(length * u * u);
        AddMode(b, when, rng.Uniform(2200.0f, 8000.0f), rng.Uniform(0.015f, 0.07f),
                gain * rng.Uniform(0.2f, 0.7f) * (1.0f - 0.6f * u), rng.Uniform(0.0f, 1.0f));
        if (rng.Unit() < 0.4) AddNoiseGrain(b, when, rng.Uniform(4000.0f, 9000.0f), 4.0f, 0.006f, gain * 0.8f, rng);
    }
}

void Saturate(Buffer& b, float drive) {
    for (float& s : b) s = SoftClip(s, drive);
}

// Scales to peak 1 so later soft clipping acts the same whatever the recipe's raw level.
void Normalise(Buffer& b) {
    float peak = 0;
    for (float s : b) peak = std::max(peak, std::abs(s));
    if (peak > 0)
        for (float& s : b) s /= peak;
}

// One gunshot. Frequencies in Hz, times in seconds.
struct ShotTone {
    float crack;      // gain of the supersonic crack (bright, a few ms)
    float bodyHz;     // centre of the muzzle blast's noise
    float bodyTau;    // its decay
    float thumpHz;    // start pitch of the low thump (it falls to half)
    float thumpTau;   // its decay
    float thump;      // its gain
    float mechanism;  // gain of the action's click just after the shot
};

void AddShot(Buffer& b, Rng& rng, size_t at, const ShotTone& tone) {
    const float vary = rng.Uniform(0.85f, 1.15f);
    AddNoiseGrain(b, at, 4200.0f * vary, 0.7f, 0.003f, tone.crack * vary, rng);
    AddNoiseGrain(b, at, tone.bodyHz * vary, 0.9f, tone.bodyTau, 1.6f * vary, rng);
    AddDullGrain(b, at, tone.bodyHz * 0.6f, tone.bodyTau * 1.6f, 1.0f, rng);
    AddThud(b, at, tone.thumpHz * vary, tone.thumpHz * 0.5f, 0.012f, tone.thumpTau, tone.thump);
    if (tone.mechanism > 0)
        AddMode(b, at + Frames(0.011), rng.Uniform(2800.0f, 3600.0f), 0.004f, tone.mechanism, 0.25f);
}

// A burst of `shots` at `interval` seconds with a little timing jitter, then an outdoor slap echo.
Buffer Burst(Rng& rng, int shots, float interval, float tail, const ShotTone& tone, float drive, float echoDelay) {
    Buffer b(Frames(0.01 + interval * static_cast<float>(shots - 1) + tail), 0.0f);
    for (int i = 0; i < shots; ++i) {
        const float jitter = i == 0 ? 0.0f : rng.Uniform(-0.004f, 0.004f);
        AddShot(b, rng, Frames(0.004 + interval * static_cast<float>(i) + jitter), tone);
    }
    Normalise(b);
    Saturate(b, drive);
    AddEcho(b, echoDelay, 0.3f, 0.28f, 2500.0f);
    AddReverb(b, 0.12f, 0.4f, 0.5f);
    return b;
}

// Renders `cycles` repeats of a periodic part plus the run a loop's cross-fade needs; the second cycle
// (steady state: it already holds the tails of the first) becomes the loop.
struct LoopFrame {
    double loopSeconds;
    double crossfadeSeconds;
    size_t Total() const { return Frames(2 * loopSeconds + crossfadeSeconds + 0.01); }
    size_t Start() const { return Frames(loopSeconds); }
};

}  // namespace

// ------------------------------------------------------------------------------------ destruction

Sound Explosion(Rng& rng) {
    Buffer b(Frames(2.5), 0.0f);
    Biquad body, crack(Kind::HighPass, 1200.0f, 0.7f);
    Biquad rumble(Kind::LowPass, 110.0f, 0.9f);
    Osc sub;
    Wander swell(7.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        const float white = rng.Noise();
        // The blast: noise whose low-pass closes from bright to dark as the fireball expands.
        body.Set(Kind::LowPass, 160.0f + 4200.0f * std::exp(-t / 0.18f), 0.9f);
        const float blast = body.Process(white) * AttackDecay(t, 0.004f, 0.42f) * 1.6f;
        const float snap = crack.Process(white) * AttackDecay(t, 0.0008f, 0.015f);
        // The pressure wave: a sub-bass drop.
        const float wave = sub.Sine(28.0f + 55.0f * std::exp(-t / 0.12f)) * AttackDecay(t, 0.003f, 0.45f);
        // The rumble that hangs on, swelling irregularly as debris lands.
        const float roll = rumble.Process(white) * (0.65f + 0.35f * swell.Next(rng)) * AttackDecay(t, 0.06f, 0.85f);
        b[i] = snap * 0.8f + blast + wave * 1.1f + roll * 5.0f;
    }
    AddDebris(b, rng, 70, 0.06f, 1.6f, 900.0f, 4500.0f, 0.5f);
    for (int i = 0; i < 6; ++i) AddDullGrain(b, Frames(rng.Uniform(0.3f, 1.5f)), 220.0f, 0.08f, 0.6f, rng);
    Normalise(b);
    Saturate(b, 2.2f);
    AddReverb(b, 0.3f, 0.85f, 0.5f);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= 1.0f - SmoothStep(1.9f, 2.5f, Time(i));
    return MonoSound(std::move(b));
}

Sound CrashConcrete(Rng& rng) {
    // A building section giving way: a run of heavy impacts over a rumble, with rubble trickling after.
    Buffer b(Frames(1.5), 0.0f);
    for (int i = 0; i < 14; ++i) {
        const float u = static_cast<float>(rng.Unit());
        const size_t at = Frames(0.005 + 0.9 * u * u);
        const float g = rng.Uniform(0.5f, 1.0f) * (1.0f - 0.5f * u);
        AddThud(b, at, rng.Uniform(70.0f, 130.0f), 40.0f, 0.03f, rng.Uniform(0.06f, 0.15f), g);
        AddDullGrain(b, at, rng.Uniform(300.0f, 900.0f), rng.Uniform(0.04f, 0.12f), g * 2.0f, rng);
    }
    Biquad low(Kind::LowPass, 200.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) b[i] += low.Process(rng.Noise()) * AttackDecay(Time(i), 0.05f, 0.45f) * 2.5f;
    AddDebris(b, rng, 90, 0.05f, 1.35f, 700.0f, 3000.0f, 0.35f);
    Normalise(b);
    Saturate(b, 1.8f);
    AddReverb(b, 0.22f, 0.7f, 0.5f);
    return MonoSound(std::move(b));
}

Sound CrashMetal(Rng& rng) {
    // Girders and sheet metal: two hits on different plates, with a scrape between them.
    Buffer b(Frames(1.1), 0.0f);
    AddMetalHit(b, rng, Frames(0.003), 215.0f, 0.55f, 1.0f);
    AddMetalHit(b, rng, Frames(0.19), 305.0f, 0.4f, 0.75f);
    AddMetalHit(b, rng, Frames(0.33), 520.0f, 0.2f, 0.4f);
    AddThud(b, Frames(0.003), 110.0f, 55.0f, 0.03f, 0.12f, 0.8f);
    Biquad scrape(Kind::BandPass, 1800.0f, 3.0f);
    Wander grind(40.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        const float env = SmoothStep(0.05f, 0.12f, t) * (1.0f - SmoothStep(0.3f, 0.6f, t));
        b[i] += scrape.Process(rng.Noise()) * env * (0.5f + 0.5f * grind.Next(rng)) * 0.8f;
    }
    Normalise(b);
    Saturate(b, 1.5f);
    AddReverb(b, 0.2f, 0.6f, 0.3f);
    return MonoSound(std::move(b));
}

Sound CrashGlass(Rng& rng) {
    Buffer b(Frames(0.9), 0.0f);
    AddGlass(b, rng, Frames(0.003), 0.55f, 70, 0.6f);
    AddGlass(b, rng, Frames(0.16), 0.4f, 30, 0.35f);
    AddThud(b, Frames(0.003), 160.0f, 90.0f, 0.02f, 0.03f, 0.4f);
    Normalise(b);
    Saturate(b, 1.2f);
    AddReverb(b, 0.15f, 0.4f, 0.2f);
    return MonoSound(std::move(b));
}

Sound CrashThud(Rng& rng) {
    // Something very heavy landing on earth: low, dull, short.
    Buffer b(Frames(0.65), 0.0f);
    AddThud(b, Frames(0.002), 130.0f, 50.0f, 0.05f, 0.14f, 1.0f);
    AddDullGrain(b, Frames(0.002), 600.0f, 0.07f, 3.0f, rng);
    AddDullGrain(b, Frames(0.01), 250.0f, 0.18f, 2.5f, rng);
    AddDebris(b, rng, 20, 0.02f, 0.4f, 500.0f, 2000.0f, 0.4f);
    Normalise(b);
    Saturate(b, 2.0f);
    AddReverb(b, 0.12f, 0.5f, 0.7f);
    return MonoSound(std::move(b));
}

Sound CrashCar(Rng& rng) {
    // A car crumpling: crunching sheet metal, a dull body blow, a door panel ringing, windows going.
    Buffer b(Frames(1.2), 0.0f);
    AddThud(b, Frames(0.003), 120.0f, 50.0f, 0.03f, 0.1f, 0.9f);
    for (int i = 0; i < 45; ++i) {
        const float u = static_cast<float>(rng.Unit());
        AddNoiseGrain(b, Frames(0.003 + 0.45 * u), rng.Uniform(400.0f, 2200.0f), rng.Uniform(1.5f, 4.0f),
                      rng.Uniform(0.01f, 0.04f), rng.Uniform(0.5f, 1.2f) * (1.0f - 0.6f * u), rng);
    }
    AddMetalHit(b, rng, Frames(0.02), 410.0f, 0.3f, 0.5f);
    AddGlass(b, rng, Frames(0.12), 0.5f, 25, 0.3f);
    Normalise(b);
    Saturate(b, 2.0f);
    AddReverb(b, 0.15f, 0.5f, 0.5f);
    return MonoSound(std::move(b));
}

// ----------------------------------------------------------------------------------------- sirens

namespace {

// A siren horn: a bright pulse wave through the horn's resonance, slightly overdriven, with a slap
// echo off the buildings. `pitch(t)` in Hz must repeat every loop so the phase wraps too.
template <typename Pitch>
Sound Siren(Rng& rng, double loopSeconds, Pitch pitch) {
    const LoopFrame frame{loopSeconds, 0.03};
    Buffer b(frame.Total(), 0.0f);
    Osc tone, second;
    Biquad horn(Kind::Peak, 1700.0f, 1.2f, 9.0f), top(Kind::LowPass, 4200.0f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float f = pitch(std::fmod(static_cast<double>(i) * DT, loopSeconds));
        const float v = 0.6f * tone.Square(f, 0.42f) + 0.4f * second.Triangle(f * 2.0f);
        b[i] = SoftClip(top.Process(horn.Process(v)) * 0.5f, 1.8f);
    }
    AddEcho(b, 0.14, 0.25f, 0.3f, 3000.0f);
    AddReverb(b, 0.12f, 0.5f, 0.4f);
    (void)rng;
    return MonoLoop(std::move(b), frame.Start(), frame.loopSeconds, frame.crossfadeSeconds);
}

}  // namespace

Sound SirenWail(Rng& rng) {
    // One slow rise and fall per 3 s loop between 650 and 1500 Hz. The mean, 1075 Hz, times 3 s is a whole
    // number of cycles, so the tone's phase repeats with the loop.
    return Siren(rng, 3.0, [](double t) { return static_cast<float>(1075.0 - 425.0 * std::cos(TWO_PI * t / 3.0)); });
}

Sound SirenYelp(Rng& rng) {
    // Fast yelps, eight per 2 s loop: a quick rise, a slower fall, 860 Hz deep. The shape averages 2/pi,
    // so the base is set for a mean of 1268 Hz: 317 whole cycles per yelp, and the phase repeats.
    constexpr double DEPTH = 860.0;
    constexpr double BASE = 1268.0 - DEPTH * 2.0 / std::numbers::pi;
    return Siren(rng, 2.0, [](double t) {
        const double u = std::fmod(t, 0.25) / 0.25;
        const double shape =
            u < 0.35 ? std::sin(u / 0.35 * std::numbers::pi / 2) : std::cos((u - 0.35) / 0.65 * std::numbers::pi / 2);
        return static_cast<float>(BASE + DEPTH * shape);
    });
}

// ------------------------------------------------------------------------------------------- guns

Sound RifleBurst(Rng& rng, int variant) {
    switch (variant) {
        case 1:
            return MonoSound(
                Burst(rng, 6, 0.09f, 0.18f, {1.0f, 1300.0f, 0.022f, 160.0f, 0.03f, 0.7f, 0.25f}, 2.2f, 0.09f));
        case 2:
            return MonoSound(
                Burst(rng, 8, 0.072f, 0.16f, {1.2f, 1600.0f, 0.018f, 180.0f, 0.025f, 0.55f, 0.3f}, 2.5f, 0.11f));
        default:
            return MonoSound(
                Burst(rng, 4, 0.11f, 0.2f, {0.8f, 950.0f, 0.028f, 130.0f, 0.035f, 0.85f, 0.2f}, 2.0f, 0.08f));
    }
}

Sound VehicleGun(Rng& rng) {
    // A heavy machine gun on a truck: slower, much deeper shots with a long echo.
    return MonoSound(Burst(rng, 7, 0.12f, 0.3f, {1.0f, 700.0f, 0.04f, 110.0f, 0.06f, 1.3f, 0.35f}, 2.6f, 0.16f));
}

Sound HelicopterGun(Rng& rng) {
    // A chain gun: a fast, thin, buzzing stream of shots.
    return MonoSound(Burst(rng, 14, 0.048f, 0.18f, {1.3f, 1900.0f, 0.014f, 200.0f, 0.018f, 0.45f, 0.0f}, 2.8f, 0.12f));
}

Sound TankShot(Rng& rng) {
    // The cannon: a sharp crack, a deep boom, and the rumble rolling off between buildings.
    Buffer b(Frames(1.8), 0.0f);
    AddNoiseGrain(b, Frames(0.002), 3500.0f, 0.5f, 0.008f, 5.0f, rng);
    AddNoiseGrain(b, Frames(0.002), 900.0f, 0.7f, 0.07f, 4.0f, rng);
    AddNoiseGrain(b, Frames(0.004), 400.0f, 0.8f, 0.15f, 3.0f, rng);
    AddThud(b, Frames(0.002), 75.0f, 32.0f, 0.08f, 0.35f, 1.6f);
    Biquad low(Kind::LowPass, 260.0f, 0.8f);
    Wander roll(5.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        b[i] += low.Process(rng.Noise()) * AttackDecay(t, 0.01f, 0.45f) * (0.7f + 0.3f * roll.Next(rng)) * 4.0f;
    }
    Normalise(b);
    Saturate(b, 2.4f);
    AddEcho(b, 0.21, 0.35f, 0.3f, 900.0f);
    AddReverb(b, 0.25f, 0.85f, 0.6f);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= 1.0f - SmoothStep(1.4f, 1.8f, Time(i));
    return MonoSound(std::move(b));
}

// ------------------------------------------------------------------------------------- helicopter

Sound HelicopterRotor(Rng& rng) {
    // Main rotor blade slaps at 16 per second (alternate blades a little louder), a tail-rotor buzz at
    // 96 Hz and a turbine whine. Over the 1.5 s loop each of these is a whole number of cycles.
    const LoopFrame frame{1.5, 0.06};
    Buffer b(frame.Total(), 0.0f);
    const size_t pulses = static_cast<size_t>(b.size() * 16 / SAMPLE_RATE) + 1;
    for (size_t k = 0; k < pulses; ++k) {
        const size_t at = k * SAMPLE_RATE / 16;
        const float g = (k % 2 == 0 ? 1.0f : 0.8f) * rng.Uniform(0.92f, 1.0f);
        AddDullGrain(b, at, 420.0f, 0.018f, 3.0f * g, rng);
        AddThud(b, at, 85.0f, 60.0f, 0.01f, 0.02f, 0.9f * g);
    }
    Osc tail, whine;
    Biquad tailTone(Kind::LowPass, 700.0f, 1.0f), bed(Kind::BandPass, 900.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        const float thrum = 0.75f + 0.25f * std::sin(static_cast<float>(TWO_PI) * 8.0f * t);
        b[i] += tailTone.Process(tail.Saw(96.0f)) * 0.12f * thrum;
        b[i] += whine.Sine(1600.0f) * 0.025f;
        b[i] += bed.Process(rng.Noise()) * 0.12f;
    }
    Normalise(b);
    Saturate(b, 1.5f);
    return MonoLoop(std::move(b), frame.Start(), frame.loopSeconds, frame.crossfadeSeconds);
}

// -------------------------------------------------------------------------------------- footsteps

Sound FootstepsLoop(Rng& rng, bool heavy) {
    // Two steps a second (left at 0.1 s, right at 0.6 s of each cycle) of a giant walking on a street:
    // a deep thud through the ground, the dull impact, and a little crunch of broken tarmac.
    const LoopFrame frame{1.0, 0.04};
    Buffer b(frame.Total(), 0.0f);
    // Low, but not so low that laptop speakers lose it: the thud's energy sits around 60-150 Hz.
    const float f0 = heavy ? 110.0f : 150.0f;
    const float f1 = heavy ? 48.0f : 70.0f;
    const float tau = heavy ? 0.17f : 0.09f;
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int foot = 0; foot < 2; ++foot) {
            const size_t at = Frames(cycle * 1.0 + 0.1 + 0.5 * foot);
            if (at >= b.size()) continue;
            // The same two steps every cycle, so the loop's seam has the same step on both sides.
            Rng stepRng(static_cast<uint64_t>(foot + 1) * 0x9E37ull + (heavy ? 7 : 13));
            const float side = foot == 0 ? 1.0f : 0.9f;
            AddThud(b, at, f0 * side, f1, 0.04f, tau, 1.0f * side);
            AddDullGrain(b, at, heavy ? 380.0f : 600.0f, tau * 1.1f, 3.0f * side, stepRng);
            AddDebris(b, stepRng, heavy ? 10 : 14, Time(at) + 0.003f, Time(at) + 0.12f, 500.0f, 2200.0f,
                      heavy ? 0.3f : 0.35f);
        }
    }
    Normalise(b);
    Saturate(b, heavy ? 2.2f : 1.7f);
    AddReverb(b, 0.12f, 0.5f, 0.7f);
    (void)rng;
    return MonoLoop(std::move(b), frame.Start(), frame.loopSeconds, frame.crossfadeSeconds);
}

// ---------------------------------------------------------------------------------------- weapons

Sound Laser(Rng& rng) {
    // A beam held on: an FM hum with a fizzing edge, pulsed by eight descending zaps a second. Every
    // periodic part here repeats within the 1 s loop; each zap fades in and out, so restarting its
    // oscillator at the next zap is silent.
    const LoopFrame frame{1.0, 0.03};
    Buffer b(frame.Total(), 0.0f);
    Osc carrier, modulator, zap;
    Biquad fizz(Kind::HighPass, 5000.0f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        const float u = static_cast<float>(std::fmod(static_cast<double>(i) * DT, 0.125) / 0.125);
        if (u < DT * 8.0f) zap = Osc();
        const float zapHz = 600.0f + 2600.0f * std::exp(-u * 4.0f);
        const float zapEnv = SmoothStep(0.0f, 0.04f, u) * (1.0f - SmoothStep(0.7f, 0.98f, u));
        const float hum = carrier.Sine(440.0f + 380.0f * modulator.Sine(660.0f));
        const float tremolo = 0.8f + 0.2f * std::sin(static_cast<float>(TWO_PI) * 16.0f * t);
        b[i] = hum * 0.45f * tremolo + zap.Square(zapHz, 0.3f) * zapEnv * 0.35f + fizz.Process(rng.Noise()) * 0.12f;
    }
    Saturate(b, 1.6f);
    AddEcho(b, 0.0625, 0.3f, 0.25f, 4000.0f);
    return MonoLoop(std::move(b), frame.Start(), frame.loopSeconds, frame.crossfadeSeconds);
}

Sound RocketLaunch(Rng& rng) {
    // Ignition pop, then the motor's roar sweeping up in pitch as the rocket leaves.
    Buffer b(Frames(1.6), 0.0f);
    AddThud(b, Frames(0.002), 140.0f, 60.0f, 0.02f, 0.06f, 1.0f);
    AddNoiseGrain(b, Frames(0.002), 1200.0f, 0.8f, 0.02f, 2.0f, rng);
    Biquad hiss, roar(Kind::LowPass, 500.0f, 0.8f);
    Wander sputter(30.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        hiss.Set(Kind::BandPass, 350.0f + 2600.0f * SmoothStep(0.0f, 1.1f, t), 1.4f);
        const float env = SmoothStep(0.02f, 0.18f, t) * std::exp(-std::max(0.0f, t - 0.25f) / 0.45f);
        const float white = rng.Noise();
        b[i] +=
            hiss.Process(white) * env * 2.2f + roar.Process(white) * env * (0.75f + 0.25f * sputter.Next(rng)) * 2.0f;
    }
    Normalise(b);
    Saturate(b, 1.8f);
    AddEcho(b, 0.18, 0.3f, 0.25f, 2000.0f);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= 1.0f - SmoothStep(1.35f, 1.6f, Time(i));
    return MonoSound(std::move(b));
}

Sound Fireball(Rng& rng) {
    // A ball of flame thrown: a "fwoom" whose band opens and closes, with the crackle of burning.
    Buffer b(Frames(1.2), 0.0f);
    AddThud(b, Frames(0.004), 75.0f, 42.0f, 0.06f, 0.12f, 0.7f);
    Biquad flame;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        const float open = std::sin(static_cast<float>(std::numbers::pi) * Clamp(t / 0.9f, 0.0f, 1.0f));
        flame.Set(Kind::LowPass, 250.0f + 1900.0f * open, 1.1f);
        b[i] += flame.Process(rng.Noise()) * AttackDecay(t, 0.06f, 0.35f) * 3.0f;
    }
    AddDebris(b, rng, 60, 0.05f, 1.0f, 1800.0f, 5500.0f, 0.45f);
    Normalise(b);
    Saturate(b, 2.0f);
    AddReverb(b, 0.15f, 0.5f, 0.5f);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= 1.0f - SmoothStep(0.9f, 1.2f, Time(i));
    return MonoSound(std::move(b));
}

Sound GunShot(Rng& rng) {
    // The dinosaur's gun: one heavy round, deeper than a rifle, with a long slap off the buildings.
    return MonoSound(Burst(rng, 1, 0.1f, 0.5f, {1.2f, 800.0f, 0.05f, 120.0f, 0.07f, 1.4f, 0.4f}, 2.4f, 0.15f));
}

Sound Flamethrower(Rng& rng) {
    // A jet of burning fuel held on: a low roar that surges a little, over the hiss of the nozzle and
    // the crackle of what burns. Only noise and slow wanders: the cross-fade hides the seam.
    const LoopFrame frame{1.0, 0.15};
    Buffer b(frame.Total(), 0.0f);
    Biquad roar(Kind::LowPass, 420.0f, 0.9f), hiss(Kind::HighPass, 3500.0f, 0.7f);
    Wander surge(3.0f);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = roar.Process(rng.Noise()) * (2.6f + 0.8f * surge.Next(rng)) + hiss.Process(rng.Noise()) * 0.25f;
    AddDebris(b, rng, 70, 0.0f, static_cast<float>(2 * frame.loopSeconds), 1500.0f, 5000.0f, 0.35f);
    Normalise(b);
    Saturate(b, 1.8f);
    return MonoLoop(std::move(b), frame.Start(), frame.loopSeconds, frame.crossfadeSeconds);
}

Sound UiClick(Rng& rng) {
    // Soft and short: a rounded tick with a faint woody body, low-passed so it never pierces.
    Buffer b(Frames(0.06), 0.0f);
    AddMode(b, Frames(0.001), 1750.0f, 0.006f, 0.6f);
    AddMode(b, Frames(0.001), 820.0f, 0.011f, 0.4f);
    AddNoiseGrain(b, Frames(0.001), 3000.0f, 1.0f, 0.0015f, 0.6f, rng);
    OnePole soft(5000.0f);
    for (float& s : b) s = soft.LowPass(s);
    return MonoSound(std::move(b));
}

}  // namespace sound
