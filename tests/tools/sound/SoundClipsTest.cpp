// Every clip the game plays, rendered as make_sounds renders it: each must be a usable sound of the
// expected length, and the committed files must be what the tool writes today.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioStreamer.hpp"
#include "tools/sound/Analysis.hpp"
#include "tools/sound/Catalogue.hpp"
#include "tools/sound/Ogg.hpp"
#include "tools/sound/Wav.hpp"

namespace {

using sound::ClipRecipe;
using sound::Sound;

// Each test runs in its own process, so clips are rendered on first use rather than all up front.
const Sound& Rendered(const std::string& name) {
    static std::map<std::string, Sound> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        const ClipRecipe* r = sound::FindRecipe(name);
        EXPECT_NE(r, nullptr) << name;
        it = cache.emplace(name, r ? sound::Render(*r, sound::DEFAULT_SEED) : Sound{}).first;
    }
    return it->second;
}

std::vector<std::string> AllNames() {
    std::vector<std::string> names;
    for (const ClipRecipe& r : sound::Catalogue()) names.push_back(r.name);
    return names;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string s = info.param;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

class EachClip : public testing::TestWithParam<std::string> {};

TEST_P(EachClip, IsAudibleUnclippedAndWithinItsLength) {
    const ClipRecipe& r = *sound::FindRecipe(GetParam());
    const Sound& s = Rendered(r.name);
    const sound::ClipStats st = sound::Analyse(s);
    EXPECT_GE(st.seconds, r.minSeconds);
    EXPECT_LE(st.seconds, r.maxSeconds);
    EXPECT_NEAR(st.peakDb, sound::PEAK_DB, 0.05);
    EXPECT_GT(st.rmsDb, -30.0f) << "nearly silent";
    EXPECT_LT(st.clipped, 0.001f);
    // Only the music is stereo.
    EXPECT_EQ(s.channels, r.name.starts_with("music/") ? 2 : 1);
}

TEST_P(EachClip, StartsAndEndsWithoutAClick) {
    const ClipRecipe& r = *sound::FindRecipe(GetParam());
    const sound::ClipStats st = sound::Analyse(Rendered(r.name));
    if (r.loop) {
        // Played looped: the wrap from the last frame to the first must be an ordinary step.
        EXPECT_LE(st.seamStep, 4.0f * st.stepRms) << "seam step " << st.seamStep << ", typical " << st.stepRms;
    } else {
        EXPECT_LT(st.startLevel, 0.01f);
        EXPECT_LT(st.endLevel, 0.01f);
    }
}

TEST_P(EachClip, TheEngineReadsItsFile) {
    const Sound& s = Rendered(GetParam());
    const std::vector<uint8_t> bytes = sound::EncodeWav(s);
    std::string error;
    auto clip = engine::AudioClip::Parse(bytes, GetParam() + ".wav", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), s.channels);
    EXPECT_EQ(clip->sampleRate(), sound::SAMPLE_RATE);
    EXPECT_EQ(clip->bitsPerSample(), 16);
    EXPECT_EQ(clip->frameCount(), s.frames());
}

// The clip's 16-bit samples: held in memory, or decoded from its stream (music).
std::vector<int16_t> Samples(const engine::AudioClip& clip) {
    std::vector<int16_t> out;
    if (auto stream = clip.OpenStream()) {
        std::vector<int16_t> chunk(4096 * static_cast<size_t>(clip.channels()));
        for (int n; (n = stream->Read(chunk.data(), 4096)) > 0;)
            out.insert(out.end(), chunk.begin(), chunk.begin() + n * clip.channels());
        return out;
    }
    out.resize(clip.data().size() / 2);
    if (!out.empty()) std::memcpy(out.data(), clip.data().data(), out.size() * 2);
    return out;
}

// The signal-to-error ratio of a decoded clip against what the recipe renders, in dB.
double SignalToErrorDb(const Sound& s, const engine::AudioClip& clip) {
    const std::vector<int16_t> samples = Samples(clip);
    const int16_t* decoded = samples.data();
    const size_t n = std::min(s.samples.size(), samples.size());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < n; ++i) {
        const double want = std::clamp(static_cast<double>(s.samples[i]), -1.0, 1.0);
        const double got = decoded[i] / 32768.0;
        signal += want * want;
        noise += (want - got) * (want - got);
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-12));
}

TEST_P(EachClip, TheEngineDecodesItsOggFileAsTheRecipeSounds) {
    std::string error;
    const std::vector<uint8_t> bytes = sound::EncodeOgg(Rendered(GetParam()), GetParam(), error);
    if (!sound::HaveOggEncoder()) GTEST_SKIP() << error;
    ASSERT_FALSE(bytes.empty()) << error;
    auto clip = engine::AudioClip::Parse(bytes, GetParam() + ".ogg", error);
    ASSERT_NE(clip, nullptr) << error;
    const Sound& s = Rendered(GetParam());
    EXPECT_EQ(clip->channels(), s.channels);
    EXPECT_EQ(clip->sampleRate(), sound::SAMPLE_RATE);
    EXPECT_EQ(clip->frameCount(), s.frames()) << "a loop must keep its exact length";
    EXPECT_GT(SignalToErrorDb(s, *clip), 6.0);
}

