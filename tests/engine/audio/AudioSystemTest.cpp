#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/audio/AudioGroup.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"
#include "tests/engine/tween/CountingAllocator.hpp"

namespace {

using audiotest::AudioTest;
using audiotest::Tone;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;

constexpr float DT = engine::Time::LOGIC_FRAME;

class VoicePool : public AudioTest {};

TEST_F(VoicePool, TheMostImportantSoundsGetVoicesAndTheRestKeepTimeVirtually) {
    auto loop = Tone("engine", 1.0f);
    std::vector<AudioSource*> engines;
    for (int i = 0; i < 30; ++i) {
        AudioSource* s = Source("Car" + std::to_string(i), loop, true);
        s->priority = 100 + i;  // Car0 matters most
        s->Play();
        engines.push_back(s);
    }
    AudioSource* gun = Source("Soldier", nullptr);
    gun->priority = 200;  // less important than any engine, yet one-shots keep voices of their own
    for (int i = 0; i < 10; ++i) gun->PlayOneShot(Tone("shot", 0.5f));
    Steps(1 + 6);

    // Sources' own clips may fill all but the one-shots' voices.
    const int mainVoices = AudioSystem::DEFAULT_VOICES - AudioSystem::ONE_SHOT_VOICES;
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(engines[static_cast<size_t>(i)]->isVirtual(), i >= mainVoices) << "Car" << i;
        EXPECT_NEAR(engines[static_cast<size_t>(i)]->time(), 6 * DT, 1e-5f) << "Car" << i;
    }
    EXPECT_EQ(audio().VoicesOf(*gun), AudioSystem::ONE_SHOT_VOICES);
    EXPECT_EQ(gun->oneShotCount(), 10);
    EXPECT_EQ(audio().voicesInUse(), audio().voiceCount());

    // Freed voices go to the waiting sounds, which start on the device where their time has got to.
    for (int i = 0; i < 3; ++i) engines[static_cast<size_t>(i)]->Stop();
    Steps(1);
    for (int i = mainVoices; i < mainVoices + 3; ++i) {
        AudioSource* s = engines[static_cast<size_t>(i)];
        ASSERT_FALSE(s->isVirtual()) << "Car" << i;
        EXPECT_NEAR(device().voice(audio().VoiceOf(*s)).startOffset, 7 * DT, 1e-5f);
    }
    EXPECT_TRUE(engines[mainVoices + 3]->isVirtual());
}

TEST_F(VoicePool, AMoreImportantNewcomerTakesTheVoiceOfALesserSound) {
    auto loop = Tone("engine", 1.0f);
    std::vector<AudioSource*> cars;
    for (int i = 0; i < 24; ++i) {
        AudioSource* s = Source("Car" + std::to_string(i), loop, true);
        s->Play();
        cars.push_back(s);
    }
    Steps(2);
    AudioSource* roar = Source("Dinosaur", Tone("roar", 1.0f), true);
    roar->priority = 0;
    roar->Play();
    Steps(1);
    EXPECT_FALSE(roar->isVirtual());
    int virtualCars = 0;
    for (AudioSource* c : cars) virtualCars += c->isVirtual() ? 1 : 0;
    // Among equals that all have voices, the one that has been heard longest gives way.
    EXPECT_EQ(virtualCars, 1);
    EXPECT_TRUE(cars.front()->isVirtual());
}

TEST_F(VoicePool, AFullPoolMakesRoomByDroppingTheOldestLeastImportantOneShot) {
    AudioSource* crowd = Source("Crowd", nullptr);
    crowd->priority = 250;
    AudioSource* siren = Source("Siren", nullptr);
    siren->priority = 10;
    siren->PlayOneShot(Tone("siren", 1.0f));
    auto scream = Tone("scream", 1.0f);
    for (int i = 0; i < AudioSystem::MAX_PLAYBACKS + 20; ++i) crowd->PlayOneShot(scream);
    EXPECT_EQ(audio().playbackCount(), AudioSystem::MAX_PLAYBACKS);
    EXPECT_EQ(siren->oneShotCount(), 1);
    EXPECT_EQ(crowd->oneShotCount(), AudioSystem::MAX_PLAYBACKS - 1);
    Steps(1 + 60);  // every one of them ends, and the counts with them
    EXPECT_EQ(audio().playbackCount(), 0);
    EXPECT_EQ(crowd->oneShotCount(), 0);
    EXPECT_FALSE(siren->isPlaying());
}

// Where a sound is heard: the device is right-handed, the engine left-handed, so the side a sound
// comes from must survive the change of axes for any way the listener faces.
struct Placement {
    const char* label;
    float listenerYaw;               // degrees about +y
    glm::vec3 offsetInListenerAxes;  // right, up, forward (metres)
};

