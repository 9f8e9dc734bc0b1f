/*
 * Runs tweens against a real world, one fixed frame at a time, and checks transforms, callbacks
 * and handles after a known number of steps. A tween is started through Tweens, moves on when the
 * world steps, and reports its end through its OnComplete callback. The tests share the global
 * world, tween system, random state and clock, so the fixture resets between them. Most frame
 * counts come from 60 frames to the second, often with a spare frame or more for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "tests/engine/tween/CountingAllocator.hpp"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Transform;
using engine::Tween;
using engine::Tweens;

// One logic step in seconds. 30 steps make 0.5 s, so this is 1/60.
constexpr float DT = engine::Time::LOGIC_FRAME;

// An empty world at time 0 with no tweens left from an earlier test.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::TweenSystem::Get().Clear();
        // A fixed seed gives the shake tests the same random numbers on each run.
        engine::Random::InitState(7);
    }
    // Some tests end with tweens still running, so these are cleared while the objects they target
    // still exist, and only then is the world reset.
    void TearDown() override {
        engine::TweenSystem::Get().Clear();
        engine::World::Reset();
    }
    static GameObject* Make(const char* name) { return engine::World::Get().activeScene().CreateObject(name); }
    // Steps the whole world and not the tween system directly, so the tests also cover when tweens
    // run within a frame.
    static void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step();
    }
};

TEST_F(TweenTest, ScaleToLandsExactlyOnTheTargetAndCallsBackOnce) {
    GameObject* go = Make("Building");
    // Each component differs from the starting scale of 1 and from the others, so a mixed-up or
    // skipped axis shows.
    const glm::vec3 target(1.7f, 0.3f, 2.9f);
    int calls = 0;
    glm::vec3 seenAtCallback(0.0f);
    Tween t = Tweens::ScaleTo(go->transform(), target, 0.5f).SetEase(Ease::OutBack).OnComplete([&] {
        ++calls;
        seenAtCallback = go->transform().localScale();
    });
    Steps(15);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NE(go->transform().localScale(), glm::vec3(1.0f));
    EXPECT_NE(go->transform().localScale(), target);
    Steps(15);  // 0.5 s of frames
    EXPECT_EQ(go->transform().localScale(), target);
    EXPECT_EQ(seenAtCallback, target);  // already at the end when called
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.IsActive());
    // Writes another scale after the end. If the finished tween still wrote to the transform, the
    // next ten frames would overwrite the 5.
    go->transform().SetLocalScale(glm::vec3(5.0f));
    Steps(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(go->transform().localScale(), glm::vec3(5.0f));  // a finished tween lets go
}

TEST_F(TweenTest, LinearProgressFollowsGameTime) {
    GameObject* go = Make("Car");
    Tweens::ScaleTo(go->transform(), glm::vec3(3.0f), 1.0f).SetEase(Ease::Linear);
    // 30 frames are half of the one-second tween, so the scale is halfway from 1 to 3, which is 2.
    Steps(30);
    EXPECT_NEAR(go->transform().localScale().x, 2.0f, 1e-4f);
}

// One axis moves; the other two stay wherever they are, on a child of a moved, turned, scaled parent.
struct AxisMove {
    const char* label;
    // Takes the target, the end value on the axis and the duration in seconds. The six functions
    // share this signature, so one test body serves them all.
    Tween (*start)(Transform&, float, float);
    int axis;
    // Chooses whether the test reads world or local positions, both while moving and at the end.
    bool world;
};

class MoveAlongOneAxis : public TweenTest, public ::testing::WithParamInterface<AxisMove> {};

TEST_P(MoveAlongOneAxis, ReachesTheTargetAndLeavesTheOtherAxes) {
    const AxisMove& m = GetParam();
    GameObject* parent = Make("Block");
    parent->transform().SetLocalPosition({10.0f, -2.0f, 5.0f});
    // With the parent turned 30 degrees about y, a move along world x changes both local x and
    // local z. A world move that wrote just one local component would drift on another world axis
    // and fail below.
    parent->transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    parent->transform().SetLocalScale(glm::vec3(2.0f));
    GameObject* go = Make("Tank");
    go->SetParent(parent, false);
    go->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    const glm::vec3 startWorld = go->transform().position();
    const glm::vec3 startLocal = go->transform().localPosition();

    m.start(go->transform(), 7.5f, 0.25f);
    // 0.25 s is 15 frames; the sixteenth makes sure the tween has ended before the final check.
    for (int f = 0; f < 16; ++f) {
        engine::World::Get().Step();
        const glm::vec3 now = m.world ? go->transform().position() : go->transform().localPosition();
        const glm::vec3 start = m.world ? startWorld : startLocal;
        for (int a = 0; a < 3; ++a) {
            if (a != m.axis) {
                EXPECT_NEAR(now[a], start[a], 1e-4f) << "axis " << a << " frame " << f;
            }
        }
    }
    const glm::vec3 end = m.world ? go->transform().position() : go->transform().localPosition();
    // A tolerance of 0 demands the exact value for a local move. A world position is worked out
    // through the parent's turn and scale, so it is allowed a small rounding error.
    EXPECT_NEAR(end[m.axis], 7.5f, m.world ? 1e-4f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Tween, MoveAlongOneAxis,
                         ::testing::Values(AxisMove{"WorldX", &Tweens::MoveX, 0, true},
                                           AxisMove{"WorldY", &Tweens::MoveY, 1, true},
                                           AxisMove{"WorldZ", &Tweens::MoveZ, 2, true},
                                           AxisMove{"LocalX", &Tweens::LocalMoveX, 0, false},
                                           AxisMove{"LocalY", &Tweens::LocalMoveY, 1, false},
                                           AxisMove{"LocalZ", &Tweens::LocalMoveZ, 2, false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct ShakeCase {
    const char* label;
    // The largest offset allowed on each axis, in local units. A 0, as on y in FlatAndWild, means
    // that the axis must stay still.
    glm::vec3 strength;
    int vibrato;
    float randomness;
    bool snapping;
    bool fadeOut;
};

class Shake : public TweenTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(Shake, StaysWithinItsStrengthAndReturnsToTheStart) {
    const ShakeCase& c = GetParam();
    GameObject* go = Make("Camera");
    // Whole numbers, so that snapping can't break the strength limit: with a strength of 3, an
    // offset of 2.6 rounds to 3 and still passes.
    const glm::vec3 start(4.0f, 12.0f, -8.0f);
    go->transform().SetLocalPosition(start);
    bool done = false;
    Tweens::ShakePosition(go->transform(), 0.5f, c.strength, c.vibrato, c.randomness, c.snapping, c.fadeOut)
        .OnComplete([&] { done = true; });
    float moved = 0.0f;
    float early = 0.0f, late = 0.0f;
    // The shake lasts 0.5 s, or 30 frames. Stopping at 29 leaves it running, so `done` must still
    // be false after the loop, and the two steps that follow take it past its end.
    for (int f = 0; f < 29; ++f) {
        engine::World::Get().Step();
        const glm::vec3 off = go->transform().localPosition() - start;
        for (int a = 0; a < 3; ++a) {
            EXPECT_LE(std::abs(off[a]), c.strength[a] + 1e-4f) << "axis " << a << " frame " << f;
            if (c.snapping) {
                EXPECT_EQ(go->transform().localPosition()[a], std::round(go->transform().localPosition()[a]));
            }
        }
        moved = std::max(moved, glm::length(off));
        // `early` and `late` hold the largest offset in the first ten frames (0 to 9) and the last
        // ten (19 to 28).
        if (f < 10) early = std::max(early, glm::length(off));
        if (f >= 19) late = std::max(late, glm::length(off));
    }
    // Holds for a vibrato of 0 too: such a shake must still move the target at least once.
    EXPECT_GT(moved, 0.0f);
    // Defaults and FlatAndWild get this check. Rounding can make the early and late peaks equal,
    // and a vibrato of 0 gives too few shakes to compare.
    if (c.fadeOut && !c.snapping && c.vibrato >= 10) {
        EXPECT_LT(late, early);  // with several shakes, the last third shakes less than the first
    }
    EXPECT_FALSE(done);
    Steps(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(go->transform().localPosition(), start);
}

INSTANTIATE_TEST_SUITE_P(Tween, Shake,
                         ::testing::Values(ShakeCase{"Defaults", glm::vec3(1.0f), 10, 90.0f, false, true},
                                           ShakeCase{"FlatAndWild", {2.0f, 0.0f, 0.5f}, 30, 180.0f, false, true},
                                           ShakeCase{"NoFade", glm::vec3(0.3f), 20, 45.0f, false, false},
                                           ShakeCase{"Snapping", glm::vec3(3.0f), 10, 90.0f, true, true},
                                           ShakeCase{"NoVibrato", glm::vec3(1.0f), 0, 0.0f, false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TweenTest, TheSameSeedShakesTheSameWay) {
    auto path = [&] {
        // Ten of the shake's 18 frames are run, so without this the first run's shake would still
        // be active during the second.
        engine::TweenSystem::Get().Clear();
        engine::Random::InitState(99);
        GameObject* go = Make("Camera");
        Tweens::ShakePosition(go->transform(), 0.3f, 1.0f);
        std::vector<glm::vec3> out;
        for (int f = 0; f < 10; ++f) {
            engine::World::Get().Step();
            out.push_back(go->transform().localPosition());
        }
        return out;
    };
    EXPECT_EQ(path(), path());
}

TEST_F(TweenTest, ATimeScaleOfZeroHoldsGameTimeTweensButNotUnscaledOnes) {
    GameObject* game = Make("Dinosaur");
    GameObject* menu = Make("PausePanel");
    int gameDone = 0, menuDone = 0;
    Tweens::ScaleTo(game->transform(), glm::vec3(2.0f), 0.2f).OnComplete([&] { ++gameDone; });
    Tweens::ScaleTo(menu->transform(), glm::vec3(2.0f), 0.2f).SetUpdate(true).OnComplete([&] { ++menuDone; });
    // Three of the 12 frames that 0.2 s takes. Nine are left for the game tween, which the ten
    // steps after the pause cover.
    Steps(3);
    const glm::vec3 held = game->transform().localScale();
    engine::Time::SetTimeScale(0.0f);
    Steps(30);
    EXPECT_EQ(game->transform().localScale(), held);
    EXPECT_EQ(gameDone, 0);
    EXPECT_EQ(menuDone, 1);
    EXPECT_EQ(menu->transform().localScale(), glm::vec3(2.0f));
    engine::Time::SetTimeScale(1.0f);
    Steps(10);
    EXPECT_EQ(gameDone, 1);
    EXPECT_EQ(game->transform().localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesOnRequest) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    int aDone = 0, bDone = 0;
    Tween ta = Tweens::LocalMoveX(a->transform(), 10.0f, 1.0f).OnComplete([&] { ++aDone; });
    Tween tb = Tweens::LocalMoveX(b->transform(), 10.0f, 1.0f).OnComplete([&] { ++bDone; });
    Steps(10);
    const float aAt = a->transform().localPosition().x;
    ta.Kill();
    tb.Kill(true);
    EXPECT_EQ(b->transform().localPosition().x, 10.0f);
    EXPECT_EQ(bDone, 1);
    // Goes past the frame where the killed tween would have ended, so a late move or callback
    // would be seen.
    Steps(60);
    EXPECT_EQ(a->transform().localPosition().x, aAt);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    ta.Kill(true);  // an ended tween's handle does nothing
    EXPECT_EQ(aDone, 0);
}

TEST_F(TweenTest, KillOnATargetEndsAllOfItsTweensAndNoOthers) {
    GameObject* dino = Make("Dinosaur");
    GameObject* car = Make("Car");
    int done = 0;
    Tweens::ScaleTo(dino->transform(), glm::vec3(2.0f), 1.0f).OnComplete([&] { ++done; });
    Tweens::MoveY(dino->transform(), 5.0f, 1.0f).OnComplete([&] { ++done; });
    Tween carTween = Tweens::MoveY(car->transform(), 5.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(dino->transform()));
    // The return value is the number of tweens ended, here the scale and the move. Passing true
    // completes them first, so both callbacks run and the scale is at its target at once. The same
    // call later returns 0.
    EXPECT_EQ(Tweens::Kill(dino->transform(), true), 2);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(dino->transform().localScale(), glm::vec3(2.0f));
    EXPECT_FALSE(Tweens::IsTweening(dino->transform()));
    EXPECT_TRUE(carTween.IsActive());
    EXPECT_EQ(Tweens::Kill(dino->transform()), 0);
}

TEST_F(TweenTest, AStaleHandleCannotTouchTheTweenThatReusedItsSlot) {
    GameObject* go = Make("Prop");
    Tween old = Tweens::ScaleTo(go->transform(), glm::vec3(2.0f), 0.0f);
    // A duration of 0 ends on the first step, which frees the slot before `fresh` is started.
    Steps(1);
    ASSERT_FALSE(old.IsActive());
    Tween fresh = Tweens::ScaleTo(go->transform(), glm::vec3(3.0f), 1.0f);
    old.Kill();
    // The calls are chained to show that setters on a stale handle can still be followed by
    // others. Had the callback reached `fresh`, it would fail the test when that tween ends within
    // the 61 steps.
    old.SetEase(Ease::Linear).OnComplete([] { FAIL() << "a stale handle set a callback"; });
    EXPECT_TRUE(fresh.IsActive());
    Steps(61);
    EXPECT_EQ(go->transform().localScale(), glm::vec3(3.0f));
}

TEST_F(TweenTest, ADestroyedTargetDropsItsTweensSilently) {
    GameObject* soldier = Make("Soldier");
    GameObject* other = Make("Other");
    bool called = false;
    Tween t = Tweens::ShakePosition(soldier->transform(), 1.0f, 1.0f).OnComplete([&] { called = true; });
    Tweens::MoveY(other->transform(), 3.0f, 0.1f);
    Steps(2);
    engine::Destroy(soldier);
    // Long enough for the one-second shake to have ended, so a callback kept after the target's
    // destruction would have run. The other object's tween must still reach its end when its
    // neighbour is dropped.
    Steps(70);
    EXPECT_FALSE(called);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(engine::TweenSystem::Get().activeCount(), 0);
    EXPECT_NEAR(other->transform().position().y, 3.0f, 1e-5f);
}

TEST_F(TweenTest, AnInactiveTargetKeepsRunningToItsEnd) {
    GameObject* car = Make("PooledCar");
    int done = 0;
    Tweens::ScaleTo(car->transform(), glm::vec3(0.0f), 0.2f).OnComplete([&] { ++done; });
    Steps(2);
    car->SetActive(false);
    // Two of 12 frames ran before the object was switched off; these 20 cover the rest.
    Steps(20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(car->transform().localScale(), glm::vec3(0.0f));
}

TEST_F(TweenTest, ACallbackMayChainTheNextTweenWhichStartsNextFrame) {
    GameObject* go = Make("Coin");
    std::vector<float> ys;
    Tweens::LocalMoveY(go->transform(), 1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        // The value pushed is just a marker; the test looks at how many entries there are.
        Tweens::LocalMoveY(go->transform(), 0.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] { ys.push_back(-1.0f); });
    });
    Steps(6);  // the first ends on its sixth frame
    EXPECT_EQ(go->transform().localPosition().y, 1.0f);
    Steps(1);
    // One frame of the second tween covers DT / 0.1, or 1/6 of the way from 1 down to 0, so y is
    // about 0.833. The first tween's last frame left y at exactly 1, which shows that the new one
    // had not yet moved.
    EXPECT_NEAR(go->transform().localPosition().y, 1.0f - DT / 0.1f, 1e-4f);
    Steps(6);
    EXPECT_EQ(go->transform().localPosition().y, 0.0f);
    EXPECT_EQ(ys.size(), 1u);
}

TEST_F(TweenTest, ThePoolGrowsPastItsFirstSizeAndKeepsEveryTween) {
    GameObject* go = Make("Crowd");
    // Taken from the current capacity, so the pool must grow whatever its starting size is.
    const int many = engine::TweenSystem::Get().capacity() + 50;
    int done = 0;
    for (int i = 0; i < many; ++i) Tweens::LocalMoveX(go->transform(), 1.0f, 0.05f).OnComplete([&] { ++done; });
    EXPECT_EQ(engine::TweenSystem::Get().activeCount(), many);
    // 0.05 s is three frames, plus one to spare. Tweens lost or run twice during the growth would
    // make `done` differ from `many`.
    Steps(4);
    EXPECT_EQ(done, many);
}

TEST_F(TweenTest, SteadyFramesAllocateNothing) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 60; ++i) objects.push_back(Make("Building"));
    // Twenty each of scale, move and shake, so the three kinds are all running while allocations
    // are counted.
    for (int i = 0; i < 60; ++i) {
        Transform& t = objects[static_cast<size_t>(i)]->transform();
        switch (i % 3) {
            case 0:
                Tweens::ScaleTo(t, glm::vec3(2.0f), 5.0f).SetEase(Ease::OutBounce);
                break;
            case 1:
                Tweens::MoveY(t, 4.0f, 5.0f);
                break;
            default:
                Tweens::ShakePosition(t, 5.0f, glm::vec3(0.5f));
                break;
        }
    }
    // Lets the first frames do any one-time setup before the count is read.
    Steps(2);
    const size_t before = testsupport::AllocationCount();
    // 122 frames in all are well short of the 300 that 5 s takes, so no tween ends while counting.
    // The final check for 60 active tweens confirms that the frames had work to do.
    Steps(120);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_EQ(engine::TweenSystem::Get().activeCount(), 60);
}

}  // namespace
