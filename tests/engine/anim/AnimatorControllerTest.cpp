/*
 * Drives an Animator through a small state machine frame by frame and checks which state it is in
 * and which clip the Animation on the same object plays. The tests follow one pattern: set
 * parameters, step with Frames, then read currentState() and current(), because transitions are
 * taken while a frame runs and not inside the setters. Most tests share a fixture that wires both
 * components to the clip and machine texts below. The last two build their own objects, one
 * without a controller and one whose controller names a clip the set lacks.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/anim/AnimTestSupport.hpp"

namespace {

using animtest::AnimTest;
using engine::Animation;
using engine::Animator;

// idle <-> walk on speed, idle/walk -> attack on a trigger and back when it is done, any -> die on a
// bool. Clips: walk (loop), die (held, 0.5 s), pose (loop) stands in for idle, attack (held, 0.5 s).
constexpr const char* CLIPS = R"({"clips":[
  {"name":"idle","length":1.0,"loop":true},
  {"name":"walk","length":1.0,"loop":true,"tracks":[{"joint":"Hips/LegL","rotation":[[0,20,0,0],[1,20,0,0]]}]},
  {"name":"attack","length":0.5},
  {"name":"die","length":0.5}
]})";

// With the defaults nothing leaves idle: speed 0 is not above 0.1 and hits 3 is not below 1. Both
// "any" transitions lead to die, and no transition starts from die, so it is a dead end.
constexpr const char* MACHINE = R"({
  "parameters":[{"name":"speed","type":"float","default":0},{"name":"dead","type":"bool"},
                {"name":"attack","type":"trigger"},{"name":"hits","type":"int","default":3}],
  "entry":"idle",
  "states":[{"name":"idle","clip":"idle"},{"name":"walk","clip":"walk"},
            {"name":"attack","clip":"attack"},{"name":"die","clip":"die"}],
  "transitions":[
    {"from":"idle","to":"walk","conditions":[{"parameter":"speed","op":"greater","value":0.1}]},
    {"from":"walk","to":"idle","conditions":[{"parameter":"speed","op":"less","value":0.1}]},
    {"from":"idle","to":"attack","conditions":[{"parameter":"attack"}]},
    {"from":"walk","to":"attack","conditions":[{"parameter":"attack"}]},
    {"from":"attack","to":"idle","exitTime":true},
    {"from":"any","to":"die","conditions":[{"parameter":"dead","op":"equals","value":true}]},
    {"from":"any","to":"die","conditions":[{"parameter":"hits","op":"less","value":1}]}
  ]})";

class ControllerTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        rig = MakeRig();
        anim = rig->AddComponent<Animation>();
        anim->SetClipSet(animtest::Clips(CLIPS));
        // Automatic play is off, so a clip seen playing in these tests was started by the
        // Animator.
        anim->playAutomatically = false;
        // A zero fade switches clips without a blend, which lets current() be checked one frame
        // after a transition.
        anim->crossFade = 0.0f;
        animator = rig->AddComponent<Animator>();
        animator->SetController(animtest::Controller(MACHINE));
    }

    engine::GameObject* rig = nullptr;
    Animation* anim = nullptr;
    Animator* animator = nullptr;
};

TEST_F(ControllerTest, EntersTheEntryStateAndPlaysItsClip) {
    EXPECT_TRUE(animator->currentState().empty());
    Frames(1);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_EQ(animator->GetInteger("hits"), 3) << "declared default";
}

TEST_F(ControllerTest, FloatConditionsMoveBetweenStatesBothWays) {
    Frames(1);
    // 0.1 > 0.1 does not hold, so idle stays; 2.0 below passes, and 0.0 then meets walk's "less
    // than 0.1".
    animator->SetFloat("speed", 0.1f);  // "greater" is strict
    Frames(1);
    EXPECT_EQ(animator->currentState(), "idle");
    animator->SetFloat("speed", 2.0f);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "walk");
    EXPECT_EQ(anim->current(), "walk");
    animator->SetFloat("speed", 0.0f);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "idle");
}

TEST_F(ControllerTest, TransitionConsumesItsTriggerAndExitTimeReturns) {
    Frames(1);
    animator->SetTrigger("attack");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "attack");
    EXPECT_FALSE(animator->IsTriggerSet("attack")) << "consumed by the transition";
    Frames(20);  // 0.35 s into a 0.5 s clip
    EXPECT_EQ(animator->currentState(), "attack");
    // At 60 frames a second this makes 1 + 20 + 15 = 36 frames, or 0.6 s, past the 0.5 s clip, so
    // the exitTime transition has fired.
    Frames(15);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_TRUE(anim->IsPlaying("idle"));
}

TEST_F(ControllerTest, TriggerNoTransitionTestsStaysSet) {
    Frames(1);
    // MACHINE does not declare "jump", yet the Animator stores it, and frames alone do not clear a
    // trigger.
    animator->SetTrigger("jump");
    Frames(3);
    EXPECT_TRUE(animator->IsTriggerSet("jump"));
}

TEST_F(ControllerTest, AnyStateInterruptsAndDoesNotReenterItself) {
    Frames(1);
    animator->SetFloat("speed", 3.0f);
    Frames(1);
    ASSERT_EQ(animator->currentState(), "walk");
    animator->SetBool("dead", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "die");
    // 60 frames are twice the length of die, so a restart on each frame would still show it
    // playing.
    Frames(60);  // "any" keeps holding, but must not restart die every frame
    EXPECT_EQ(anim->current(), "die");
    EXPECT_FALSE(anim->IsPlaying()) << "held at its end, not restarted";
    animator->SetTrigger("attack");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "die") << "attack only leaves idle or walk";
}

TEST_F(ControllerTest, IntConditionFromAnyState) {
    Frames(1);
    // "dead" is still false, so only the second "any" transition, 0 < 1, can lead to die.
    animator->SetInteger("hits", 0);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "die");
}

TEST_F(ControllerTest, ValuesSetBeforeTheFirstFrameWinOverDefaults) {
    animator->SetFloat("speed", 5.0f);
    // One frame enters idle and the next can take 5 > 0.1. If entering the machine wrote the
    // default 0 over the value, it would stay in idle.
    Frames(2);
    EXPECT_EQ(animator->currentState(), "walk");
}

TEST_F(ControllerTest, WaitsWhileThePauseLasts) {
    Frames(1);
    // At time scale 0 the machine takes no transitions, so a trigger set during a pause must
    // survive until time runs again. The scale is global, hence the reset to 1 below.
    engine::Time::SetTimeScale(0.0f);
    animator->SetTrigger("attack");
    Frames(5);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_TRUE(animator->IsTriggerSet("attack"));
    engine::Time::SetTimeScale(1.0f);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "attack");
}

TEST_F(AnimTest, AnimatorWithoutAControllerOnlyHoldsParameters) {
    engine::GameObject* go = scene().CreateObject("Score");
    auto* animator = go->AddComponent<Animator>();
    animator->SetTrigger("Punch");
    animator->SetBool("on", true);
    Frames(3);
    EXPECT_TRUE(animator->IsTriggerSet("Punch")) << "left for the UI animation to consume";
    EXPECT_TRUE(animator->currentState().empty());
    // ConsumeTrigger reports whether the trigger was set and clears it, so the second call returns
    // false.
    EXPECT_TRUE(animator->ConsumeTrigger("Punch"));
    EXPECT_FALSE(animator->ConsumeTrigger("Punch"));
}

TEST_F(AnimTest, ControllerStateWithAClipTheSetLacksIsReported) {
    engine::GameObject* rig = MakeRig();
    auto* anim = rig->AddComponent<Animation>();
    anim->SetClipSet(animtest::Clips(CLIPS, "trex"));
    auto* animator = rig->AddComponent<Animator>();
    animator->SetController(animtest::Controller(
        R"({"states":[{"name":"idle","clip":"idle"},{"name":"roar","clip":"roar"}],
            "parameters":[{"name":"r","type":"trigger"}],
            "transitions":[{"from":"idle","to":"roar","conditions":[{"parameter":"r"}]}]})"));
    // The capture starts after SetController, so finding the message shows that the clips are
    // checked during the first frame and not when the controller is assigned.
    engine::LogCapture log;
    Frames(1);
    EXPECT_TRUE(
        log.Contains("state \"roar\" plays clip \"roar\", which clip set \"trex\" lacks", engine::LogLevel::Error));
    animator->SetTrigger("r");
    Frames(1);
    // A missing clip does not block the transition: the state machine moves on while the Animation
    // stays on idle.
    EXPECT_EQ(animator->currentState(), "roar");
    EXPECT_EQ(anim->current(), "idle") << "the Animation keeps what it had";
}

}  // namespace
