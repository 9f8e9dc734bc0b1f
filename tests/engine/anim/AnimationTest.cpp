/*
 * Plays clips on a small rig of hips and two legs, and checks joint rotations, clip time and the
 * distance the object moves. One suite samples a track directly; the others start a clip, step the
 * world a number of frames and compare the pose with values worked out from the clip's keys. A
 * step is 1/60 s of game time, so 15 frames are 0.25 s. The last tests reach their clips by name
 * through the clip library, which the fixture empties around each test along with the world.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "tests/engine/anim/AnimTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using animtest::AngleBetween;
using animtest::AnimTest;
using animtest::Euler;
using engine::Animation;
using engine::GameObject;

// AngleBetween goes through acos, which is very steep near equal rotations: a single float step
// below 1 already reads as about 0.04°, just inside this limit.
constexpr float ANGLE_EPS = 0.05f;  // degrees

// ---- sampling one track ----

struct SampleCase {
    const char* what;
    float time;
    bool smooth;
    float expectedX;  // degrees
};

class TrackSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSample, InterpolatesBetweenKeys) {
    // A swing, then a step at 1.5 s (two keys at the same time) to a held 90°.
    const auto set = animtest::Clips(R"({"clips":[{"name":"swing","length":2.0,"tracks":[{"joint":"Leg",
        "rotation":[[0,20,0,0],[0.5,-20,0,0],[1.0,20,0,0],[1.5,20,0,0],[1.5,90,0,0],[2.0,90,0,0]]}]}]})");
    // at() throws if the clip or track is absent, so a bad clip set ends the test instead of
    // reading past the end.
    const auto& track = set->clips.at(0).tracks.at(0);
    const SampleCase& c = GetParam();
    EXPECT_LT(AngleBetween(track.Sample(c.time, c.smooth), Euler(c.expectedX, 0, 0)), ANGLE_EPS) << c.what;
}

// At 0.125 s a quarter of the way from 20° to -20° is done: 20 - 40 * 0.25 = 10. With smoothing
// the quarter becomes 3 * 0.25² - 2 * 0.25³ = 0.15625, giving 20 - 40 * 0.15625 = 13.75; half way
// both agree. At 1.5 s two keys share the time and the later one, 90°, counts. Times outside the
// keys hold the nearest one.
INSTANTIATE_TEST_SUITE_P(Anim, TrackSample,
                         ::testing::Values(SampleCase{"on the first key", 0.0f, false, 20.0f},
                                           SampleCase{"a quarter between keys", 0.125f, false, 10.0f},
                                           SampleCase{"half way, through zero", 0.25f, false, 0.0f},
                                           SampleCase{"on a middle key", 0.5f, false, -20.0f},
                                           SampleCase{"rising again", 0.75f, false, 0.0f},
                                           SampleCase{"smooth eases out of the key", 0.125f, true, 13.75f},
                                           SampleCase{"smooth agrees half way", 0.25f, true, 0.0f},
                                           SampleCase{"just before a step", 1.49f, false, 20.0f},
                                           SampleCase{"on a step takes the later key", 1.5f, false, 90.0f},
                                           SampleCase{"before the first key holds it", -1.0f, false, 20.0f},
                                           SampleCase{"after the last key holds it", 5.0f, false, 90.0f}));

// ---- playing on a rig ----

TEST_F(AnimTest, PlaySamplesTheClipOnItsJointsAndLeavesTheOthersAtRest) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    ASSERT_TRUE(anim->Play("walk"));
    Frames(15);  // 0.25 s: LegL half way from 20° to -20°
    EXPECT_NEAR(anim->time(), 0.25f, 1e-4f);
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegL"), Euler(0, 0, 0)), ANGLE_EPS);
    EXPECT_LT(AngleBetween(Local(rig, "Hips"), Euler(0, 30, 0)), ANGLE_EPS) << "no track: rest pose";
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegR"), Euler(0, 0, 0)), ANGLE_EPS);
}

TEST_F(AnimTest, LoopingClipWrapsAround) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    anim->Play("walk");
    // 75 frames are 1.25 s; less one length of 1 s this leaves 0.25 s, where the leg passes
    // through 0°.
    Frames(75);  // 1.25 s into a 1 s loop
    EXPECT_TRUE(anim->IsPlaying("walk"));
    EXPECT_NEAR(anim->time(), 0.25f, 1e-3f);
    // Looser than elsewhere because the leg turns 80° a second, so the 0.001 s allowed for the
    // clip time is already 0.08°.
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegL"), Euler(0, 0, 0)), 0.2f);
}

TEST_F(AnimTest, ClipThatDoesNotLoopHoldsItsLastPose) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    anim->Play("die");
    Frames(60);  // twice its length
    EXPECT_FALSE(anim->IsPlaying());
    // The name outlives the playing: a clip that ran out is no longer playing but is still the
    // current one, unlike after Stop.
    EXPECT_EQ(anim->current(), "die");
    // Time stops at the clip's length, 0.5 s, although a full second has passed.
    EXPECT_FLOAT_EQ(anim->time(), 0.5f);
    EXPECT_LT(AngleBetween(Local(rig, "Hips"), Euler(90, 30, 0)), ANGLE_EPS);
    // Held, not replayed: playing it again starts it over.
    ASSERT_TRUE(anim->Play("die"));
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("die"));
    // One frame after the restart the time is about 0.017 s; a clip still held would show 0.5.
    EXPECT_LT(anim->time(), 0.1f);
}

TEST_F(AnimTest, PlayOfAnUnknownClipChangesNothing) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    anim->Play("walk");
    Frames(15);
    // The pose before the failed call, to show that a refused Play leaves the joints alone along
    // with the clip and its time.
    const glm::quat before = Local(rig, "Hips/LegL");
    EXPECT_FALSE(anim->HasClip("fly"));
    EXPECT_FALSE(anim->Play("fly"));
    EXPECT_EQ(anim->current(), "walk");
    EXPECT_TRUE(anim->IsPlaying("walk"));
    EXPECT_NEAR(anim->time(), 0.25f, 1e-4f);
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegL"), before), 1e-3f);
}

TEST_F(AnimTest, PlayOfTheClipAlreadyPlayingDoesNotRestartIt) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    anim->Play("walk");
    Frames(15);
    // Reports success although nothing is restarted, so game code may call Play each frame. The
    // time then goes on from 15 to 16 frames; a restart would leave it at 1/60 s.
    EXPECT_TRUE(anim->Play("walk"));
    Frames(1);
    EXPECT_NEAR(anim->time(), 16.0f / 60.0f, 1e-4f);
}

TEST_F(AnimTest, WithoutAClipSetNothingPlaysAndNothingBreaks) {
    GameObject* rig = MakeRig();
    // Adds the component directly, as the fixture's Animate would hand it a clip set.
    auto* anim = rig->AddComponent<Animation>();
    EXPECT_FALSE(anim->Play("walk"));
    EXPECT_FALSE(anim->HasClip("walk"));
    Frames(2);
    EXPECT_TRUE(anim->current().empty());
    EXPECT_FLOAT_EQ(anim->time(), 0.0f);
}

TEST_F(AnimTest, StopKeepsThePoseAndForgetsTheClip) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    anim->Play("walk");
    Frames(15);
    // Taken after the walk has carried the rig for a while. Ten more frames at 1.5 m/s would add
    // 0.25 m, so root motion left running would show.
    const glm::vec3 at = rig->transform().localPosition();
    anim->Stop();
    Frames(10);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_TRUE(anim->current().empty());
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegL"), Euler(0, 0, 0)), ANGLE_EPS);
    EXPECT_EQ(rig->transform().localPosition(), at) << "no root motion once stopped";
}

TEST_F(AnimTest, CrossFadeBlendsAndEndsExactlyOnTheNewClip) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    // Animate switches blending off; this test needs it on.
    anim->crossFade = 0.15f;
    anim->Play("walk");  // from rest: no blend
    Frames(30);          // LegL at -20°
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegL"), Euler(-20, 0, 0)), ANGLE_EPS);

    anim->Play("pose");  // LegL to -40°, LegR to 40°
    // Four frames are 0.067 s, a little under half of the fade. LegL starts 20° from its new pose
    // and LegR, which the walk does not move, 40°. The bounds on both sides show a blend that has
    // begun but not ended, without fixing its curve.
    Frames(4);
    const float legL = AngleBetween(Local(rig, "Hips/LegL"), Euler(-40, 0, 0));
    const float legR = AngleBetween(Local(rig, "Hips/LegR"), Euler(40, 0, 0));
    EXPECT_GT(legL, 1.0f) << "still blending";
    EXPECT_LT(legL, 20.0f);
    EXPECT_GT(legR, 1.0f);
    EXPECT_LT(legR, 40.0f);

    // Twelve frames make 0.2 s. The much tighter tolerance from here on makes sure that no trace
    // of the old clip stays in the pose.
    Frames(8);  // well past 0.15 s
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegL"), Euler(-40, 0, 0)), 1e-3f);
    EXPECT_LT(AngleBetween(Local(rig, "Hips/LegR"), Euler(40, 0, 0)), 1e-3f);
    EXPECT_LT(AngleBetween(Local(rig, "Hips"), Euler(0, 30, 0)), 1e-3f);
}

// ---- root motion ----

struct RootCase {
    const char* what;
    float yaw;  // degrees, the rig's own rotation
    float speed;
    int frames;
    glm::vec3 expected;  // metres moved
};

// AnimTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RootMotion : public AnimTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(RootMotion, MovesTheObjectInItsOwnFrameByGameTime) {
    const RootCase& c = GetParam();
    GameObject* rig = MakeRig();
    // Turns the root itself, since root motion is given in the object's own frame and has to
    // follow its heading.
    rig->transform().SetLocalEulerAngles({0, c.yaw, 0});
    Animation* anim = Animate(rig);
    anim->speed = c.speed;
    anim->Play("walk");  // 1.5 m/s forward
    Frames(c.frames);
    const glm::vec3 moved = rig->transform().localPosition();
    EXPECT_NEAR(moved.x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(moved.y, c.expected.y, 1e-3f) << c.what;
    EXPECT_NEAR(moved.z, c.expected.z, 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Anim, RootMotion,
                         ::testing::Values(RootCase{"one second forward", 0.0f, 1.0f, 60, {0, 0, 1.5f}},
                                           RootCase{"turned right moves along +x", 90.0f, 1.0f, 30, {0.75f, 0, 0}},
                                           RootCase{"double speed, half the frames", 0.0f, 2.0f, 30, {0, 0, 1.5f}},
                                           RootCase{"three loops", 0.0f, 1.0f, 180, {0, 0, 4.5f}}));

TEST_F(AnimTest, NothingMovesWhileTheGameIsPaused) {
    GameObject* rig = MakeRig();
    Animation* anim = Animate(rig);
    anim->Play("walk");
    Frames(15);
    const glm::vec3 at = rig->transform().localPosition();
    const glm::quat leg = Local(rig, "Hips/LegL");
    // The world still steps while paused, but each step brings no game time. Position and rotation
    // are compared exactly, so not even rounding drift is allowed.
    engine::Time::SetTimeScale(0.0f);
    Frames(60);
    EXPECT_EQ(rig->transform().localPosition(), at);
    EXPECT_EQ(Local(rig, "Hips/LegL"), leg);
    EXPECT_NEAR(anim->time(), 0.25f, 1e-4f);
    engine::Time::SetTimeScale(1.0f);
    Frames(1);
    // The first frame after the pause moves one frame's worth, 1.5 / 60 = 0.025 m; catching up on
    // the paused second would add another 1.5 m.
    EXPECT_NEAR(rig->transform().localPosition().z - at.z, 1.5f / 60.0f, 1e-4f);
}

TEST_F(AnimTest, HeldClipCarriesTheObjectOnlyUntilItsEnd) {
    GameObject* rig = MakeRig();
    auto* anim = rig->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->SetClipSet(animtest::Clips(R"({"clips":[{"name":"lunge","length":0.5,"rootMotion":[0,0,4]}]})"));
    anim->Play("lunge");
    Frames(60);
    // 4 m/s over the clip's 0.5 s makes 2 m. The frames run for a full second, so motion that went
    // on after the end would give 4 m. The clip has no tracks, which is allowed.
    EXPECT_NEAR(rig->transform().localPosition().z, 2.0f, 1e-3f);
}

// ---- default clip and binding ----

TEST_F(AnimTest, DefaultClipPlaysUnlessTheGameChoseOneFirst) {
    GameObject* a = MakeRig("A");
    auto* auto1 = a->AddComponent<Animation>();
    auto1->SetClipSet(animtest::Clips(animtest::RIG_CLIPS));
    // Only names the clip; playAutomatically keeps its default, and the first step starts it.
    auto1->clip = "walk";
    Frames(1);
    EXPECT_TRUE(auto1->IsPlaying("walk"));

    GameObject* b = MakeRig("B");
    auto* chosen = b->AddComponent<Animation>();
    chosen->SetClipSet(animtest::Clips(animtest::RIG_CLIPS));
    chosen->clip = "walk";
    // Played before the first step, so the automatic start must find a clip already chosen and
    // leave it.
    chosen->Play("die");
    Frames(1);
    EXPECT_EQ(chosen->current(), "die");
}

TEST_F(AnimTest, MissingJointIsReportedOncePerClipSetAndItsTrackSkipped) {
    engine::ClipLibrary::Register("tailed", animtest::Clips(R"({"clips":[{"name":"wag","length":1.0,"loop":true,
        "tracks":[{"joint":"Hips/Tail","rotation":[[0,0,45,0]]},{"joint":"Hips/LegL","rotation":[[0,10,0,0]]}]}]})",
                                                            "tailed"));
    // Set up before the rigs exist so that it is listening whenever the missing joint gets
    // reported.
    engine::LogCapture log;
    std::vector<GameObject*> rigs;
    for (const char* n : {"A", "B", "C"}) {
        GameObject* rig = MakeRig(n);
        auto* anim = rig->AddComponent<Animation>();
        // The set is given by its name in the library, so all three rigs share one clip set and
        // the single report expected below covers them together.
        anim->clips = "tailed";
        anim->clip = "wag";
        rigs.push_back(rig);
    }
    Frames(2);
    size_t reports = 0;
    for (const auto& l : log.lines())
        if (l.text.find("Hips/Tail") != std::string::npos) {
            ++reports;
            // The report has to name the file and the clip as well as the joint, so that the
            // faulty data can be found from the log.
            EXPECT_NE(l.text.find("anim/tailed.json"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("\"wag\""), std::string::npos) << l.text;
        }
    EXPECT_EQ(reports, 1u);
    // The other track of the same clip still plays on every rig: its single key holds LegL at 10°.
    for (GameObject* rig : rigs) EXPECT_LT(AngleBetween(Local(rig, "Hips/LegL"), Euler(10, 0, 0)), ANGLE_EPS);
}

// A rig from a template file: the loader fills the fields, and every copy binds its own joints.
TEST_F(AnimTest, CopiesOfATemplateAnimateTheirOwnJoints) {
    // The loader can build the "Animation" entry below only once the engine's component types are
    // registered, so this comes before AddTemplate.
    engine::RegisterEngineComponents();
    engine::ClipLibrary::Register("rig", animtest::Clips(animtest::RIG_CLIPS, "rig"));
    testsupport::TempDir dir;
    engine::SceneLoader loader(dir.path());
    // Describes the same joints as MakeRig, because the paths in the rig clips are looked up by
    // these names. A crossFade of 0 makes the later switch to "die" immediate.
    const auto node = nlohmann::json::parse(R"({"name":"Walker",
        "components":[{"type":"Animation","clips":"rig","clip":"walk","speed":2,"crossFade":0}],
        "children":[{"name":"Hips","transform":{"rotation":[0,30,0]},
                     "children":[{"name":"LegL"},{"name":"LegR"}]}]})");
    std::string error;
    GameObject* proto = loader.AddTemplate("walker", node, error);
    ASSERT_NE(proto, nullptr) << error;
    EXPECT_TRUE(loader.errors().empty()) << loader.errors().front();

    GameObject* first = engine::World::Get().Instantiate(*proto);
    GameObject* second = engine::World::Get().Instantiate(*proto);
    // One step lets both copies start their default walk, so the second one then has a running
    // clip to switch away from.
    Frames(1);
    second->GetComponent<Animation>()->Play("die");
    Frames(29);  // 0.5 s; at speed 2 the walk is at its 1 s key again
    EXPECT_TRUE(first->GetComponent<Animation>()->IsPlaying("walk"));
    // Half a second at speed 2 is one second of walking, hence 1.5 m.
    EXPECT_NEAR(first->transform().localPosition().z, 1.5f, 1e-3f);
    EXPECT_LT(AngleBetween(Local(first, "Hips/LegL"), Euler(20, 0, 0)), 0.2f);
    // The second copy has had 29 frames at double speed, about 0.97 s, so "die" has passed its 0.5
    // s length and holds its last pose.
    EXPECT_LT(AngleBetween(Local(second, "Hips"), Euler(90, 30, 0)), ANGLE_EPS);
    EXPECT_LT(AngleBetween(Local(first, "Hips"), Euler(0, 30, 0)), ANGLE_EPS);
    // A copy bound to the template's joints instead of its own would have moved these.
    EXPECT_LT(AngleBetween(Local(proto, "Hips"), Euler(0, 30, 0)), ANGLE_EPS) << "the template stays at rest";
    EXPECT_LT(AngleBetween(Local(proto, "Hips/LegL"), Euler(0, 0, 0)), ANGLE_EPS);
}

}  // namespace
