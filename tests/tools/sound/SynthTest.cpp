// The synthesiser's parts: filters, the finishing pass, the WAV writer, the analysis and note names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/sound/Analysis.hpp"
#include "tools/sound/Dsp.hpp"
#include "tools/sound/Recipes.hpp"
#include "tools/sound/Sound.hpp"
#include "tools/sound/Wav.hpp"

namespace {

using sound::Biquad;
using sound::Buffer;

// The oscillator starts at phase 0, so the first sample is exactly 0 and the peak is close to
// `level`.
sound::Buffer Sine(float hz, double seconds, float level = 1.0f) {
    sound::Osc osc;
    Buffer b(sound::Frames(seconds));
    for (float& s : b) s = level * osc.Sine(hz);
    return b;
}

// `label` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Both gain bounds are inclusive.
struct FilterCase {
    const char* label;
    Biquad::Kind kind;
    float centreHz;
    float probeHz;
    float minGainDb;
    float maxGainDb;
};

class BiquadResponse : public testing::TestWithParam<FilterCase> {};

// Measures gain as output energy over input energy across the same samples, so the sine's own
// level cancels out. Of the 11025 input frames, 2205 are skipped and 8820 counted.
TEST_P(BiquadResponse, PassesAndStopsWhereItShould) {
    const FilterCase& c = GetParam();
    Biquad f(c.kind, c.centreHz, 0.707f);
    const Buffer in = Sine(c.probeHz, 0.5);
    double sumIn = 0, sumOut = 0;
    // Skip the first 0.1 s, while the filter settles.
    for (size_t i = 0; i < in.size(); ++i) {
        // The skipped samples must still run through the filter, because they are what brings its
        // state to the steady response.
        const float y = f.Process(in[i]);
        if (i < sound::Frames(0.1)) continue;
        sumIn += in[i] * in[i];
        sumOut += y * y;
    }
    // The sums hold squared values, hence 10 and not 20 times the logarithm: half the energy reads
    // as -3.01 dB.
    const double gainDb = 10.0 * std::log10(sumOut / sumIn);
    EXPECT_GE(gainDb, c.minGainDb);
    EXPECT_LE(gainDb, c.maxGainDb);
}

INSTANTIATE_TEST_SUITE_P(
    Dsp, BiquadResponse,
    testing::Values(
        FilterCase{"LowPassPasses", Biquad::Kind::LowPass, 1000, 100, -0.5f, 0.5f},         // pass band
        FilterCase{"LowPassCornerIs3dB", Biquad::Kind::LowPass, 1000, 1000, -3.6f, -2.4f},  // -3 dB at the corner
        FilterCase{"LowPassStops", Biquad::Kind::LowPass, 1000, 8000, -100, -30},           // two octaves+ above
        FilterCase{"HighPassPasses", Biquad::Kind::HighPass, 1000, 8000, -0.5f, 0.5f},
        FilterCase{"HighPassStops", Biquad::Kind::HighPass, 1000, 100, -100, -35},
        FilterCase{"BandPassCentreIsUnity", Biquad::Kind::BandPass, 1000, 1000, -0.5f, 0.5f},  // 0 dB at the centre
        FilterCase{"BandPassStopsBelow", Biquad::Kind::BandPass, 1000, 150, -100, -12},
        FilterCase{"CentreBeyondNyquistIsClamped", Biquad::Kind::LowPass, 50000, 100, -0.5f, 0.5f}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.label); });

TEST(Finish, LoopWrapsWithoutAStepEvenWhenTheCycleDoesNot) {
    // 0.5 s of a 101.3 Hz sine is not a whole number of cycles: cut bare, the wrap would jump.
    const double loop = 0.5;
    // 101.3 Hz over 0.5 s is 50.65 cycles, so the last sample and the first lie at unrelated
    // points of the wave.
    sound::Sound s = sound::MonoLoop(Sine(101.3f, 2 * loop + 0.05), sound::Frames(loop), loop, 0.03);
    sound::Finish(s);
    ASSERT_EQ(s.frames(), sound::Frames(loop));
    EXPECT_TRUE(s.isLoop());
    const sound::ClipStats st = sound::Analyse(s);
    // The largest step of a sine is about 1.41 times its RMS step, so a factor of 2 admits an
    // ordinary step at the seam but not a jump.
    EXPECT_LE(st.seamStep, 2.0f * st.stepRms);
    EXPECT_NEAR(st.peakDb, sound::PEAK_DB, 0.01);
}

TEST(Finish, OneShotLosesDcAndFadesBothEnds) {
    // Full-scale offset noise from the first to the last sample: the worst start and end.
    Buffer b(sound::Frames(0.5));
    sound::Rng rng(7);
    // Noise() spans -1 to 1, so these values span 0 to 1 with a mean near 0.5, far above the 0.02
    // allowed below. The fixed seed repeats the same noise on each run.
    for (float& v : b) v = 0.5f + 0.5f * rng.Noise();
    sound::Sound s = sound::MonoSound(b);
    sound::Finish(s);
    const sound::ClipStats st = sound::Analyse(s);
    // The start must be exactly zero, while the end only has to come close to it.
    EXPECT_EQ(st.startLevel, 0.0f);
    EXPECT_LT(st.endLevel, 0.02f);
    double mean = 0;
    for (float v : s.samples) mean += v;
    EXPECT_LT(std::abs(mean / static_cast<double>(s.samples.size())), 0.02);
}

