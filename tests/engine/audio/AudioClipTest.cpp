/*
 * Feeds generated WAV bytes, then real Ogg files, through the clip loader and checks both what is
 * accepted and the wording of each refusal. The WAV tables describe a file as a WavSpec, which
 * MakeWav turns into bytes for Parse, so those cases need no disk. The by-name library keeps its
 * clips in static state, so its fixture clears it around each test and points it at a temporary
 * folder before anything is asked for. The later tests read the game's own sounds to tell streamed
 * clips from decoded ones, compare two decoders sample by sample, and play a loop with no device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioStreamer.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using audiotest::MakeWav;
using audiotest::WavSpec;

// One accepted file. The label becomes part of the test's name, so it has to be unique in the
// table and made of letters, digits or underscores. The plan is both the recipe for the bytes and
// the source of the expected values.
struct GoodWav {
    const char* label;
    WavSpec plan;
};

class GoodWavFile : public ::testing::TestWithParam<GoodWav> {};

TEST_P(GoodWavFile, KeepsFormatLengthAndSamples) {
    const WavSpec& s = GetParam().plan;
    std::string error;
    auto clip = engine::AudioClip::Parse(MakeWav(s), "sounds/good.wav", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), s.channels);
    EXPECT_EQ(clip->sampleRate(), static_cast<int>(s.rate));
    EXPECT_EQ(clip->bitsPerSample(), s.bits);
    EXPECT_EQ(clip->frameCount(), s.frames);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(s.frames) / static_cast<float>(s.rate));

    // The last frame of every channel arrives intact: nothing shifted, swapped or cut short.
    const auto data = clip->data();
    // Needs at least one frame: with zero, the unsigned subtraction would wrap to a huge index.
    // Each row of the table has frames.
    const uint32_t last = s.frames - 1;
    for (uint16_t c = 0; c < s.channels; ++c) {
        // Samples are interleaved, so the byte offset is frame times channels plus channel, times
        // the bytes per sample. For 4410 stereo 16-bit frames, the second channel of the last
        // frame is at (4409 * 2 + 1) * 2 = 17638, the final two bytes of 17640.
        const size_t at = (static_cast<size_t>(last) * s.channels + c) * (s.bits / 8);
        if (s.bits == 8) {
            EXPECT_EQ(data[at], audiotest::Sample8(last, c));
        } else {
            // The data is a run of bytes, so the sample is copied out instead of read through a
            // cast pointer, which would break the aliasing rules.
            int16_t v = 0;
            std::memcpy(&v, data.data() + at, 2);
            EXPECT_EQ(v, audiotest::Sample16(last, c));
        }
    }
}

// Fields not named here keep the WavSpec defaults, so a row that needs something unusual sets just
// that on the result.
WavSpec Good(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
    WavSpec s;
    s.channels = channels;
    s.rate = rate;
    s.bits = bits;
    s.frames = frames;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Wav, GoodWavFile,
                         ::testing::Values(GoodWav{"Mono8Bit8k", Good(1, 8000, 8, 800)},
                                           GoodWav{"Stereo8Bit11k", Good(2, 11025, 8, 1103)},
                                           GoodWav{"Mono16Bit22k", Good(1, 22050, 16, 2205)},
                                           GoodWav{"Stereo16Bit44k", Good(2, 44100, 16, 4410)},
                                           GoodWav{"OddRateAfterPaddedListChunk",
                                                   [] {
                                                       WavSpec s = Good(1, 12345, 16, 617);
                                                       s.listBefore = true;
                                                       return s;
                                                   }()},
                                           GoodWav{"ExtensiblePcm",
                                                   [] {
                                                       WavSpec s = Good(2, 48000, 16, 480);
                                                       // An extensible header keeps the real format in a
                                                       // sub-format field behind a wrapper tag, so the
                                                       // parser has to look there to find plain PCM.
                                                       s.extensible = true;
                                                       return s;
                                                   }()},
                                           GoodWav{"LongFmtChunk",
                                                   [] {
                                                       WavSpec s = Good(1, 8000, 16, 80);
                                                       // A plain PCM fmt body is 16 bytes; 18 adds the
                                                       // extension-size field. The parser must step over
                                                       // the declared size, or it would look for the next
                                                       // chunk two bytes early.
                                                       s.fmtSize = 18;
                                                       return s;
                                                   }()}),
                         [](const auto& info) { return std::string(info.param.label); });

struct BadWav {
    const char* label;
    // A function and not a ready vector, so the bytes are built when the test runs, and a row can
    // alter a spec or cut finished bytes by hand.
    std::function<std::vector<uint8_t>()> bytes;
    const char* expected;  // part of the message after the file name
};

class BadWavFile : public ::testing::TestWithParam<BadWav> {};

TEST_P(BadWavFile, IsRefusedWithTheFileAndTheReason) {
    std::string error;
    auto clip = engine::AudioClip::Parse(GetParam().bytes(), "sounds/bad_one.wav", error);
    EXPECT_EQ(clip, nullptr);
    // A reverse search limited to position 0 can match only at the start, so this demands that the
    // message begins with the file name. The reason below may stand anywhere after it.
    EXPECT_EQ(error.rfind("sounds/bad_one.wav: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Starts from a default WavSpec, which loads without error in the library tests, so a row's change
// is what gets it refused. The change is captured by value because the returned function outlives
// this call.
std::function<std::vector<uint8_t>()> With(std::function<void(WavSpec&)> change) {
    return [change] {
        WavSpec s;
        change(s);
        return MakeWav(s);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Wav, BadWavFile,
    ::testing::Values(
        BadWav{"Empty", [] { return std::vector<uint8_t>{}; }, "not a RIFF/WAVE file"},
        BadWav{"ShorterThanTheHeader", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0}; },
               "not a RIFF/WAVE file"},
        BadWav{"WrongRiffMagic", With([](WavSpec& s) { s.riff = "RIFX"; }), "not a RIFF/WAVE file"},
        BadWav{"NotWave", With([](WavSpec& s) { s.wave = "AVI "; }), "not a RIFF/WAVE file"},
        BadWav{"Float", With([](WavSpec& s) {
                   // The 32 bits are unusual too, but the expected message names the format, so
                   // the format has to be judged before the bit depth.
                   s.format = 3;
                   s.bits = 32;
               }),
               "unsupported format 3 (float)"},
        BadWav{"ExtensibleFloat", With([](WavSpec& s) {
                   // The message must give format 3, the one inside the extensible header, and not
                   // the wrapper's own tag.
                   s.format = 3;
                   s.bits = 32;
                   s.extensible = true;
               }),
               "unsupported format 3 (float)"},
        BadWav{"Adpcm", With([](WavSpec& s) { s.format = 2; }), "unsupported format 2 (ADPCM)"},
        BadWav{"ZeroChannels", With([](WavSpec& s) { s.channels = 0; }), "zero channels"},
        BadWav{"SixChannels", With([](WavSpec& s) { s.channels = 6; }), "unsupported channel count 6"},
        BadWav{"TwentyFourBit", With([](WavSpec& s) { s.bits = 24; }), "unsupported 24 bits per sample"},
        BadWav{"ZeroRate", With([](WavSpec& s) { s.rate = 0; }), "zero sample rate"},
        BadWav{"TruncatedData", With([](WavSpec& s) { s.dataSizeDelta = 100; }), "truncated data chunk"},
        BadWav{"ShortFmt", With([](WavSpec& s) { s.fmtSize = 14; }), "fmt chunk too short"},
        BadWav{"NoFmt", With([](WavSpec& s) { s.withFmt = false; }), "data chunk comes before any fmt chunk"},
        BadWav{"DataBeforeFmt", With([](WavSpec& s) { s.dataFirst = true; }), "data chunk comes before any fmt"},
        BadWav{"NoData", With([](WavSpec& s) { s.withData = false; }), "no data chunk"},
        BadWav{"NoSamples", With([](WavSpec& s) { s.frames = 0; }), "data chunk holds no samples"},
        BadWav{"CutInsideFmt",
               [] {
                   auto b = MakeWav(WavSpec{});
                   // Keeps the first 30 bytes. The chunk header still declares its full size while
                   // only 10 bytes of body remain, so the complaint is about truncation, unlike
                   // the ShortFmt row where the declared size itself is too small.
                   b.resize(12 + 8 + 10);  // RIFF header, fmt header, part of its body
                   return b;
               },
               "truncated 'fmt ' chunk"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WavFile, MissingOrUnreadableFileNamesThePath) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_EQ(engine::AudioClip::Load(dir.path() / "nothing_here.wav", error), nullptr);
    EXPECT_NE(error.find("nothing_here.wav: cannot read the file"), std::string::npos) << error;
}

// The clip library, on a content folder made by the test.
class ClipLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The library outlives a single test, so clips left by an earlier one would upset the
        // loaded counts and the once-per-name errors.
        engine::AudioClips::Clear();
        std::filesystem::create_directories(dir_.path() / "sounds" / "music");
        engine::AudioClips::SetContentRoot(dir_.path());
    }
    void TearDown() override { engine::AudioClips::Clear(); }

    // The parent folder must already exist, since opening a stream does not create it; SetUp makes
    // sounds and sounds/music. Binary mode keeps the bytes from newline translation.
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::ofstream f(dir_.path() / "sounds" / relative, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    testsupport::TempDir dir_;
};

TEST_F(ClipLibrary, LoadsByNameOnceAndKeepsTheClip) {
    Write("explosion_big.wav", MakeWav(WavSpec{}));
    Write("music/loop_2.wav", MakeWav(WavSpec{}));
    EXPECT_EQ(engine::AudioClips::LoadedCount(), 0u);  // nothing is read before it is asked for

    auto clip = engine::AudioClips::Get("explosion_big");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "explosion_big");
    EXPECT_FLOAT_EQ(clip->length(), 400.0f / 8000.0f);
    // Compares pointers, not contents: a second read of the file would give another object and
    // fail here.
    EXPECT_EQ(engine::AudioClips::Get("explosion_big"), clip);
    ASSERT_NE(engine::AudioClips::Get("music/loop_2"), nullptr);
    EXPECT_EQ(engine::AudioClips::LoadedCount(), 2u);
}

TEST_F(ClipLibrary, AMissingOrBrokenClipLogsOneErrorPerNameAndReadsNull) {
    WavSpec floatWav;
    floatWav.format = 3;
    floatWav.bits = 32;
    Write("scream.wav", MakeWav(floatWav));
    // Has to be in place before the first Get, because a failed name is reported only then. The
    // loop makes six failing calls over two names and expects two errors, so failures are
    // remembered as well as clips.
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine::AudioClips::Get("siren_missing"), nullptr);
        EXPECT_EQ(engine::AudioClips::Get("scream"), nullptr);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("siren_missing.wav: cannot read the file", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("scream.wav: unsupported format 3 (float)", engine::LogLevel::Error));
}

TEST_F(ClipLibrary, NamesOutsideTheSoundsFolderAreRefused) {
    // Lands beside the sounds folder as a real, readable WAV. The null below therefore comes from
    // the name being refused and not from a missing file.
    Write("../outside.wav", MakeWav(WavSpec{}));
    engine::LogCapture log;
    EXPECT_EQ(engine::AudioClips::Get("../outside"), nullptr);
    EXPECT_TRUE(log.Contains("must be a path inside the content's sounds/ folder", engine::LogLevel::Error));
}

TEST_F(ClipLibrary, ARegisteredClipIsServedWithoutAFile) {
    auto tone = audiotest::Tone("beep", 0.1f);
    // The lookup goes by the name given here, not by the "beep" passed to Tone, and no file of
    // either name exists in the test's folder.
    engine::AudioClips::Register("ui/beep", tone);
    engine::LogCapture log;
    EXPECT_EQ(engine::AudioClips::Get("ui/beep"), tone);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace

namespace {

TEST(AudioClipOgg, ABrokenOggStreamIsRefusedWithItsFileName) {
    const std::vector<std::vector<uint8_t>> cases = {
        {'O', 'g', 'g', 'S'},
        {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 9, 9, 9, 9, 1, 30},
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_EQ(engine::AudioClip::Parse(bytes, "music/loop_9.ogg", error), nullptr);
        EXPECT_NE(error.find("music/loop_9.ogg"), std::string::npos) << error;
        EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
    }
}

}  // namespace

namespace {

// The game's own files: music stays encoded and streams, effects are decoded whole when they load.
TEST(AudioClipOgg, LongClipsStreamAndShortOnesDecodeWhole) {
    // These are the source tree's real sounds, so swapping one for a much longer or shorter file
    // can change which side of the streaming limit it falls on.
    const std::filesystem::path sounds = std::filesystem::path(STOMPOLIS_SOURCE_CONTENT_DIR) / "sounds";
    struct Case {
        const char* file;
        bool streamed;
    };
    for (const Case& c : {Case{"music/loop_1.ogg", true}, Case{"coin.ogg", false}, Case{"siren_1.ogg", false}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto clip = engine::AudioClip::Load(sounds / c.file, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->streamed(), c.streamed);
        // The two forms exclude each other: a streamed clip holds no decoded samples but opens a
        // decoder, while a decoded clip has samples and returns null from OpenStream.
        EXPECT_EQ(clip->data().empty(), c.streamed);
        EXPECT_EQ(clip->OpenStream() != nullptr, c.streamed);
        EXPECT_GT(clip->length(), 0.1f);
    }
    // Two decoders of one clip are independent, and a seek back to the start reads the same sound again.
    std::string error;
    auto music = engine::AudioClip::Load(sounds / "music/loop_1.ogg", error);
    ASSERT_TRUE(music) << error;
    EXPECT_GT(music->length(), engine::AudioClip::STREAM_ABOVE_SECONDS);
    auto a = music->OpenStream(), b = music->OpenStream();
    ASSERT_TRUE(a && b);
    const int channels = a->channels();
    std::vector<int16_t> first(4096 * static_cast<size_t>(channels)), again(first.size()), other(first.size());
    int got = 0;
    // Read counts in frames and may return fewer than asked, so the buffer offset is scaled by the
    // channels. If a stereo read gives 1000 frames, the next starts at sample 2000 and asks for
    // 3096. A result of zero fails the test instead of looping for ever.
    while (got < 4096) {
        const int n = a->Read(first.data() + got * channels, 4096 - got);
        ASSERT_GT(n, 0);
        got += n;
    }
    ASSERT_TRUE(a->SeekFrame(0));
    for (int at = 0; at < 4096;) at += a->Read(again.data() + at * channels, 4096 - at);
    // The first decoder has already moved on, so equal samples here show that this one keeps its
    // own position and began at frame 0.
    for (int at = 0; at < 4096;) at += b->Read(other.data() + at * channels, 4096 - at);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, other);
    // Guards the two comparisons above: buffers of pure silence would be equal even if seeking did
    // nothing.
    EXPECT_NE(std::count(first.begin(), first.end(), int16_t{0}), static_cast<std::ptrdiff_t>(first.size()))
        << "the music starts with sound";
}

}  // namespace

namespace {

// Headless, with no device: a streamed music loop plays on the null device with the same time as a
// device would give it, round its seam, without a decoder being opened.
class StreamedHeadless : public audiotest::AudioTest {};

TEST_F(StreamedHeadless, AStreamedLoopKeepsTimeAndWrapsWithNoDevice) {
    std::string error;
    auto music =
        engine::AudioClip::Load(std::filesystem::path(STOMPOLIS_SOURCE_CONTENT_DIR) / "sounds/music/loop_1.ogg", error);
    ASSERT_TRUE(music) << error;
    // The rest only means something for a streamed clip, so a file that is decoded whole stops the
    // test here.
    ASSERT_TRUE(music->streamed());
    auto* s = Source("music", music, true);
    s->Play();
    Steps(60);
    // Sixty steps are expected to give 59 steps of playing time, so one of them adds none.
    EXPECT_NEAR(s->time(), 59 * DT, 1e-3);
    EXPECT_EQ(device().voice(audio().VoiceOf(*s)).clip, music.get());
    // Sixty steps last about a second: half of it plays out the tail and the other half runs on
    // from the start, which gives the 0.5 expected below. A source that did not loop would have
    // stopped at the end.
    s->SetTime(music->length() - 0.5f);
    Steps(60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.05f) << "round the seam to its start";
}

}  // namespace
