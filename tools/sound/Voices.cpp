// People and dinosaurs, all from one source-filter voice: a pulse train at the voice's pitch (with
// vibrato, jitter, growl and subharmonic roughness), mixed with breath noise, through four formant
// band-passes that shape the vowel. Screams are small throats at high pitch; roars are huge throats
// at low pitch with much more noise and distortion.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/sound/Recipes.hpp"

namespace sound {

namespace {

using Kind = Biquad::Kind;

struct Formant {
    float hz;
    float q;   // centre / bandwidth
    float db;  // level relative to the first formant
};
using Vowel = std::array<Formant, 4>;

struct VoiceParams {
    float seconds;             // voiced length; the formants and reverb ring on for a short tail after it
    std::vector<Point> pitch;  // f0 in Hz against the fraction [0, 1] of `seconds`
    std::vector<Point> amp;    // level 0..1 against the same fraction
    Vowel vowel;               // the vowel at the start...
    Vowel vowelEnd;            // ...and the one `morph` moves towards
    std::vector<Point> morph;  // 0 = vowel, 1 = vowelEnd, against the fraction
    bool square = false;       // odd harmonics only (a closed tube: the honk) instead of a full saw
    float vibratoHz = 5.0f;
    float vibratoDepth = 0.02f;  // fraction of f0
    float jitter = 0.01f;        // random pitch wander, fraction of f0
    float growlHz = 0.0f;        // amplitude flutter rate of a growl or rasp
    float growlDepth = 0.0f;     // 0..1
    float subharmonic = 0.0f;    // 0..1: modulation at f0/2 that makes the voice rough
    float breath = 0.1f;         // noise against the voiced source
    float tiltHz = 3000.0f;      // the source's spectral slope: a one-pole low-pass
    float drive = 1.5f;
    float reverb = 0.15f;
};

Buffer Voice(const VoiceParams& p, Rng& rng) {
    const float tail = 0.1f + 0.25f * p.reverb;
    Buffer b(Frames(p.seconds + tail), 0.0f);
    Osc glottis, sub, growl, vibrato;
    Wander jitter(9.0f), flutter(std::max(1.0f, p.growlHz * 0.4f));
    OnePole tilt(p.tiltHz);
    Biquad bank[4];
    std::array<float, 4> gains{};
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        const float x = std::min(t / p.seconds, 1.0f);
        const float env = t < p.seconds ? Curve(p.amp, x) : 0.0f;
        const float vib = 1.0f + p.vibratoDepth * vibrato.Sine(p.vibratoHz) * SmoothStep(0.0f, 0.2f, x);
        const float f0 = Curve(p.pitch, x) * vib * (1.0f + p.jitter * jitter.Next(rng));
        const float src = p.square ? glottis.Square(f0, 0.5f) : glottis.Saw(f0);
        const float rough = 1.0f - p.subharmonic * 0.5f * (1.0f + sub.Sine(f0 * 0.5f));
        const float g = 1.0f - p.growlDepth * (0.5f + 0.5f * growl.Sine(p.growlHz * (1.0f + 0.3f * flutter.Next(rng))));
        const float voiced = tilt.LowPass(src) * rough * g;
        const float excitation = (voiced + rng.Noise() * p.breath * (0.5f + 0.5f * g)) * env;
        // Retuning the bank every 32 samples (1.5 ms) is smooth enough for a moving vowel.
        if (i % 32 == 0) {
            const float m = Clamp(Curve(p.morph, x), 0.0f, 1.0f);
            for (size_t k = 0; k < 4; ++k) {
                const Formant& a = p.vowel[k];
                const Formant& e = p.vowelEnd[k];
                bank[k].Set(Kind::BandPass, Lerp(a.hz, e.hz, m), Lerp(a.q, e.q, m));
                gains[k] = DbToGain(Lerp(a.db, e.db, m));
            }
        }
        float y = 0;
        for (size_t k = 0; k < 4; ++k) y += bank[k].Process(excitation) * gains[k];
        b[i] = y;
    }
    float peak = 0;
    for (float s : b) peak = std::max(peak, std::abs(s));
    if (peak > 0)
        for (float& s : b) s = SoftClip(s / peak, p.drive);
    AddReverb(b, p.reverb, 0.7f, 0.5f);
    return b;
}

// ---------------------------------------------------------------------------------------- people

// Shouted vowels: formants sit higher than in speech because a screaming mouth is wide open.
constexpr Vowel AH_HIGH{{{1000, 5, 0}, {1550, 5, 0}, {2900, 2, 0}, {3900, 4, -4}}};
constexpr Vowel AH_MALE{{{800, 5, 0}, {1250, 5, 0}, {2600, 2, 0}, {3400, 4, -4}}};
constexpr Vowel EH_HIGH{{{850, 5, -3}, {2100, 5, 0}, {3000, 2, 0}, {4000, 4, -4}}};
constexpr Vowel OH_HIGH{{{650, 5, 0}, {1000, 5, -1}, {2600, 2, -3}, {3500, 4, -7}}};

VoiceParams ScreamParams(int variant) {
    VoiceParams p;
    switch (variant) {
        case 1:  // a woman's "aaah", rising into the scream and sagging at the end
            p = {1.0f,
                 {{0, 620}, {0.12f, 980}, {0.6f, 1040}, {1, 860}},
                 {{0, 0}, {0.08f, 1}, {0.75f, 0.9f}, {1, 0}},
                 AH_HIGH,
                 AH_HIGH,
                 {{0, 0}}};
            p.vibratoHz = 6.5f;
            p.vibratoDepth = 0.03f;
            p.jitter = 0.02f;
            p.subharmonic = 0.15f;
            p.breath = 0.3f;
            p.tiltHz = 7000;
            p.drive = 1.8f;
            break;
        case 2:  // a man's hoarse yell
            p = {0.9f,
                 {{0, 280}, {0.15f, 440}, {0.5f, 470}, {1, 360}},
                 {{0, 0}, {0.1f, 1}, {0.7f, 0.85f}, {1, 0}},
                 AH_MALE,
                 AH_MALE,
                 {{0, 0}}};
            p.vibratoHz = 5.5f;
            p.vibratoDepth = 0.025f;
            p.jitter = 0.025f;
            p.growlHz = 60;
            p.growlDepth = 0.15f;
            p.subharmonic = 0.3f;
            p.breath = 0.3f;
            p.tiltHz = 6000;
            p.drive = 2.5f;
            break;
        case 3:  // a high, piercing "eeek"
            p = {0.7f,
                 {{0, 900}, {0.1f, 1250}, {0.7f, 1300}, {1, 1150}},
                 {{0, 0}, {0.07f, 1}, {0.7f, 0.9f}, {1, 0}},
                 EH_HIGH,
                 EH_HIGH,
                 {{0, 0}}};
            p.vibratoHz = 7;
            p.vibratoDepth = 0.025f;
            p.jitter = 0.02f;
            p.subharmonic = 0.1f;
            p.breath = 0.25f;
            p.tiltHz = 8000;
            p.drive = 1.6f;
            break;
        default:  // terror falling away: "aaah" closing to "oh" as the breath runs out
            p = {1.05f,
                 {{0, 900}, {0.1f, 1050}, {0.4f, 950}, {1, 520}},
                 {{0, 0}, {0.06f, 1}, {0.6f, 0.85f}, {1, 0}},
                 AH_HIGH,
                 OH_HIGH,
                 {{0, 0}, {0.4f, 0}, {1, 1}}};
            p.vibratoHz = 5.5f;
            p.vibratoDepth = 0.04f;
            p.jitter = 0.02f;
            p.subharmonic = 0.2f;
            p.breath = 0.3f;
            p.tiltHz = 6500;
            p.drive = 2.0f;
            break;
    }
    // Roughness, a fast flutter of the level, is what makes a scream alarming rather than sung.
    if (p.growlHz == 0) {
        p.growlHz = 75;
        p.growlDepth = 0.3f;
    }
    p.reverb = 0.12f;
    return p;
}

// -------------------------------------------------------------------------------------- dinosaurs

// Long throats put the formants far below a person's.
constexpr Vowel AW_HUGE{{{280, 4, 0}, {520, 5, -2}, {1100, 6, -8}, {2100, 8, -14}}};
constexpr Vowel OO_HUGE{{{250, 5, 0}, {600, 6, -4}, {1000, 6, -10}, {2000, 8, -20}}};
constexpr Vowel HM_NASAL{{{350, 5, 0}, {800, 6, -5}, {1600, 7, -10}, {2500, 8, -18}}};
constexpr Vowel MOAN_DEEP{{{180, 6, 0}, {420, 7, -4}, {900, 8, -12}, {1600, 9, -20}}};
constexpr Vowel AH_BRIGHT{{{600, 4, 0}, {1100, 5, -2}, {2200, 6, -6}, {3200, 7, -12}}};
constexpr Vowel SNORT{{{300, 3, 0}, {700, 4, -3}, {1400, 5, -8}, {2600, 6, -14}}};
constexpr Vowel CREST{{{430, 8, 0}, {1100, 8, -4}, {1900, 10, -10}, {2900, 10, -18}}};
constexpr Vowel SNARL{{{450, 4, 0}, {900, 5, -2}, {1800, 6, -6}, {2800, 7, -10}}};

struct Dinosaur {
    const char* name;
    VoiceParams roar;
};

std::vector<Dinosaur> BuildRoster() {
    std::vector<Dinosaur> d;
    {  // the king: a deep, powerful, growling roar
        VoiceParams p{1.8f,
                      {{0, 60}, {0.15f, 95}, {0.5f, 105}, {0.85f, 80}, {1, 55}},
                      {{0, 0}, {0.08f, 1}, {0.7f, 0.9f}, {1, 0}},
                      AW_HUGE,
                      OO_HUGE,
                      {{0, 0}, {0.6f, 0.2f}, {1, 0.8f}}};
        p.growlHz = 30, p.growlDepth = 0.6f, p.subharmonic = 0.5f, p.breath = 0.45f, p.tiltHz = 1800;
        p.drive = 3.0f, p.reverb = 0.3f, p.jitter = 0.04f, p.vibratoHz = 4, p.vibratoDepth = 0.02f;
        d.push_back({"trex", p});
    }
    {  // a bellow: rounder, more tonal, with a grunt to start
        VoiceParams p{1.5f,
                      {{0, 70}, {0.08f, 95}, {0.4f, 100}, {1, 75}},
                      {{0, 0}, {0.05f, 1}, {0.12f, 0.6f}, {0.2f, 1}, {0.8f, 0.8f}, {1, 0}},
                      OO_HUGE,
                      AW_HUGE,
                      {{0, 0}, {1, 0.5f}}};
        p.growlHz = 18, p.growlDepth = 0.3f, p.subharmonic = 0.3f, p.breath = 0.25f, p.tiltHz = 1500;
        p.drive = 2.0f, p.reverb = 0.25f, p.vibratoHz = 4, p.vibratoDepth = 0.02f, p.jitter = 0.02f;
        d.push_back({"triceratops", p});
    }
    {  // two grunting hoots through the nose
        VoiceParams p{1.3f,
                      {{0, 120}, {0.2f, 150}, {0.45f, 125}, {0.55f, 140}, {1, 105}},
                      {{0, 0}, {0.05f, 1}, {0.35f, 0.9f}, {0.45f, 0.12f}, {0.55f, 1}, {0.9f, 0.6f}, {1, 0}},
                      HM_NASAL,
                      HM_NASAL,
                      {{0, 0}}};
        p.growlHz = 45, p.growlDepth = 0.4f, p.subharmonic = 0.25f, p.breath = 0.3f, p.tiltHz = 1600;
        p.drive = 2.2f, p.reverb = 0.2f, p.jitter = 0.03f;
        d.push_back({"stegosaurus", p});
    }
    {  // the long-neck: a slow, deep, almost whale-like moan
        VoiceParams p{1.75f,
                      {{0, 42}, {0.35f, 58}, {0.7f, 50}, {1, 38}},
                      {{0, 0}, {0.2f, 1}, {0.75f, 0.85f}, {1, 0}},
                      MOAN_DEEP,
                      OO_HUGE,
                      {{0, 0}, {0.5f, 0.6f}, {1, 0.1f}}};
        p.vibratoHz = 3, p.vibratoDepth = 0.03f, p.growlHz = 0, p.subharmonic = 0.15f, p.breath = 0.1f;
        p.tiltHz = 700, p.drive = 1.2f, p.reverb = 0.4f, p.jitter = 0.01f;
        d.push_back({"apatosaurus", p});
    }
    {  // a screeching, crocodile-throated roar
        VoiceParams p{1.6f,
                      {{0, 140}, {0.2f, 240}, {0.55f, 200}, {1, 120}},
                      {{0, 0}, {0.06f, 1}, {0.65f, 0.9f}, {1, 0}},
                      AH_BRIGHT,
                      AW_HUGE,
                      {{0, 0}, {0.5f, 0}, {1, 0.7f}}};
        p.growlHz = 38, p.growlDepth = 0.5f, p.subharmonic = 0.4f, p.breath = 0.5f, p.tiltHz = 2600;
        p.drive = 3.5f, p.reverb = 0.25f, p.jitter = 0.04f;
        d.push_back({"spinosaurus", p});
    }
    {  // the armoured one: low snorts and a growl, mostly breath
        VoiceParams p{1.2f,
                      {{0, 55}, {0.3f, 70}, {1, 50}},
                      {{0, 0}, {0.03f, 1}, {0.2f, 0.55f}, {0.3f, 1}, {0.75f, 0.7f}, {1, 0}},
                      SNORT,
                      SNORT,
                      {{0, 0}}};
        p.growlHz = 14, p.growlDepth = 0.8f, p.subharmonic = 0.35f, p.breath = 0.7f, p.tiltHz = 1200;
        p.drive = 2.5f, p.reverb = 0.2f, p.jitter = 0.05f;
        d.push_back({"ankylosaurus", p});
    }
    {  // the crested one honks: its crest is a long tube, so a clean, hollow, two-part call
        VoiceParams p{1.6f,
                      {{0, 190}, {0.1f, 215}, {0.5f, 208}, {0.56f, 180}, {0.64f, 200}, {1, 185}},
                      {{0, 0}, {0.04f, 1}, {0.5f, 0.9f}, {0.56f, 0.05f}, {0.62f, 0.95f}, {0.92f, 0.7f}, {1, 0}},
                      CREST,
                      CREST,
                      {{0, 0}}};
        p.square = true, p.vibratoHz = 5, p.vibratoDepth = 0.01f, p.breath = 0.08f, p.tiltHz = 2500;
        p.drive = 1.3f, p.reverb = 0.35f, p.jitter = 0.005f;
        d.push_back({"parasaurolophus", p});
    }
    {  // a quick, raspy snarl, higher and hissier than the king's
        VoiceParams p{1.3f,
                      {{0, 100}, {0.15f, 170}, {0.5f, 140}, {1, 90}},
                      {{0, 0}, {0.05f, 1}, {0.6f, 0.85f}, {1, 0}},
                      SNARL,
                      AW_HUGE,
                      {{0, 0}, {1, 0.6f}}};
        p.growlHz = 50, p.growlDepth = 0.55f, p.subharmonic = 0.35f, p.breath = 0.6f, p.tiltHz = 2200;
        p.drive = 3.0f, p.reverb = 0.22f, p.jitter = 0.04f;
        d.push_back({"allosaurus", p});
    }
    return d;
}

const VoiceParams* FindDinosaur(const char* name) {
    static const std::vector<Dinosaur> roster = BuildRoster();
    for (const Dinosaur& d : roster)
        if (std::strcmp(d.name, name) == 0) return &d.roar;
    return nullptr;
}

// The same throat dying: a last high cry that sinks, weakens and quivers, ending in breath.
VoiceParams DeathFrom(const VoiceParams& roar) {
    VoiceParams p = roar;
    float f = 0;
    for (const Point& pt : roar.pitch) f = std::max(f, pt.v);
    p.seconds = std::clamp(roar.seconds + 0.4f, 1.6f, 2.1f);
    p.pitch = {{0, f * 1.1f}, {0.12f, f * 1.25f}, {0.55f, f * 0.8f}, {1, f * 0.42f}};
    p.amp = {{0, 0}, {0.05f, 1}, {0.45f, 0.75f}, {0.8f, 0.3f}, {1, 0}};
    p.morph = {{0, 0}, {1, 1}};
    p.vowelEnd = OO_HUGE;
    p.vibratoHz = 4.5f;
    p.vibratoDepth = std::max(0.05f, roar.vibratoDepth * 2.0f);
    p.jitter = roar.jitter * 1.5f;
    p.growlDepth = roar.growlDepth * 0.6f;
    p.breath = std::min(0.9f, roar.breath + 0.2f);
    p.reverb = roar.reverb + 0.1f;
    return p;
}

}  // namespace

Sound Scream(Rng& rng, int variant) { return MonoSound(Voice(ScreamParams(variant), rng)); }

Sound Roar(Rng& rng, const char* dinosaur) {
    const VoiceParams* p = FindDinosaur(dinosaur);
    return p ? MonoSound(Voice(*p, rng)) : Sound{};
}

Sound DeathCry(Rng& rng, const char* dinosaur) {
    const VoiceParams* p = FindDinosaur(dinosaur);
    return p ? MonoSound(Voice(DeathFrom(*p), rng)) : Sound{};
}

}  // namespace sound