class Spatial : public AudioTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(Spatial, ASoundBesideTheListenerIsHeardOnThatSide) {
    const Placement& c = GetParam();
    auto* camera = engine::World::Get().activeScene().CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    camera->transform().SetLocalPosition({10.0f, 2.0f, -4.0f});
    camera->transform().SetLocalEulerAngles({0.0f, c.listenerYaw, 0.0f});
    const engine::Transform& ct = camera->transform();
    const glm::vec3 world = ct.position() + ct.right() * c.offsetInListenerAxes.x + ct.up() * c.offsetInListenerAxes.y +
                            ct.forward() * c.offsetInListenerAxes.z;

    AudioSource* s = Source("Explosion", Tone("boom", 1.0f), true);
    s->spatialBlend = 1.0f;
    s->gameObject()->transform().SetLocalPosition(world);
    s->Play();
    Steps(1);

    const auto& l = device().listener();
    const auto& v = device().voice(audio().VoiceOf(*s)).params;
    ASSERT_FALSE(v.relative);
    // The device's own listener axes: right is at x up in a right-handed frame.
    const glm::vec3 at = glm::normalize(l.at), up = glm::normalize(l.up);
    const glm::vec3 right = glm::cross(at, up);
    const glm::vec3 d = v.position - l.position;
    EXPECT_NEAR(glm::dot(d, right), c.offsetInListenerAxes.x, 1e-4f);
    EXPECT_NEAR(glm::dot(d, up), c.offsetInListenerAxes.y, 1e-4f);
    EXPECT_NEAR(glm::dot(d, at), c.offsetInListenerAxes.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Audio, Spatial,
                         ::testing::Values(Placement{"RightFacingNorth", 0.0f, {5, 0, 0}},
                                           Placement{"LeftFacingEast", 90.0f, {-5, 0, 0}},
                                           Placement{"AheadFacingSouth", 180.0f, {0, 0, 8}},
                                           Placement{"BehindAndAbove", -45.0f, {0, 3, -6}},
                                           Placement{"AheadRight", 30.0f, {2, -1, 7}}),
                         [](const auto& info) { return std::string(info.param.label); });

class Groups : public AudioTest {
protected:
    void TearDown() override {
        engine::AudioGroup::ResetAll();
        engine::Time::SetTimeScale(1.0f);
        AudioTest::TearDown();
    }
};

// A dip of a group reaches the voices of its sources and no others, holds, climbs back in a straight
// line on real time (a stopped game clock does not hold it down) and ends at exactly the gain it left.
TEST_F(Groups, ADipTurnsItsSourcesDownAndBackToTheirOwnVolume) {
    AudioSource* music = Source("Music", Tone("music", 4.0f), true);
    music->volume = 0.5f;
    music->group = "under";
    music->Play();
    AudioSource* loop = Source("Engine", Tone("engine", 4.0f), true);
    loop->group = "under";
    loop->Play();
    AudioSource* shot = Source("Shot", Tone("shot", 4.0f), true);
    shot->Play();
    Steps(1);
    auto gain = [&](const AudioSource* s) { return device().voice(audio().VoiceOf(*s)).params.gain; };
    ASSERT_FLOAT_EQ(gain(music), 0.5f);

    engine::Time::SetTimeScale(0.0f);
    engine::AudioGroup& under = engine::AudioGroup::Get("under");
    under.Dip(0.6f, 0.25f, 0.5f);
    Steps(1);
    EXPECT_NEAR(gain(music), 0.5f * 0.4f, 1e-5f);
    EXPECT_NEAR(gain(loop), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(gain(shot), 1.0f) << "a source outside the group";
    Steps(15);  // 0.27 s: past the hold, climbing
    const float climbing = gain(loop);
    EXPECT_GT(climbing, 0.4f);
    EXPECT_LT(climbing, 0.5f);
    Steps(30);  // past the release
    EXPECT_FALSE(under.dipping());
    EXPECT_FLOAT_EQ(gain(music), 0.5f);
    EXPECT_FLOAT_EQ(gain(loop), 1.0f);

    // A shallow dip during a deep one does not lift it; the group's resting level scales both.
    under.RampTo(0.5f, 0.0f);
    under.Dip(0.8f, 1.0f, 1.0f);
    under.Dip(0.2f, 0.1f, 0.1f);
    Steps(1);
    EXPECT_NEAR(gain(loop), 0.5f * 0.2f, 1e-5f);
}

class Mix : public AudioTest {};

TEST_F(Mix, BlendAndVolumesReachTheDevice) {
    AudioSource* music = Source("Music", Tone("music", 1.0f), true);
    music->volume = 0.5f;
    music->pitch = 10.0f;  // past what the device takes
    music->Play();
    AudioSource* half = Source("Half3D", Tone("engine", 1.0f), true);
    half->spatialBlend = 0.5f;
    half->minDistance = 0.0f;
    half->maxDistance = -3.0f;
    half->gameObject()->transform().SetLocalPosition({0.0f, 0.0f, 20.0f});
    half->Play();
    AudioSource* muted = Source("Muted", Tone("engine", 1.0f), true);
    muted->mute = true;
    muted->Play();
    AudioListener::volume = 0.3f;
    music->PlayOneShot(Tone("sting", 1.0f), 0.5f);
    Steps(1);

    const auto& m = device().voice(audio().VoiceOf(*music)).params;
    EXPECT_TRUE(m.relative);  // 2D sits on the listener
    EXPECT_EQ(m.position, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(m.gain, 0.5f);
    EXPECT_FLOAT_EQ(m.pitch, 3.0f);
    const auto& h = device().voice(audio().VoiceOf(*half)).params;
    EXPECT_FALSE(h.relative);
    EXPECT_NEAR(glm::length(h.position), 10.0f, 1e-5f);  // half of the way out
    EXPECT_GT(h.minDistance, 0.0f);
    EXPECT_GE(h.maxDistance, h.minDistance);
    EXPECT_EQ(device().voice(audio().VoiceOf(*muted)).params.gain, 0.0f);
    EXPECT_FLOAT_EQ(device().listener().gain, 0.3f);
    bool sawSting = false;
    for (int v = 0; v < audio().voiceCount(); ++v) {
        const auto& voice = device().voice(v);
        if (voice.clip != nullptr && voice.clip->name() == "sting") {
            sawSting = true;
            EXPECT_FLOAT_EQ(voice.params.gain, 0.25f);  // the source's volume times the one-shot's
        }
    }
    EXPECT_TRUE(sawSting);
}

TEST_F(Mix, AClipAtAPointPlaysIn3DWithoutAnObject) {
    AudioSource::PlayClipAtPoint(Tone("explosion_big", 0.25f), {3.0f, 0.0f, 4.0f}, 0.7f);
    Steps(1);
    ASSERT_EQ(audio().voicesInUse(), 1);
    const auto& p = device().voice(0).params;
    EXPECT_FALSE(p.relative);
    EXPECT_EQ(p.position, glm::vec3(3.0f, 0.0f, -4.0f));  // the device's z runs the other way
    EXPECT_FLOAT_EQ(p.gain, 0.7f);
    Steps(16);
    EXPECT_EQ(audio().playbackCount(), 0);
}

TEST(AudioSystemCreate, HeadlessNeverTouchesADeviceAndNoDeviceFallsBackWithOneLine) {
    {
        engine::LogCapture log;
        auto headless = AudioSystem::Create(true);
        EXPECT_TRUE(headless->isNull());
        EXPECT_EQ(headless->backend().name(), "null");
        EXPECT_EQ(log.lines().size(), 0u);
    }
    engine::LogCapture log;
    auto windowed = AudioSystem::Create(false);
    if (!windowed->isNull()) GTEST_SKIP() << "this machine has a sound device: " << windowed->backend().name();
    // The sound library's own messages are kept at debug level, below what a player sees.
    std::vector<engine::LogCapture::Line> shown;
    for (const auto& line : log.lines())
        if (line.level >= engine::LogLevel::Info) shown.push_back(line);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].level, engine::LogLevel::Info);
    EXPECT_NE(shown[0].text.find("running without sound"), std::string::npos);
}

TEST_F(Mix, SourcesOutliveTheSystemSafely) {
    AudioSource* s = Source("Car", Tone("engine", 1.0f), true);
    s->Play();
    s->PlayOneShot(Tone("horn", 1.0f));
    Steps(2);
    auto* other = engine::World::Get().activeScene().CreateObject("Other");
    other->AddComponent<AudioSource>();
    // Tearing down the system first (an app shutting audio down before the scene) ends its playbacks.
    DestroySystem();
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // no system: stays silent instead of failing
    EXPECT_FALSE(s->isPlaying());
    engine::Destroy(s->gameObject());
    Steps(1);
}

class SteadyFrames : public AudioTest {};

TEST_F(SteadyFrames, PlayingAndVirtualSoundsAllocateNothing) {
    auto* camera = engine::World::Get().activeScene().CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    auto loop = Tone("engine", 0.5f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {  // more than there are voices, so some are virtual
        AudioSource* s = Source("Car" + std::to_string(i), loop, true);
        s->spatialBlend = 1.0f;
        s->priority = i;
        s->Play();
        sources.push_back(s);
    }
    AudioListener::pause = true;
    Steps(3);
    AudioListener::pause = false;
    Steps(3);
    const size_t before = testsupport::AllocationCount();
    for (int f = 0; f < 120; ++f) {
        engine::Transform& moved = sources[static_cast<size_t>(f % 40)]->gameObject()->transform();
        moved.SetLocalPosition(moved.localPosition() + glm::vec3(1.0f, 0.0f, 0.0f));
        engine::World::Get().Step();
    }
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_TRUE(sources.back()->isVirtual());
}

}  // namespace
