// Jingles and the three background loops. The loops come from a tiny sequencer: a chord per bar, a
// written melody, drum and bass step patterns, played by a handful of subtractive instruments.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sound/Recipes.hpp"

namespace sound {

namespace {

using Kind = Biquad::Kind;

// ------------------------------------------------------------------------------------ instruments

// A plucky bass: saw plus a square an octave down, through a low-pass whose cut-off falls after the
// attack (the "pluck"). `gate` seconds held.
Buffer BassNote(float hz, float gate) {
    // The extra 50 ms leaves room for the 40 ms release after the gate ends, so the note fades out
    // inside its own buffer.
    Buffer b(Frames(gate + 0.05f), 0.0f);
    Osc saw, sub;
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        // The cut-off starts at 1720 Hz and sinks towards 220 Hz: after 60 ms it is 220 + 1500 *
        // 0.37, about 770 Hz. Recomputing it every 16th sample saves work, and the test must hold
        // at i = 0 because lp has no settings before its first Set.
        if (i % 16 == 0) lp.Set(Kind::LowPass, 220.0f + 1500.0f * std::exp(-t / 0.06f), 1.6f);
        const float v = 0.6f * saw.Saw(hz) + 0.5f * sub.Square(hz * 0.5f, 0.5f);
        b[i] = lp.Process(v) * Adsr(t, 0.004f, 0.12f, 0.6f, gate, 0.04f);
    }
    return b;
}

// The timbre of a melody voice, shared by the songs and the win jingle through LeadNote.
struct LeadTone {
    float width;   // pulse width of the main oscillator
    // It is a mix from 0 to 1, since LeadNote gives the pulse the remaining 1 - saw.
    float saw;     // level of a detuned saw under it (0: a pure pulse)
    float cutoff;  // Hz
};

// The melody voice, with a vibrato that comes in once a note is held.
Buffer LeadNote(float hz, float gate, const LeadTone& tone) {
    // The note outlasts its gate by 120 ms to hold the 100 ms release.
    Buffer b(Frames(gate + 0.12f), 0.0f);
    Osc pulse, saw, vib;
    Biquad lp(Kind::LowPass, tone.cutoff, 0.9f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        // The vibrato swings the pitch by 0.6 % at most, about a tenth of a semitone. It is absent
        // for the first 0.12 s and full at 0.3 s, so short notes stay steady while long ones sing.
        const float f = hz * (1.0f + 0.006f * vib.Sine(5.5f) * SmoothStep(0.12f, 0.3f, t));
        // The saw runs 0.4 % sharp of the pulse, so the two beat slowly against each other: at 440
        // Hz about 1.8 times a second. Both follow f, which keeps that ratio through the vibrato.
        const float v = pulse.Square(f, tone.width) * (1.0f - tone.saw) + saw.Saw(f * 1.004f) * tone.saw;
        b[i] = lp.Process(v) * Adsr(t, 0.006f, 0.15f, 0.65f, gate, 0.1f);
    }
    return b;
}

// A soft chord pad voice: two detuned saws, dark, slow to swell.
Buffer PadNote(float hz, float gate, float detune) {
    Buffer b(Frames(gate + 0.2f), 0.0f);
    Osc a, c;
    Biquad lp(Kind::LowPass, 1100.0f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        // One saw goes up and the other down by the same fraction, so the heard pitch stays
        // centred on hz. With hz = 440 and detune = 0.004 they sound at 441.76 and 438.24 Hz. The
        // factor 0.5 below undoes the doubled level.
        const float v = a.Saw(hz * (1.0f + detune)) + c.Saw(hz * (1.0f - detune));
        b[i] = lp.Process(v) * 0.5f * Adsr(t, 0.08f, 0.3f, 0.7f, gate, 0.18f);
    }
    return b;
}

// A short square blip for arpeggios and jingles.
Buffer BlipNote(float hz, float tau, float width) {
    // Seven time constants bring an exponential decay down to about a thousandth, so the end of
    // the buffer makes no audible step.
    Buffer b(Frames(tau * 7.0f), 0.0f);
    Osc sq;
    OnePole lp(3000.0f);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = lp.LowPass(sq.Square(hz, width)) * AttackDecay(static_cast<float>(i) * DT, 0.002f, tau);
    return b;
}

// A falling thud gives the weight, and a 2 ms noise tick gives an edge that small speakers can
// still reproduce.
void Kick(Buffer& b, size_t at, float gain, Rng& rng) {
    AddThud(b, at, 160.0f, 48.0f, 0.03f, 0.09f, gain);
    AddNoiseGrain(b, at, 3000.0f, 0.8f, 0.002f, 0.5f * gain, rng);
}

// Two noise bands form the rattle, the brighter one dying sooner, while the 190 Hz mode stands for
// the drum's head. All three scale with gain, so a soft hit keeps its colour.
void Snare(Buffer& b, size_t at, float gain, Rng& rng) {
    AddNoiseGrain(b, at, 1900.0f, 0.7f, 0.07f, 1.6f * gain, rng);
    AddNoiseGrain(b, at, 5200.0f, 0.8f, 0.045f, 0.9f * gain, rng);
    AddMode(b, at, 190.0f, 0.05f, 0.5f * gain);
}

// Open and closed differ only in decay time. A later closed hit does not cut off an open one,
// since both are simply added to the buffer.
void Hat(Buffer& b, size_t at, float gain, bool open, Rng& rng) {
    AddNoiseGrain(b, at, 8200.0f, 1.2f, open ? 0.08f : 0.018f, gain, rng);
}

// --------------------------------------------------------------------------------------- notation

struct Note {
    double beat;   // start, from the start of the loop
    double beats;  // length
    int midi;
};

// "A4:0.5 C5:0.5 -:1 ..." : note (letter, optional # or b, octave) or "-" for a rest, then a length in beats.
std::vector<Note> ParseMelody(std::string_view text, double& totalBeats) {
    // Notes come out in order of start time, which Play relies on when it stops at the first one
    // past the end. Rests produce no Note.
    std::vector<Note> notes;
    double beat = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        // Without this exit, trailing spaces would yield an empty token and be reported as one
        // without a length.
        if (pos >= text.size()) break;
        // For the last token find returns npos, and the minimum turns that into the end of the
        // text.
        const size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        const size_t colon = token.find(':');
        if (colon == std::string_view::npos)
            throw std::logic_error("melody token without a length: " + std::string(token));
        // Text that is not a number makes stod throw its own exception, std::invalid_argument, not
        // the logic_error used for the other mistakes.
        const double beats = std::stod(std::string(token.substr(colon + 1)));
        const std::string_view name = token.substr(0, colon);
        if (name != "-") {
            const int midi = NoteNumber(name);
            if (midi < 0) throw std::logic_error("melody token with a bad note name: " + std::string(token));
            notes.push_back({beat, beats, midi});
        }
        // Rests advance the clock too, which both places the next note and lets the total count
        // towards full bars.
        beat += beats;
    }
    totalBeats = beat;
    return notes;
}