TEST_P(EachClip, TheCommittedFileIsWhatTheToolWrites) {
    // Fails when a recipe changed and make_sounds was not run again (or the file was edited by hand).
    const std::string ogg = std::string(STOMPOLIS_SOURCE_CONTENT_DIR) + "/sounds/" + GetParam() + ".ogg";
    if (std::ifstream(ogg).good()) {
        // Lossy: the decoded file must be close to today's render (noisy clips keep the least, about 10 dB);
        // a changed recipe or seed is uncorrelated, at or below 0 dB.
        std::string error;
        auto clip = engine::AudioClip::Load(ogg, error);
        ASSERT_NE(clip, nullptr) << error;
        const Sound& s = Rendered(GetParam());
        ASSERT_EQ(clip->frameCount(), s.frames()) << ogg << " is out of date: run make_sounds";
        EXPECT_GT(SignalToErrorDb(s, *clip), 6.0) << ogg << " is out of date: run make_sounds";
        return;
    }
    const std::string path = std::string(STOMPOLIS_SOURCE_CONTENT_DIR) + "/sounds/" + GetParam() + ".wav";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing: run make_sounds";
    const std::vector<uint8_t> onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Another compiler or maths library may round a sample differently; a changed recipe moves far more.
    const std::vector<uint8_t> fresh = sound::EncodeWav(Rendered(GetParam()));
    ASSERT_EQ(onDisk.size(), fresh.size()) << path << " is out of date: run make_sounds";
    constexpr size_t HEADER = 44;
    ASSERT_TRUE(std::equal(fresh.begin(), fresh.begin() + HEADER, onDisk.begin())) << path << ": header differs";
    int worst = 0;
    for (size_t i = HEADER; i + 1 < fresh.size(); i += 2) {
        const auto sample = [](const std::vector<uint8_t>& b, size_t at) {
            return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
        };
        worst = std::max(worst, std::abs(sample(fresh, i) - sample(onDisk, i)));
    }
    EXPECT_LE(worst, 4) << path << " is out of date: run make_sounds";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EachClip, testing::ValuesIn(AllNames()), TestName);

TEST(Catalogue, HoldsEveryClipTheGameAsksForOnce) {
    std::vector<std::string> wanted = {
        "explosion_0", "siren_1",       "siren_2",  "gun_vehicle", "tank_shot",       "gun_helicopter",
        "helicopter",  "coin",          "win_game", "lose_game",   "footsteps_heavy", "footsteps_light",
        "laser",       "rocket_launch", "fireball", "ui_click",    "gun_shot",        "flamethrower"};
    for (int i = 1; i <= 5; ++i) wanted.push_back("crash_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) wanted.push_back("scream_" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) wanted.push_back("gun_machine_" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) wanted.push_back("music/loop_" + std::to_string(i));
    for (const char* d : {"trex", "triceratops", "stegosaurus", "apatosaurus", "spinosaurus", "ankylosaurus",
                          "parasaurolophus", "allosaurus"}) {
        wanted.push_back(std::string("roar_") + d);
        wanted.push_back(std::string("death_") + d);
    }
    std::map<std::string, int> count;
    for (const ClipRecipe& r : sound::Catalogue()) ++count[r.name];
    for (const std::string& w : wanted) EXPECT_EQ(count[w], 1) << w;
    EXPECT_EQ(count.size(), wanted.size()) << "the catalogue holds a clip the game does not ask for";
}

TEST(Catalogue, SameSeedWritesTheSameBytesAndAnotherSeedDoesNot) {
    // Noise-driven clips from each family; a recipe drawing from an unseeded source would differ here.
    for (const char* name : {"explosion_0", "scream_2", "gun_machine_1", "helicopter", "roar_trex"}) {
        const ClipRecipe& r = *sound::FindRecipe(name);
        const std::vector<uint8_t> first = sound::EncodeWav(sound::Render(r, 42));
        EXPECT_TRUE(first == sound::EncodeWav(sound::Render(r, 42))) << name;
        EXPECT_FALSE(first == sound::EncodeWav(sound::Render(r, 43))) << name;
    }
}

// Clips meant to sound different must measure differently: `darker` has the lower spectral centroid.
struct Contrast {
    const char* darker;
    const char* brighter;
};

class Brightness : public testing::TestWithParam<Contrast> {};

TEST_P(Brightness, DarkerClipHasTheLowerCentroid) {
    const float dark = sound::Analyse(Rendered(GetParam().darker)).centroidHz;
    const float bright = sound::Analyse(Rendered(GetParam().brighter)).centroidHz;
    EXPECT_LT(dark * 1.3f, bright) << GetParam().darker << " " << dark << " Hz, " << GetParam().brighter << " "
                                   << bright << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Brightness,
                         testing::Values(Contrast{"tank_shot", "gun_machine_1"}, Contrast{"crash_4", "crash_3"},
                                         Contrast{"explosion_0", "crash_3"},
                                         Contrast{"footsteps_heavy", "footsteps_light"},
                                         Contrast{"roar_apatosaurus", "roar_spinosaurus"},
                                         Contrast{"roar_trex", "scream_1"}, Contrast{"gun_vehicle", "gun_helicopter"},
                                         Contrast{"helicopter", "laser"}),
                         [](const testing::TestParamInfo<Contrast>& info) {
                             std::string s = std::string(info.param.darker) + "_vs_" + info.param.brighter;
                             return s;
                         });

}  // namespace