TEST(Finish, LeavesSilenceSilent) {
    sound::Sound s = sound::MonoSound(Buffer(1000, 0.0f));
    sound::Finish(s);
    // A peak of zero gives no usable scale factor; a NaN from such a division would also fail this
    // comparison.
    for (float v : s.samples) ASSERT_EQ(v, 0.0f);
}

TEST(Analysis, MeasuresAKnownSine) {
    const sound::ClipStats st = sound::Analyse(sound::MonoSound(Sine(1000.0f, 1.0, 0.5f)));
    EXPECT_NEAR(st.seconds, 1.0, 1e-9);
    // A peak of 0.5 is 20 * log10(0.5) = -6.02 dB, and the RMS of that sine, 0.354, is -9.03 dB.
    // The centroid gets 25 Hz of slack because FFT bins are about 21.5 Hz apart and 1000 Hz falls
    // between two of them.
    EXPECT_NEAR(st.peakDb, -6.02f, 0.05f);
    EXPECT_NEAR(st.rmsDb, -9.03f, 0.05f);
    EXPECT_NEAR(st.centroidHz, 1000.0f, 25.0f);
    EXPECT_EQ(st.clipped, 0.0f);
}

TEST(Wav, WritesTheHeaderAndRoundsAndClampsSamples) {
    sound::Sound s;
    s.channels = 2;
    // Three stereo frames, or six samples of two bytes each, which makes the 12 data bytes
    // expected after the 44-byte header.
    s.samples = {0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f};
    const std::vector<uint8_t> w = sound::EncodeWav(s);
    ASSERT_EQ(w.size(), 44u + 12u);
    // The cast to a signed type lets negative samples compare directly with the expected values.
    auto le16 = [&](size_t at) { return static_cast<int16_t>(w[at] | (w[at + 1] << 8)); };
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(w[at] | (w[at + 1] << 8) | (w[at + 2] << 16) | (w[at + 3] << 24));
    };
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so the header adds 36 rather than 44.
    EXPECT_EQ(le32(4), 36u + 12u);
    EXPECT_EQ(le16(22), 2);            // channels
    EXPECT_EQ(le32(24), 22050u);       // rate
    EXPECT_EQ(le32(28), 22050u * 4u);  // bytes per second
    EXPECT_EQ(le16(34), 16);           // bits
    EXPECT_EQ(le32(40), 12u);          // data bytes
    // Full scale is 32767 on both sides, so -1 gives -32767. 2 and -3 clamp to the ends, and 0.5 *
    // 32767 = 16383.5 rounds up to 16384.
    const int16_t expect[6] = {0, 32767, -32767, 32767, -32767, 16384};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(le16(44 + 2 * i), expect[i]) << "sample " << i;
}

TEST(Wav, ReportsAFolderThatCannotBeMade) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("sound-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto blocker = dir / "not-a-folder";
    // A plain file stands where the clip's parent folder would have to be. The temporary stream
    // closes at the end of this statement, so the file is in place before WriteWav runs.
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(sound::WriteWav(blocker / "clip.wav", sound::MonoSound(Buffer(10, 0.0f)), error));
    EXPECT_NE(error.find("not-a-folder"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// `midi` is -1 where the name must be refused.
struct NoteCase {
    const char* name;
    int midi;
};

class NoteNames : public testing::TestWithParam<NoteCase> {};

TEST_P(NoteNames, ReadsTheMidiNumber) { EXPECT_EQ(sound::NoteNumber(GetParam().name), GetParam().midi); }

// An octave starts at 12 * (octave + 1): C4 is 60, F#5 is 72 + 6 = 78 and Bb3 is 48 + 11 - 1 = 58.
// The refused names cover an unknown letter, a missing octave, lower case, trailing text and a
// two-digit octave.
INSTANTIATE_TEST_SUITE_P(Music, NoteNames,
                         testing::Values(NoteCase{"C4", 60}, NoteCase{"A4", 69}, NoteCase{"F#5", 78},
                                         NoteCase{"Bb3", 58}, NoteCase{"C0", 12}, NoteCase{"H4", -1}, NoteCase{"C", -1},
                                         NoteCase{"C#", -1}, NoteCase{"c4", -1}, NoteCase{"C4x", -1}, NoteCase{"", -1},
                                         NoteCase{"C10", -1}),
                         [](const testing::TestParamInfo<NoteCase>& info) {
                             std::string s = info.param.name;
                             // Test names may not contain '#', so "F#5" at index 2 becomes
                             // "Fs5_2".
                             for (char& ch : s)
                                 if (ch == '#') ch = 's';
                             return (s.empty() ? std::string("empty") : s) + "_" + std::to_string(info.index);
                         });

}  // namespace