// "Am" -> root pitch class and minor flag; the chord is the root's triad.
std::vector<int> ChordNotes(std::string_view name, int octave) {
    // The length test keeps a lone letter from being read as a suffix without a root.
    const bool minor = name.size() > 1 && name.back() == 'm';
    // The root is rebuilt as a note name so that NoteNumber does the parsing and sharps work as
    // well. "Am" with octave 4 becomes "A4", which is 69, and the triad is 69, 72, 76; a major "A"
    // would give 69, 73, 76.
    const std::string root = std::string(minor ? name.substr(0, name.size() - 1) : name) + std::to_string(octave);
    const int r = NoteNumber(root);
    if (r < 0) throw std::logic_error("bad chord name: " + std::string(name));
    return {r, r + (minor ? 3 : 4), r + 7};
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> w;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        const size_t end = std::min(text.find(' ', pos), text.size());
        // Trailing spaces leave pos at the end of the text, and the empty word they would produce
        // is dropped here.
        if (end > pos) w.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return w;
}

// ------------------------------------------------------------------------------------------ songs

struct Song {
    double bpm;
    int bars;
    const char* chords;  // one per bar
    const char* melody;  // must fill bars * 4 beats exactly
    const char* kick;    // 16 steps per bar: 'x' hit, 'o' soft hit, '.' nothing
    const char* snare;
    const char* hat;   // 'x' closed, 'o' open
    const char* bass;  // 8 steps per bar: R root, 5 fifth, O octave up, '.' rest
    LeadTone lead;
    // True adds a sixteenth-note blip on every step, taken from the bar's chord.
    bool arpeggio;
};

