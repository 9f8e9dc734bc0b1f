// The real device path: OpenAL opened for real, a generated clip played to its end. Skips where no
// device opens (a machine without a sound card). CTest runs it once more on OpenAL Soft's wave-file
// writer (Audio.OpenAlOnWaveWriter), so it also runs on CI; there the written file is checked for
// sound.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/engine/audio/AudioTestSupport.hpp"

namespace {

using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;

// Steps frames at about the real frame rate until `done` holds or `limitSeconds` of wall time pass;
// returns whether it held. The limit only bounds a broken device; nothing here measures speed.
template <class Done>
bool StepUntil(Done done, double limitSeconds = 5.0) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine::World::Get().Step();
    }
    return true;
}

// The largest absolute 16-bit sample after the header's data chunk, or -1 when the file is not a
// 16-bit PCM file (the writer's format follows the device's settings).
int PeakOfWaveFile(const std::filesystem::path& file) {
    std::string error;
    auto clip = engine::AudioClip::Load(file, error);
    if (!clip || clip->bitsPerSample() != 16) return -1;
    const auto data = clip->data();
    int peak = 0;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        int16_t v = 0;
        std::memcpy(&v, data.data() + i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
}

TEST(OpenAlSmoke, PlaysAGeneratedClipToItsEndAndPausesForReal) {
    engine::World::Reset();
    AudioListener::pause = false;
    auto system = AudioSystem::Create(false);
    if (system->isNull()) GTEST_SKIP() << "no audio device here";
    engine::World::Get().AddSystem(system.get());

    auto* camera = engine::World::Get().activeScene().CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    auto* go = engine::World::Get().activeScene().CreateObject("Beeper");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(audiotest::Tone("beep", 0.1f, 1, 22050));
    s->Play();
    ASSERT_TRUE(s->isPlaying());
    EXPECT_TRUE(StepUntil([&] { return !s->isPlaying(); })) << "the clip never ended on the device";
    EXPECT_EQ(system->voicesInUse(), 0);

    // A loop held by the listener's pause reads the same offset however long it is held.
    s->loop = true;
    s->SetClip(audiotest::Tone("hum", 0.5f, 2, 22050));
    s->Play();
    ASSERT_TRUE(StepUntil([&] { return s->time() > 0.0f; })) << "the device never moved the loop on";
    AudioListener::pause = true;
    engine::World::Get().Step();
    engine::World::Get().Step();
    const float held = s->time();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    engine::World::Get().Step();
    EXPECT_EQ(s->time(), held);
    AudioListener::pause = false;
    EXPECT_TRUE(StepUntil([&] { return s->time() != held; })) << "the loop did not go on after the pause";
    s->Stop();

    engine::World::Reset();
    system.reset();  // closes the device, which finishes the writer's file
    engine::World::Reset();

    if (const char* out = std::getenv("STOMPOLIS_WAVE_OUT"); out != nullptr && out[0] != '\0') {
        const int peak = PeakOfWaveFile(out);
        ASSERT_NE(peak, -1) << out << " is not a 16-bit PCM file";
        EXPECT_GT(peak, 1000) << "the device wrote silence";
    }
}

// A music loop of the game's own content streamed for real: it plays through its seam, wrapping back
// to its start, and the device keeps sounding. Runs on the same device (and writer) as above.
TEST(OpenAlSmoke, StreamsAMusicLoopThroughItsSeam) {
    std::string error;
    auto clip =
        engine::AudioClip::Load(std::filesystem::path(STOMPOLIS_SOURCE_CONTENT_DIR) / "sounds/music/loop_1.ogg", error);
    ASSERT_TRUE(clip) << error;
    ASSERT_TRUE(clip->streamed()) << "music is decoded as it plays, not whole when it loads";
    EXPECT_TRUE(clip->data().empty());

    engine::World::Reset();
    AudioListener::pause = false;
    auto system = AudioSystem::Create(false);
    if (system->isNull()) GTEST_SKIP() << "no audio device here";
    engine::World::Get().AddSystem(system.get());
    engine::World::Get().activeScene().CreateObject("Camera")->AddComponent<AudioListener>();
    auto* s = engine::World::Get().activeScene().CreateObject("Music")->AddComponent<AudioSource>();
    s->loop = true;
    s->SetClip(clip);
    s->Play();
    ASSERT_TRUE(StepUntil([&] { return s->time() > 0.05f; })) << "the stream never started on the device";
    // A little before the seam; the loop must come round to its start and go on.
    s->SetTime(clip->length() - 0.3f);
    ASSERT_TRUE(StepUntil([&] { return s->time() > clip->length() - 0.25f; })) << "the seek was not heard";
    EXPECT_TRUE(StepUntil([&] { return s->time() > 0.05f && s->time() < 1.0f; }))
        << "the loop did not wrap to its start (at " << s->time() << " s)";
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(system->VoiceOf(*s) >= 0, true);
    s->Stop();
    engine::World::Reset();
    system.reset();
    engine::World::Reset();
}

}  // namespace
