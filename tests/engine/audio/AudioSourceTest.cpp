/*
 * Checks how a sound source keeps time and holds device voices while the world is stepped one
 * logic frame at a time. A test sets up a source with a generated tone, calls its playback
 * methods, advances frames with Steps, then compares three views: the source's own state, the
 * audio system's voice and playback counts, and what the device was told. Play, Stop and SetTime
 * show in the source's state at once, while the device's view is mostly read after a further step.
 * That is why many tests begin with one step for the start frame and count elapsed frames from
 * there.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace {

using audiotest::AudioTest;
using audiotest::Tone;
using engine::AudioBackend;
using engine::AudioListener;
using engine::AudioSource;

// Seconds per step; expected times below are frame counts multiplied by this, counted from the
// frame after the start frame.
constexpr float DT = engine::Time::LOGIC_FRAME;
constexpr float QUARTER = 0.25f;  // clip length in the tests: 15 frames at pitch 1

// The frame a sound starts in (the next Step after Play) is its time 0; it moves on from the frame after.

// Playback runs on the unscaled frame time at the source's pitch, whatever the game's time scale.
struct Rate {
    // Becomes the last part of the generated test name, so GoogleTest accepts only letters, digits
    // and underscores, and each label must be unique.
    const char* label;
    float pitch;
    float timeScale;
    int lastPlayingFrame;  // the clip is still playing this many frames after its start frame
};

class PlaybackRate : public AudioTest, public ::testing::WithParamInterface<Rate> {};

// The time scale is set before anything plays and appears in no expected value: a scale of 0 must
// give the same clip times as a scale of 1.
TEST_P(PlaybackRate, EndsAfterItsLengthOverThePitch) {
    const Rate& r = GetParam();
    engine::Time::SetTimeScale(r.timeScale);
    AudioSource* s = Source("Car", Tone("horn", QUARTER));
    s->pitch = r.pitch;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Steps(1);
    EXPECT_EQ(s->time(), 0.0f);

    Steps(r.lastPlayingFrame);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), static_cast<float>(r.lastPlayingFrame) * DT * r.pitch, 1e-4f);
    EXPECT_GE(audio().VoiceOf(*s), 0);

    // Two steps, not one, because at pitch 1 the next frame lands on 0.25 s, the clip's exact
    // length, where rounding could decide either way. The second step is clearly past it. A
    // finished clip also rewinds to 0 and gives its voice back.
    Steps(2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(audio().voicesInUse(), 0);
    EXPECT_EQ(audio().playbackCount(), 0);
}

// lastPlayingFrame is the last whole frame before 0.25 s of clip time. Pitch 1 gives 14 / 60 =
// 0.233 s, pitch 2 gives 7 * 2 / 60 = 0.233 s, and pitch 0.5 gives 29 * 0.5 / 60 = 0.242 s. The
// two time scale rows keep 14.
INSTANTIATE_TEST_SUITE_P(Audio, PlaybackRate,
                         ::testing::Values(Rate{"NormalPitch", 1.0f, 1.0f, 14}, Rate{"DoublePitch", 2.0f, 1.0f, 7},
                                           Rate{"HalfPitch", 0.5f, 1.0f, 29},
                                           Rate{"GamePausedByTimeScale", 1.0f, 0.0f, 14},
                                           Rate{"SlowMotion", 1.0f, 0.25f, 14}),
                         [](const auto& info) { return std::string(info.param.label); });

class Playback : public AudioTest {};

TEST_F(Playback, ALoopWrapsAndKeepsItsVoice) {
    AudioSource* s = Source("Siren", Tone("siren", QUARTER), true);
    s->Play();
    // One start frame plus 20 more: 20 / 60 = 0.333 s, which is one full pass of 0.25 s and 0.083
    // s (5 frames) into the second.
    Steps(1 + 20);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 20 * DT - QUARTER, 1e-4f);
    const int voice = audio().VoiceOf(*s);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(device().voice(voice).params.loop);
    EXPECT_EQ(device().voice(voice).state, AudioBackend::VoiceState::Playing);
}

TEST_F(Playback, PauseHoldsTimeAndUnPauseGoesOnFromThere) {
    AudioSource* s = Source("Footsteps", Tone("steps", QUARTER), true);
    s->Play();
    Steps(5);
    s->Pause();
    Steps(1);
    // Read one step after Pause, once the device has been told, so the checks below compare
    // against a settled value.
    const float held = s->time();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    const int voice = audio().VoiceOf(*s);
    ASSERT_GE(voice, 0);  // a paused sound keeps its voice, to go on without a gap
    EXPECT_EQ(device().voice(voice).state, AudioBackend::VoiceState::Paused);

    Steps(30);
    EXPECT_EQ(s->time(), held);
    s->UnPause();
    Steps(3);
    EXPECT_TRUE(s->isPlaying());
    // Resuming has no start frame of its own: three steps add three full frames, whereas three
    // steps after Play would add two.
    EXPECT_NEAR(s->time(), held + 3 * DT, 1e-5f);
    EXPECT_EQ(device().voice(voice).state, AudioBackend::VoiceState::Playing);
}

TEST_F(Playback, StopRewindsAndFreesTheVoiceAtOnce) {
    AudioSource* s = Source("Tank", Tone("engine", QUARTER), true);
    s->Play();
    s->PlayOneShot(Tone("shot", QUARTER));
    Steps(5);
    // Taken before Stop, because afterwards the source no longer holds this voice and its device
    // state could not be looked up through it.
    const int voice = audio().VoiceOf(*s);
    ASSERT_GE(voice, 0);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_EQ(audio().voicesInUse(), 0);
    EXPECT_EQ(device().voice(voice).state, AudioBackend::VoiceState::Stopped);
    Steps(5);
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(Playback, PlayWhilePlayingStartsAgainFromTheBeginning) {
    AudioSource* s = Source("Roar", Tone("roar", QUARTER));
    s->Play();
    Steps(10);
    const int voice = audio().VoiceOf(*s);
    // Pausing first makes Play handle both cases in one go: a clip that is 9 frames in, and a
    // source that is paused.
    s->Pause();
    s->Play();  // also clears the pause
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
    Steps(1);
    // The restart reuses the voice the source already holds, and the device begins again at offset
    // 0.
    EXPECT_EQ(audio().VoiceOf(*s), voice);
    EXPECT_EQ(device().voice(voice).startOffset, 0.0f);
    EXPECT_EQ(device().voice(voice).state, AudioBackend::VoiceState::Playing);
    Steps(1);
    EXPECT_NEAR(s->time(), DT, 1e-6f);
}

TEST_F(Playback, OneShotsLayerOnExtraVoicesAndEndOnTheirOwn) {
    AudioSource* s = Source("Soldier", Tone("radio", 1.0f), true);
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(Tone("gunfire", QUARTER), 0.5f);
    s->PlayOneShot(Tone("scream", 2 * QUARTER), 0.25f);
    Steps(1);
    EXPECT_EQ(s->oneShotCount(), 2);
    EXPECT_EQ(audio().VoicesOf(*s), 3);

    // The gunfire lasts exactly 15 frames and ends here; the scream lasts 30 and ends with the
    // next 15 steps. The 1 s radio loop has not wrapped by then, so its time is still a plain
    // frame count.
    Steps(15);
    EXPECT_EQ(s->oneShotCount(), 1);
    EXPECT_NEAR(s->time(), 15 * DT, 1e-5f);  // time() follows the source's own clip only
    Steps(15);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_EQ(audio().VoicesOf(*s), 1);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(Playback, AOneShotAloneCountsAsPlayingUntilItEnds) {
    // With no clip of its own, the source can only report playing because of the one-shot, and
    // does so even before the first step.
    AudioSource* s = Source("Building", nullptr);
    s->PlayOneShot(Tone("crash", QUARTER), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    Steps(1);
    ASSERT_EQ(audio().VoicesOf(*s), 1);
    // 13 of the 15 frames have passed here; the two steps below bring it to its full length.
    Steps(13);
    EXPECT_TRUE(s->isPlaying());
    Steps(2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().voicesInUse(), 0);
}

TEST_F(Playback, TheListenerPauseHoldsEverythingAndResumesWhereItWas) {
    AudioSource* music = Source("Music", Tone("music", 4 * QUARTER), true);
    AudioSource* menu = Source("MenuClick", Tone("click", 4 * QUARTER), true);
    menu->ignoreListenerPause = true;
    music->Play();
    menu->Play();
    music->PlayOneShot(Tone("explosion", QUARTER));
    Steps(6);
    const float musicAt = music->time();

    AudioListener::pause = true;
    Steps(40);  // far past the one-shot's length
    EXPECT_EQ(music->time(), musicAt);
    EXPECT_TRUE(music->isPlaying());  // held by the listener, not by the source
    EXPECT_EQ(music->oneShotCount(), 1);
    EXPECT_EQ(device().voice(audio().VoiceOf(*music)).state, AudioBackend::VoiceState::Paused);
    // The click ignores the pause: 5 frames before it plus 40 during it make 45, or 0.75 s, still
    // short of the 1 s loop point.
    EXPECT_NEAR(menu->time(), 45 * DT, 1e-4f);

    AudioListener::pause = false;
    Steps(4);
    EXPECT_NEAR(music->time(), musicAt + 4 * DT, 1e-5f);
    EXPECT_EQ(device().voice(audio().VoiceOf(*music)).state, AudioBackend::VoiceState::Playing);
    Steps(10);
    EXPECT_EQ(music->oneShotCount(), 0);  // the one-shot had 10 of its 15 frames left at the pause
}

TEST_F(Playback, ASourceStartedDuringThePauseWaitsForIt) {
    AudioListener::pause = true;
    AudioSource* s = Source("Helicopter", Tone("rotor", QUARTER), true);
    s->Play();
    Steps(10);
    EXPECT_EQ(s->time(), 0.0f);
    const int voice = audio().VoiceOf(*s);
    ASSERT_GE(voice, 0);
    // The waiting source already has a voice, but that voice has never been started, which differs
    // from the Paused state of a sound held midway.
    EXPECT_EQ(device().voice(voice).state, AudioBackend::VoiceState::Initial);
    AudioListener::pause = false;
    Steps(2);
    // Both steps count, unlike after an ordinary Play: the start frame was already spent during
    // the pause, so the first step after it moves time on.
    EXPECT_NEAR(s->time(), 2 * DT, 1e-6f);
    EXPECT_EQ(device().voice(voice).state, AudioBackend::VoiceState::Playing);
}

// Everything a source plays ends with its object or its own enabled flag.
struct Switch {
    const char* label;
    // Plain function pointers, so the lambdas in the table must not capture. The test calls off
    // before on, and on may rely on what off set up.
    void (*off)(AudioSource&);
    void (*on)(AudioSource&);
};

class SwitchedOff : public AudioTest, public ::testing::WithParamInterface<Switch> {};

TEST_P(SwitchedOff, StopsEverythingAndPlayOnAwakeStartsAgain) {
    AudioSource* s = Source("Police", Tone("siren", QUARTER), true);
    s->playOnAwake = true;
    s->Play();
    s->PlayOneShot(Tone("megaphone", QUARTER));
    Steps(5);
    GetParam().off(*s);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_EQ(audio().playbackCount(), 0);
    EXPECT_EQ(audio().voicesInUse(), 0);
    // Both calls must be ignored, not merely silent: isPlaying would already be true for an
    // accepted one-shot.
    s->Play();  // a disabled source cannot play
    s->PlayOneShot(Tone("megaphone", QUARTER));
    EXPECT_FALSE(s->isPlaying());

    GetParam().on(*s);
    // Checked without a step, since switching on starts the clip immediately through playOnAwake,
    // from time 0 and not from where it was cut off.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Audio, SwitchedOff,
                         ::testing::Values(Switch{"ObjectDeactivated",
                                                  [](AudioSource& s) { s.gameObject()->SetActive(false); },
                                                  [](AudioSource& s) { s.gameObject()->SetActive(true); }},
                                           Switch{"ComponentDisabled", [](AudioSource& s) { s.SetEnabled(false); },
                                                  [](AudioSource& s) { s.SetEnabled(true); }},
                                           Switch{"ParentDeactivated",
                                                  [](AudioSource& s) {
                                                      auto* parent =
                                                          engine::World::Get().activeScene().CreateObject("Street");
                                                      // The source's object stays active itself and is
                                                      // switched off only through its parent. The matching
                                                      // on lambda finds this parent again through the
                                                      // object.
                                                      s.gameObject()->SetParent(parent);
                                                      parent->SetActive(false);
                                                  },
                                                  [](AudioSource& s) { s.gameObject()->parent()->SetActive(true); }}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Playback, ADestroyedObjectsSoundsEnd) {
    AudioSource* s = Source("Car", Tone("alarm", QUARTER), true);
    s->Play();
    s->PlayOneShot(Tone("crash", QUARTER));
    Steps(2);
    ASSERT_EQ(audio().voicesInUse(), 2);
    // From here on s must not be used; the remaining checks go through the audio system alone.
    engine::Destroy(s->gameObject());
    Steps(1);
    EXPECT_EQ(audio().playbackCount(), 0);
    EXPECT_EQ(audio().voicesInUse(), 0);
    Steps(3);  // nothing left to touch the freed source
}

TEST_F(Playback, AMissingClipPlaysNothingAndLogsOnce) {
    engine::AudioClips::SetContentRoot(std::filesystem::temp_directory_path() / "stompolis-no-such-content");
    engine::LogCapture log;
    AudioSource* a = Source("A", nullptr);
    AudioSource* b = Source("B", nullptr);
    a->clip = b->clip = "explosion_missing";
    // Nine requests for one name, from two sources and through both Play and PlayOneShot, must
    // give a single error, so the failure is remembered by clip name and not by source.
    for (int i = 0; i < 3; ++i) {
        a->Play();
        b->Play();
        a->PlayOneShot("explosion_missing");
        Steps(1);
    }
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("explosion_missing", engine::LogLevel::Error));
}

TEST_F(Playback, ACopyTakesTheSettingsButNotThePlayback) {
    AudioSource* s = Source("Ambulance", Tone("siren", QUARTER), true);
    s->volume = 0.3f;
    s->priority = 10;
    s->Play();
    Steps(3);
    // The copy is a local object made while the original is playing, so any shared playback state
    // would show as a playing copy or a nonzero time.
    AudioSource copy(*s);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(copy.time(), 0.0f);
    EXPECT_EQ(copy.volume, 0.3f);
    EXPECT_EQ(copy.priority, 10);
    EXPECT_TRUE(copy.loop);
    EXPECT_EQ(copy.ResolvedClip(), s->ResolvedClip());
}

TEST_F(Playback, SetTimeMovesTheClipAndTheDeviceFollows) {
    AudioSource* s = Source("Music", Tone("music", 4 * QUARTER), true);
    s->Play();
    Steps(2);
    s->SetTime(0.5f);
    EXPECT_EQ(s->time(), 0.5f);
    // A jump behaves like a fresh start: the device restarts at offset 0.5 in this step and time
    // stays at 0.5, then advances from the next step.
    Steps(1);
    EXPECT_EQ(device().voice(audio().VoiceOf(*s)).startOffset, 0.5f);
    EXPECT_NEAR(s->time(), 0.5f, 1e-6f);
    Steps(1);
    EXPECT_NEAR(s->time(), 0.5f + DT, 1e-5f);
}

}  // namespace