// Renders each instrument to its own track, then builds the echo from the finished lead, and last
// mixes everything to stereo. Tracks stay apart until then because each has its own level, side
// and reverb send.
Sound Play(const Song& song, Rng& rng) {
    const double beat = 60.0 / song.bpm;
    const double loop = song.bars * 4 * beat;
    const double crossfade = 0.02;
    // Two full cycles plus the run the cross-fade reads past the second, with 20 ms to spare. At
    // 150 BPM and 12 bars a loop is 48 * 0.4 = 19.2 s, so 38.44 s are rendered.
    const size_t total = Frames(2 * loop + crossfade + 0.02);
    Buffer drums(total, 0.0f), hats(total, 0.0f), bass(total, 0.0f), lead(total, 0.0f), padL(total, 0.0f),
        padR(total, 0.0f), arp(total, 0.0f);

    double melodyBeats = 0;
    const std::vector<Note> melody = ParseMelody(song.melody, melodyBeats);
    const std::vector<std::string> chords = Words(song.chords);
    // Checked before any scheduling, because the chord list is indexed by bar below and a melody
    // of the wrong length would slip against the drums. The tolerance only absorbs rounding in the
    // summed lengths.
    if (static_cast<int>(chords.size()) != song.bars || std::abs(melodyBeats - song.bars * 4) > 1e-9)
        throw std::logic_error("a song's chords or melody do not fill its bars");

    // Three cycles are scheduled; the second, which already holds the tails of the first, is the loop.
    for (int cycle = 0; cycle < 3; ++cycle) {
        const double base = cycle * loop;
        // Each position is worked out from the start of its cycle instead of adding step lengths,
        // so rounding to whole frames never builds up.
        auto at = [&](double beats) { return Frames(base + beats * beat); };
        for (int bar = 0; bar < song.bars; ++bar) {
            const double barBeat = bar * 4.0;
            // In the third cycle this lets through only bar 0, whose opening the cross-fade needs;
            // the later bars would start beyond the rendered length.
            if (base + barBeat * beat >= 2 * loop + crossfade + 0.01) break;
            const std::vector<int> triad = ChordNotes(chords[static_cast<size_t>(bar)], 4);
            // The bass takes the same root two octaves below the chord: for "Am" 45 against 69.
            const int root = ChordNotes(chords[static_cast<size_t>(bar)], 2)[0];
            for (int step = 0; step < 16; ++step) {
                const double b = barBeat + step * 0.25;
                const size_t f = at(b);
                if (f >= total) break;
                if (song.kick[step] != '.') Kick(drums, f, song.kick[step] == 'x' ? 1.0f : 0.6f, rng);
                if (song.snare[step] != '.') Snare(drums, f, song.snare[step] == 'x' ? 0.55f : 0.25f, rng);
                // Hats on the beat are louder than those between, which gives an accent without a
                // separate symbol in the pattern.
                if (song.hat[step] != '.') Hat(hats, f, step % 4 == 0 ? 0.5f : 0.32f, song.hat[step] == 'o', rng);
                if (song.arpeggio) {
                    static constexpr int ORDER[4] = {0, 1, 2, 1};
                    // The figure climbs and falls through the triad an octave up, and each half
                    // bar ends on the root instead of the middle note. For "Em" (64, 67, 71) eight
                    // steps play 76 79 83 79 76 79 83 76.
                    const int n = step % 8 == 7 ? triad[0] + 12 : triad[static_cast<size_t>(ORDER[step % 4])] + 12;
                    Mix(arp, BlipNote(MidiToHz(static_cast<float>(n)), 0.05f, 0.125f), f, 1.0f);
                }
            }
            for (int step = 0; step < 8; ++step) {
                const char c = song.bass[step];
                if (c == '.') continue;
                // Any symbol other than '5', 'O' and '.' plays the root. Over A (45), '5' gives 52
                // and 'O' gives 57.
                const int n = root + (c == '5' ? 7 : c == 'O' ? 12 : 0);
                // A gate of 0.42 beat in a slot of half a beat leaves a small gap, so repeated
                // roots are heard as separate plucks.
                Mix(bass, BassNote(MidiToHz(static_cast<float>(n)), static_cast<float>(0.42 * beat)),
                    at(barBeat + step * 0.5), 1.0f);
            }
            for (size_t k = 0; k < triad.size(); ++k) {
                const float hz = MidiToHz(static_cast<float>(triad[k]));
                // The pad lets go 50 ms before the bar ends, and its release overlaps the swell of
                // the next chord.
                const float gate = static_cast<float>(4 * beat - 0.05);
                // The left detune widens with each chord note (0.004, 0.005, 0.006) while the
                // right one narrows (0.0055, 0.0045, 0.0035). The sides therefore never carry the
                // same waveform, which is what makes the pad wide.
                Mix(padL, PadNote(hz, gate, 0.004f + 0.001f * static_cast<float>(k)), at(barBeat), 1.0f);
                Mix(padR, PadNote(hz, gate, 0.0055f - 0.001f * static_cast<float>(k)), at(barBeat), 1.0f);
            }
        }
        for (const Note& n : melody) {
            // Stopping instead of skipping is enough because the melody is sorted by start.
            if (at(n.beat) >= total) break;
            // Notes end 40 ms early so that repeated pitches are struck anew; the floor of 80 ms
            // keeps very short ones audible. Half a beat at 150 BPM is held for 0.2 - 0.04 = 0.16
            // s.
            const float gate = static_cast<float>(std::max(0.08, n.beats * beat - 0.04));
            Mix(lead, LeadNote(MidiToHz(static_cast<float>(n.midi)), gate, song.lead), at(n.beat), 1.0f);
        }
    }
    // The loops below index every track up to total, so all of them are brought to exactly that
    // length after the mixing.
    for (Buffer* b : {&drums, &hats, &bass, &lead, &padL, &padR, &arp}) b->resize(total, 0.0f);

    // The melody's echo bounces between the sides, a dotted eighth apart, darker at each repeat.
    const size_t echo = Frames(0.75 * beat);
    // It must stay below 1 for the repeats to die away. Apart from the filter, a note returns on
    // the right at 1, then on the left at 0.35, then on the right at 0.12.
    constexpr float FEEDBACK = 0.35f;
    Buffer echoL(total, 0.0f), echoR(total, 0.0f);
    OnePole echoTone(2500.0f);
    // Starting at echo keeps the unsigned i - echo from wrapping, and each side reads only values
    // that are already written.
    for (size_t i = echo; i < total; ++i) {
        echoR[i] = echoTone.LowPass(lead[i - echo] + echoL[i - echo] * FEEDBACK);
        echoL[i] = echoR[i - echo] * FEEDBACK;
    }
    // Each side has its own reverb because Process carries state from sample to sample; both are
    // fed the same mono send.
    Reverb roomL(0.6f, 0.5f, 0), roomR(0.6f, 0.5f, 23);
    Sound s;
    s.channels = 2;
    s.samples.resize(total * 2);
    for (size_t i = 0; i < total; ++i) {
        // Drums, bass and lead are equal on both sides and hold the middle, while the other tracks
        // are weighted per side below.
        const float centre = drums[i] * 0.75f + bass[i] * 0.45f + lead[i] * 0.42f;
        // Bass, hats and arpeggio are left out of the send, which keeps the low end clear and the
        // fast notes dry.
        const float send = lead[i] * 0.3f + drums[i] * 0.15f + (padL[i] + padR[i]) * 0.05f;
        float l = centre + hats[i] * 0.10f + padL[i] * 0.10f + arp[i] * 0.10f + echoL[i] * 0.16f;
        float r = centre + hats[i] * 0.16f + padR[i] * 0.10f + arp[i] * 0.06f + echoR[i] * 0.16f;
        l += roomL.Process(send) * 0.35f;
        r += roomR.Process(send) * 0.35f;
        // Samples are interleaved left, right, hence twice as many entries as frames.
        s.samples[i * 2] = l;
        s.samples[i * 2 + 1] = r;
    }
    // One peak is taken over both channels so the stereo balance survives the scaling. Dividing by
    // it first makes the soft clip bite equally on every song, and a silent mix skips the division
    // by zero.
    float peak = 0;
    for (float v : s.samples) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : s.samples) v = SoftClip(v / peak, 1.2f);
    // These are counts of frames, not of interleaved samples. The loop starts one cycle in and
    // lasts one cycle, so what follows its end is the start of the third cycle, matching the music
    // at the loop's start.
    s.loopStart = Frames(loop);
    s.loopFrames = Frames(loop);
    s.crossfadeFrames = Frames(crossfade);
    return s;
}

// Loop 1: A minor, 150 BPM, driving.
constexpr Song SONG_1{150,
                      12,
                      "Am F C G Am F C G Dm F G E",
                      "A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 E5:1 "
                      "F5:1 E5:0.5 D5:0.5 C5:1 A4:1 "
                      "G4:0.5 C5:0.5 E5:0.5 G5:0.5 E5:1 C5:1 "
                      "D5:1.5 B4:0.5 G4:1 -:1 "
                      "A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 A5:1 "
                      "A5:0.5 G5:0.5 F5:1 E5:0.5 D5:0.5 C5:1 "
                      "E5:1 G5:1 C6:1 G5:1 "
                      "B5:1.5 A5:0.5 G5:1 D5:1 "
                      "F5:1 E5:0.5 D5:0.5 A4:1 D5:1 "
                      "C5:0.5 D5:0.5 F5:1 A5:1 F5:1 "
                      "G5:1 F5:0.5 E5:0.5 D5:1 B4:1 "
                      "G#4:1 B4:1 E5:1.5 -:0.5",
                      "x.......x.x.....",
                      "....x.......x..o",
                      "x.x.x.x.x.x.x.xo",
                      "RROR5ROR",
                      {0.3f, 0.25f, 3200.0f},
                      false};

// Loop 2: D major, 126 BPM, bouncy, four on the floor.
constexpr Song SONG_2{126,
                      12,
                      "D A Bm G D A G A Bm G D A",
                      "F#5:1 A5:1 F#5:0.5 E5:0.5 D5:1 "
                      "E5:1.5 C#5:0.5 A4:1 E5:1 "
                      "D5:0.5 F#5:0.5 B5:1 A5:0.5 F#5:0.5 D5:1 "
                      "G5:1 F#5:0.5 E5:0.5 D5:1 B4:1 "
                      "F#5:1 A5:1 D6:1 A5:1 "
                      "C#6:1 B5:0.5 A5:0.5 E5:2 "
                      "B5:1 A5:0.5 G5:0.5 D5:1 G5:1 "
                      "A5:1.5 G5:0.5 F#5:1 E5:1 "
                      "F#5:0.5 D5:0.5 B4:1 D5:1 F#5:1 "
                      "G5:1 B5:1 A5:0.5 G5:0.5 F#5:1 "
                      "F#5:1 E5:0.5 D5:0.5 A4:1 D5:1 "
                      "E5:1 C#5:1 A4:1 -:1",
                      "x...x...x...x...",
                      "....x.......x...",
                      "..x...x...x...o.",
                      "R.ROR.5O",
                      {0.5f, 0.0f, 2600.0f},
                      false};

// Loop 3: E minor, 160 BPM, a chase with an arpeggio.
constexpr Song SONG_3{160,
                      16,
                      "Em C G D Em C G D C D Em Em C D B B",
                      "E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 E5:1 "
                      "E5:0.5 G5:0.5 C6:1 B5:0.5 G5:0.5 E5:1 "
                      "D5:0.5 G5:0.5 B5:1 A5:1 G5:1 "
                      "F#5:1.5 E5:0.5 D5:1 -:1 "
                      "E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 B5:1 "
                      "C6:1 B5:0.5 A5:0.5 G5:1 E5:1 "
                      "D5:1 G5:1 B5:1 D6:1 "
                      "C6:1 B5:0.5 A5:0.5 F#5:2 "
                      "G5:1 E5:0.5 G5:0.5 C6:1 G5:1 "
                      "A5:1 F#5:0.5 A5:0.5 D6:1 A5:1 "
                      "B5:1.5 A5:0.5 G5:1 E5:1 "
                      "G5:0.5 F#5:0.5 E5:0.5 D5:0.5 E5:2 "
                      "E5:1 G5:1 C6:1.5 B5:0.5 "
                      "A5:1 F#5:1 D5:1.5 E5:0.5 "
                      "F#5:1 D#5:1 B4:1 D#5:1 "
                      "F#5:2 -:2",
                      "x.....x.x.....x.",
                      "....x.......x...",
                      "xxxxxxxxxxxxxxxx",
                      "ROROROR5",
                      {0.25f, 0.4f, 2800.0f},
                      true};

// A short jingle on the lead voice: (seconds, midi, gate) triples.
struct JingleNote {
    float at;
    // A float because MidiToHz takes one; whole numbers are semitones.
    float midi;
    float gate;
};

Buffer PlayJingle(const std::vector<JingleNote>& notes, float seconds, const LeadTone& tone) {
    Buffer b(Frames(seconds), 0.0f);
    // Notes may overlap, so several entries with the same start make a chord; the level of 0.5
    // tempers their sum.
    for (const JingleNote& n : notes) Mix(b, LeadNote(MidiToHz(n.midi), n.gate, tone), Frames(n.at), 0.5f);
    // The result has exactly the requested length, even when a note's release would reach past it.
    b.resize(Frames(seconds), 0.0f);
    return b;
}

}  // namespace

// Returns the MIDI number, or -1 for a malformed name. The smallest valid result is 11, for "Cb0",
// so -1 cannot be confused with a note.
int NoteNumber(std::string_view name) {
    static constexpr int SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int n = SEMITONE[name[0] - 'A'];
    size_t i = 1;
    // Letters must be upper case, so a 'b' in second place can only be a flat. The accidental is
    // added without wrapping the octave: "Cb4" gives 59, the same as "B3".
    if (name[i] == '#' || name[i] == 'b') n += name[i++] == '#' ? 1 : -1;
    // A name such as "A#" passes the length test above but has no octave.
    if (i >= name.size()) return -1;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        octave = octave * 10 + (name[i] - '0');
        // Tested after each digit, so a long run of digits is refused before it could overflow.
        if (octave > 9) return -1;
    }
    // Octaves begin at C and C4 is 60: "A4" is 12 * 5 + 9 = 69 and "G#4" is 12 * 5 + 8 = 68.
    return 12 * (octave + 1) + n;
}

Sound Coin(Rng& rng) {
    // Two bright notes a fourth apart, B5 then E6, the second ringing out.
    Buffer b(Frames(0.5), 0.0f);
    Mix(b, BlipNote(MidiToHz(83), 0.05f, 0.25f), Frames(0.002), 0.7f);
    Mix(b, BlipNote(MidiToHz(88), 0.12f, 0.25f), Frames(0.075), 0.8f);
    AddMode(b, Frames(0.075), MidiToHz(100), 0.1f, 0.12f);  // a glint two octaves up
    // Fixes the clip at half a second; the second blip's own buffer lasts 7 * 0.12 = 0.84 s and
    // would reach 0.915 s.
    b.resize(Frames(0.5), 0.0f);
    (void)rng;
    return MonoSound(std::move(b));
}

Sound WinJingle(Rng& rng) {
    // A rising C major fanfare ending on a held chord, with a kick, a snare pickup and a cymbal.
    const LeadTone tone{0.5f, 0.2f, 4000.0f};
    // The last four entries share one start and form the held chord. It is released by about 2.08
    // s, which leaves half a second for the echo and reverb to fade.
    Buffer b = PlayJingle({{0.00f, 72, 0.1f},
                           {0.12f, 76, 0.1f},
                           {0.24f, 79, 0.1f},
                           {0.36f, 84, 0.22f},
                           {0.62f, 79, 0.1f},
                           {0.74f, 84, 0.1f},
                           {0.88f, 88, 1.1f},
                           {0.88f, 84, 1.1f},
                           {0.88f, 79, 1.1f},
                           {0.88f, 76, 1.1f}},
                          2.6f, tone);
    // The bass goes C, G, C, and its last note lands with the chord and the second kick at 0.88 s.
    Mix(b, BassNote(MidiToHz(48), 0.5f), 0, 0.6f);
    Mix(b, BassNote(MidiToHz(43), 0.25f), Frames(0.5), 0.6f);
    Mix(b, BassNote(MidiToHz(48), 1.1f), Frames(0.88), 0.7f);
    Kick(b, 0, 0.7f, rng);
    // Both snare hits fall on the two short lead notes before the chord, the second louder, to
    // lead into it.
    Snare(b, Frames(0.62), 0.25f, rng);
    Snare(b, Frames(0.74), 0.35f, rng);
    Kick(b, Frames(0.88), 0.8f, rng);
    AddNoiseGrain(b, Frames(0.88), 7000.0f, 0.6f, 0.35f, 0.35f, rng);
    // The length is settled before the echo and reverb, so they work on the final buffer.
    b.resize(Frames(2.6), 0.0f);
    AddEcho(b, 0.18, 0.3f, 0.2f, 3000.0f);
    AddReverb(b, 0.15f, 0.6f, 0.4f);
    return MonoSound(std::move(b));
}

Sound LoseJingle(Rng& rng) {
    // The falling "wah-wah-wah-waaah" of a muted horn: G, F#, F, then a long E that droops and wobbles,
    // over a bass walking down to A for a sad minor close.
    static constexpr float NOTES[4] = {67, 66, 65, 64};
    static constexpr float STARTS[4] = {0.0f, 0.4f, 0.8f, 1.2f};
    static constexpr float GATES[4] = {0.34f, 0.34f, 0.34f, 1.1f};
    Buffer b(Frames(2.6), 0.0f);
    for (int k = 0; k < 4; ++k) {
        // A new oscillator and filter for each note make every "wah" start from the same state,
        // with nothing ringing over from the one before.
        Osc saw, vib;
        Biquad wah;
        const size_t at = Frames(STARTS[k]);
        const float gate = GATES[k];
        // The bound is the clip's end, not the note's gate, so the release is rendered in full and
        // nothing is written past the buffer.
        for (size_t i = 0; at + i < b.size(); ++i) {
            const float t = static_cast<float>(i) * DT;
            const bool last = k == 3;
            const float droop = last ? -0.6f * SmoothStep(0.3f, 1.1f, t) : 0.0f;  // semitones
            const float wobble = last ? 0.25f * vib.Sine(5.0f) * SmoothStep(0.2f, 0.5f, t) : 0.0f;
            // Droop and wobble are added in semitones before the conversion to Hz, so they are
            // musical intervals. The last note sinks from 64 to 63.4.
            const float f = MidiToHz(NOTES[k] + droop + wobble);
            if (i % 16 == 0) {
                // The mute opens and closes on each note: the "wah".
                const float open =
                    std::sin(static_cast<float>(std::numbers::pi) * Clamp(t / (gate * 0.9f), 0.0f, 1.0f));
                // The cut-off goes from 400 to 1700 Hz and back within 90 % of the gate: for 0.34
                // s it peaks near 0.15 s and is shut at 0.31 s. The clamp then keeps it shut
                // during the release instead of letting the sine go negative.
                wah.Set(Kind::LowPass, 400.0f + 1300.0f * open, 3.0f);
            }
            // Added rather than assigned, because a release lasts until 0.46 s while the next note
            // starts at 0.4 s.
            b[at + i] += wah.Process(saw.Saw(f)) * Adsr(t, 0.02f, 0.1f, 0.8f, gate, 0.12f) * 0.5f;
        }
    }
    static constexpr float BASS[4] = {48, 47, 46, 45};
    // Using the melody's own starts and gates keeps the bass in step with it if the timing is
    // changed.
    for (int k = 0; k < 4; ++k) Mix(b, BassNote(MidiToHz(BASS[k]), GATES[k]), Frames(STARTS[k]), 0.35f);
    b.resize(Frames(2.6), 0.0f);
    AddReverb(b, 0.18f, 0.6f, 0.5f);
    (void)rng;
    return MonoSound(std::move(b));
}

Sound MusicLoop(Rng& rng, int index) {
    // Any index other than 1 or 2 selects the third song, so there is no failing value. The
    // generator only feeds the drum noise; the notes are the same for every seed.
    switch (index) {
        case 1:
            return Play(SONG_1, rng);
        case 2:
            return Play(SONG_2, rng);
        default:
            return Play(SONG_3, rng);
    }
}

}  // namespace sound
